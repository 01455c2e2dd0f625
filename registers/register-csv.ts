// CSV export and import of one register. The export writes stored tokens in catalogue order;
// the import replaces the register's rows and never drops a data line.
import { downloadFile } from '../core/download';
import { lesemodusWache } from '../core/lesemodus';
import { toast } from '../core/toast';
import { T } from '../core/texte';
import { registerByNr, type RegisterEintrag } from './katalog';
import { getRegRows } from './zeilen';
import { safeFileName } from './namen';
import { parseCSV, toCSV } from './csv';
import { kopfzeileEntscheidung, type KopfEntscheidung } from './kopfzeile';
import { regReplaceRows } from './register-edit';

export const regCsvDateiname = (reg: RegisterEintrag): string =>
  'RIV2-Ozeduza_Register_' + reg.nr + '_' + safeFileName(reg.name) + '.csv';

/** The CSV text of a register: current headers and stored rows, both in catalogue order. */
export const regCsvText = (reg: RegisterEintrag): string => toCSV(reg.spalten, getRegRows(reg));

export function exportRegisterCSV(nr: number | string): void {
  const reg = registerByNr(nr);
  if (!reg) return;
  downloadFile(regCsvDateiname(reg), regCsvText(reg), 'text/csv;charset=utf-8');
  toast(T('reg.csv.exported', 'CSV exportiert: Register {nr}', { nr: reg.nr }));
}

export interface CsvImport {
  rows: string[][];
  kopf: KopfEntscheidung;
}

const einLeeresFeld = (r: readonly string[]): boolean => r.length === 1 && r[0] === '';

/**
 * Register rows from parsed CSV rows: a header recognised by its text is skipped; a header only
 * inferred from the shape of the following rows is kept as a row (it may be data). Rows of one
 * empty field are skipped; every row gets exactly as many cells as the register has columns.
 */
export function regCsvZeilen(reg: RegisterEintrag, parsed: readonly string[][]): CsvImport {
  const first = parsed[0];
  const kopf = first ? kopfzeileEntscheidung(first, reg, parsed.slice(1)) : 'daten';
  const n = reg.spalten.length;
  const rows = (kopf === 'kopf' ? parsed.slice(1) : parsed)
    .filter((r) => !einLeeresFeld(r))
    .map((r) => Array.from({ length: n }, (_, i) => r[i] ?? ''));
  return { rows, kopf };
}

/** Imports a CSV file into the register, replacing its rows (undo restores them). */
export async function importRegisterCSV(nr: number | string, file: Blob): Promise<void> {
  const reg = registerByNr(nr);
  if (!reg || lesemodusWache()) return;
  let text: string;
  try {
    text = await file.text();
  } catch {
    toast(T('reg.csv.failed', 'CSV-Import fehlgeschlagen'));
    return;
  }
  const parsed = parseCSV(text);
  if (parsed.length === 0) {
    toast(T('reg.csv.empty', 'Die CSV ist leer'));
    return;
  }
  if (lesemodusWache()) return;
  const { rows, kopf } = regCsvZeilen(reg, parsed);
  regReplaceRows(reg, rows);
  const msg = T('reg.csv.imported', '{rowsAnzahl} Zeile(n) importiert', { rowsAnzahl: rows.length });
  toast(
    kopf === 'vermutet'
      ? msg +
          ' ' +
          T('reg.csv.kopfBehalten', '– die erste Zeile wurde behalten; falls sie eine Kopfzeile ist, bitte löschen.')
      : msg,
  );
}
