// The global-search group "Register": matching rows of every register in catalogue order,
// and registers whose name or number matches without a row hit. A row's lower-cased cells are
// derived once and kept until one of its cells changes, so a query over thousands of rows is a
// run of substring tests.
import { gsSnippet, type SearchGroup, type SearchHit } from '../core/search';
import { DATA_REGISTER_BEISPIELE } from './katalog';
import { getRegRows, zelle } from './zeilen';
import { fristJumpToRegister } from './fristen-sprung';

interface ZeilenText {
  /** The cell texts the entry was made from (compared by identity: unchanged cells are the same strings). */
  zellen: string[];
  klein: string[];
}
const zeilenTexte = new WeakMap<object, ZeilenText>();

function kleineZellen(row: readonly unknown[]): string[] {
  const alt = zeilenTexte.get(row);
  const n = row.length;
  if (alt && alt.zellen.length === n && alt.zellen.every((z, c) => z === zelle(row, c))) return alt.klein;
  const zellen = Array.from({ length: n }, (_, c) => zelle(row, c));
  const klein = zellen.map((z) => z.toLowerCase());
  zeilenTexte.set(row, { zellen, klein });
  return klein;
}

export function regSuche(q: string, limit: number): SearchHit[] {
  const hits: SearchHit[] = [];
  for (const reg of DATA_REGISTER_BEISPIELE) {
    if (hits.length >= limit) break;
    let rowHit = false;
    const rows = getRegRows(reg);
    for (let i = 0; i < rows.length && hits.length < limit; i += 1) {
      const row = rows[i];
      if (!Array.isArray(row)) continue;
      const klein = kleineZellen(row);
      const c = klein.findIndex((z) => z.includes(q));
      if (c < 0) continue;
      rowHit = true;
      const first = row.map((_, k) => zelle(row, k).trim()).find((t) => t !== '');
      const text = zelle(row, c);
      const wo = first === text.trim() ? '' : ' · ' + (reg.spalten[c] || 'Spalte ' + (c + 1)) + ': ';
      hits.push({
        label: 'R' + reg.nr + ' · ' + (first || 'Zeile ' + (i + 1)),
        sub: reg.name + (wo ? wo + gsSnippet(text, klein[c]?.indexOf(q) ?? -1, q.length) : ''),
        ref: reg.nr + ':' + i,
      });
    }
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
