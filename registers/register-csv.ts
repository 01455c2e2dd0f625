// CSV export and import of one register. The export writes stored tokens in catalogue order;
// the import shows a preview first, then replaces or appends rows and never drops a data line.
import { downloadFile } from '../core/download';
import { lesemodusWache } from '../core/lesemodus';
import { toast } from '../core/toast';
import { T } from '../core/texte';
import { pushUndo } from '../core/undo';
import { audit } from '../core/audit';
import { saveState } from '../core/persist';
import { state } from '../core/state';
import { regKey, registerByNr, type RegisterEintrag } from './katalog';
import { getRegRows } from './zeilen';
import { safeFileName } from './namen';
import { toCSV } from './csv';
import { csvImportPlan, type CsvPlan } from './csv-import';
import { csvImportDialog, type CsvImportModus } from './csv-import-dialog';
import { refreshRegTable } from './register-karte';
import { regRowsChanged } from './hooks';

export const regCsvDateiname = (reg: RegisterEintrag): string =>
  'RIV2-Ozeduza_Register_' + reg.nr + '_' + safeFileName(reg.name) + '.csv';

/** The CSV text of a register: current headers and stored rows, both in catalogue order. */
export const regCsvText = (reg: RegisterEintrag): string => toCSV(reg.spalten, getRegRows(reg));

export function exportRegisterCSV(nr: number | string): void {
  const reg = registerByNr(nr);
  if (!reg) return;
  // In the host the output path itself reports the file written (or the cancel).
  void downloadFile(regCsvDateiname(reg), regCsvText(reg), 'text/csv;charset=utf-8').then((e) => {
    if (e.art === 'browser') toast(T('reg.csv.exported', 'CSV exportiert: Register {nr}', { nr: reg.nr }));
  });
}

const dateiName = (file: Blob): string => (typeof (file as File).name === 'string' ? (file as File).name : '');

/**
 * Stores the planned rows: replacing the register's rows or appending to them. One undo point,
 * one audit entry, one save, then the register's table is redrawn.
 */
export function regCsvUebernehmen(reg: RegisterEintrag, plan: CsvPlan, modus: CsvImportModus, datei: string): void {
  if (lesemodusWache()) return;
  pushUndo();
  const vorher = getRegRows(reg);
  const vorherAnzahl = vorher.length;
  const anzahl = plan.rows.length;
  const neu = plan.rows.map((r) => [...r]);
  if (modus === 'ersetzen') state.register[regKey(reg.nr)] = neu;
  else vorher.push(...neu);
  audit(
    'Register R' + reg.nr,
    'CSV importiert',
    (datei ? datei + ' · ' : '') +
      (modus === 'ersetzen'
        ? anzahl + ' Zeile(n) importiert, ' + vorherAnzahl + ' vorherige Zeile(n) ersetzt'
        : anzahl + ' Zeile(n) angehängt'),
  );
  saveState();
  refreshRegTable(reg.nr);
  regRowsChanged(reg.nr);
  const msg =
    modus === 'ersetzen'
      ? T('reg.csv.imported', '{rowsAnzahl} Zeile(n) importiert', { rowsAnzahl: anzahl })
      : T('reg.csv.appended', '{rowsAnzahl} Zeile(n) angehängt', { rowsAnzahl: anzahl });
  toast(
    plan.zuordnung === 'vermutet'
      ? msg +
          ' ' +
          T('reg.csv.kopfBehalten', '– die erste Zeile wurde behalten; falls sie eine Kopfzeile ist, bitte löschen.')
      : msg,
  );
}

/** Reads a CSV file and shows what importing it would do; nothing is stored before the user decides. */
export async function importRegisterCSV(nr: number | string, file: Blob): Promise<void> {
  const reg = registerByNr(nr);
  if (!reg || lesemodusWache()) return;
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    toast(T('reg.csv.failed', 'CSV-Import fehlgeschlagen'));
    return;
  }
  const datei = dateiName(file);
  const ergebnis = csvImportPlan(reg, bytes);
  csvImportDialog(reg, datei, ergebnis, getRegRows(reg).length, (modus, plan) =>
    regCsvUebernehmen(reg, plan, modus, datei),
  );
}
