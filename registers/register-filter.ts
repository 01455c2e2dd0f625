// Column filters of the register tables (in memory only): register number → catalogue index → text.
import { etikett } from '../core/texte';
import { spaltenTyp, type RegisterEintrag } from './katalog';
import { getRegRows, zelle } from './zeilen';

export const _regFilters = new Map<string, Map<number, string>>();

export function regFilter(nr: number | string): Map<number, string> {
  const key = String(nr);
  let m = _regFilters.get(key);
  if (!m) {
    m = new Map();
    _regFilters.set(key, m);
  }
  return m;
}

/** The register's non-blank filters, trimmed and lower-cased. */
export const aktiveFilter = (nr: number | string): [number, string][] =>
  [...regFilter(nr)].map(([c, t]): [number, string] => [c, t.trim().toLowerCase()]).filter(([, t]) => t !== '');

/** True when the row passes every active filter (cell text, or for labelled selects the label). */
export function zeilePasst(
  reg: RegisterEintrag,
  row: readonly unknown[],
  filter: readonly [number, string][],
): boolean {
  return filter.every(([col, f]) => {
    const cell = zelle(row, col);
    if (cell.toLowerCase().includes(f)) return true;
    const typ = spaltenTyp(reg, col);
    return !!(
      typ?.art === 'auswahl' &&
      typ.etikett &&
      cell !== '' &&
      etikett(typ.etikett, cell).toLowerCase().includes(f)
    );
  });
}

/**
 * The stored row indices the table shows, in row order: every row without an active filter (null
 * stands for all of them), otherwise the rows passing every filter.
 */
export function sichtbareZeilen(reg: RegisterEintrag): number[] | null {
  const filter = aktiveFilter(reg.nr);
  if (filter.length === 0) return null;
  const rows = getRegRows(reg);
  const out: number[] = [];
  for (let i = 0; i < rows.length; i++) if (zeilePasst(reg, rows[i] ?? [], filter)) out.push(i);
  return out;
}
