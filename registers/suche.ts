// The global-search group "Register": matching rows of every register in catalogue order,
// and registers whose name or number matches without a row hit.
import type { SearchGroup, SearchHit } from '../core/search';
import { DATA_REGISTER_BEISPIELE } from './katalog';
import { getRegRows, zelle } from './zeilen';
import { fristJumpToRegister } from './fristen-sprung';

export function regSuche(q: string, limit: number): SearchHit[] {
  const hits: SearchHit[] = [];
  for (const reg of DATA_REGISTER_BEISPIELE) {
    if (hits.length >= limit) break;
    let rowHit = false;
    getRegRows(reg).forEach((row, i) => {
      if (hits.length >= limit || !Array.isArray(row)) return;
      if (!row.some((_, c) => zelle(row, c).toLowerCase().includes(q))) return;
      rowHit = true;
      const first = row.map((_, c) => zelle(row, c).trim()).find((t) => t !== '');
      hits.push({ label: 'R' + reg.nr + ' · ' + (first || 'Zeile ' + (i + 1)), sub: reg.name, ref: reg.nr + ':' + i });
    });
    if (rowHit || hits.length >= limit) continue;
    const nr = String(reg.nr);
    if (reg.name.toLowerCase().includes(q) || 'r' + nr === q || nr === q || ('r' + nr).includes(q)) {
      hits.push({ label: 'R' + nr + ' · ' + reg.name, sub: 'Register', ref: nr });
    }
  }
  return hits;
}

export function regSucheSprung(ref: string): void {
  const [nr, row] = ref.split(':');
  fristJumpToRegister(nr ?? '', row === undefined ? undefined : Number(row));
}

export const REG_SUCHGRUPPE: SearchGroup = {
  id: 'register',
  order: 20,
  heading: 'Register',
  search: regSuche,
  jump: regSucheSprung,
};
