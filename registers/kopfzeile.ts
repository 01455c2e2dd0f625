// Header detection for imported register CSV files (English, German and header-less files).
// A header recognised literally (either edition) or by the register's own first header is
// certain; a header inferred only from the shape of the following rows is a guess.
import { REG_SPALTEN_SPRACHEN, type RegisterEintrag } from './katalog';
import { normName } from './namen';

const KENNUNG = /^[A-Za-z]{1,8}[-_. ]?\d[\d\-_./]*$/;
const DATUM = [
  /(?<!\d)\d{1,2}[./-]\d{1,2}[./-](?:\d{4}|\d{2})(?!\d)/,
  /(?<!\d)\d{4}-\d{2}(?:-\d{2})?(?!\d)/,
  /(?<!\d)\d{1,2}[./]\d{4}(?!\d)/,
];

/** True when the text looks like a row identifier (R-001, DOK-001, INC-2026-007, IR-01). */
export const csvKennung = (cell: unknown): boolean => KENNUNG.test(String(cell ?? '').trim());

/** True when any cell contains a date (D.M.YY … DD.MM.YYYY with . / -, YYYY-MM(-DD), M.YYYY, MM/YYYY). */
export const csvHatDatum = (line: readonly string[]): boolean => line.some((c) => DATUM.some((re) => re.test(c)));

/** True when the line has at least n cells and none of its first n cells is blank. */
export function csvVollstaendig(line: readonly string[], n: number): boolean {
  if (line.length < n) return false;
  for (let i = 0; i < n; i++) if ((line[i] ?? '').trim() === '') return false;
  return true;
}

const leer = (line: readonly string[] | undefined): boolean =>
  !line || line.length === 0 || (line.length === 1 && (line[0] ?? '').trim() === '');

/** Literal header of an edition: after dropping surplus trailing blank cells, every cell equals the header list. */
export function istKopfzeileWoertlich(line: readonly string[], reg: RegisterEintrag): boolean {
  for (const sprache of Object.values(REG_SPALTEN_SPRACHEN)) {
    const liste = sprache['r' + reg.nr];
    if (!liste || liste.length === 0) continue;
    const cells = [...line];
    while (cells.length > liste.length && (cells[cells.length - 1] ?? '').trim() === '') cells.pop();
    if (cells.length === liste.length && cells.every((c, i) => normName(c) === normName(liste[i]))) return true;
  }
  return false;
}

export type KopfEntscheidung = 'kopf' | 'vermutet' | 'daten';

/**
 * Decides whether the candidate line is a header: "kopf" (recognised by its text), "vermutet"
 * (inferred from identifiers in the following rows only) or "daten".
 */
export function kopfzeileEntscheidung(
  line: readonly string[],
  reg: RegisterEintrag,
  folgende: readonly (readonly string[])[],
): KopfEntscheidung {
  if (leer(line) || line.every((c) => c.trim() === '')) return 'daten';
  if (istKopfzeileWoertlich(line, reg)) return 'kopf';
  const erste = normName(line[0]);
  if (erste !== '' && erste === normName(reg.spalten[0])) return 'kopf';
  if (folgende.length === 0) return 'daten';
  if (csvKennung(line[0])) return 'daten';
  if (!csvVollstaendig(line, reg.spalten.length)) return 'daten';
  if (csvHatDatum(line)) return 'daten';
  const belegt = folgende.filter((r) => !leer(r));
  if (belegt.length === 0) return 'daten';
  return belegt.every((r) => csvKennung(r[0])) ? 'vermutet' : 'daten';
}

/** The header rule as a yes/no answer. */
export const istKopfzeile = (
  line: readonly string[],
  reg: RegisterEintrag,
  folgende: readonly (readonly string[])[],
): boolean => kopfzeileEntscheidung(line, reg, folgende) !== 'daten';
