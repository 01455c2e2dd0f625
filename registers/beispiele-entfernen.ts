// Example rows that nobody changed: the registers' part of "Remove example data". A row counts as an
// example while every cell equals an example row of its register (white space around cells and empty
// cells at the end aside); a register never opened holds its examples too. Rows the user wrote or
// changed stay.
import { state } from '../core/state';
import { T } from '../core/texte';
import type { BeispielEntferner } from '../core/beispiele';
import { DATA_REGISTER_BEISPIELE, isMergedAwayRegNr, regKey, type RegisterEintrag } from './katalog';
import { zelle } from './zeilen';

function schluessel(row: unknown): string {
  if (!Array.isArray(row)) return '';
  const cells = row.map((_, i) => zelle(row, i).trim());
  while (cells.length && cells[cells.length - 1] === '') cells.pop();
  return JSON.stringify(cells);
}

const beispielSchluessel = new Map<string, Set<string>>();
function beispiele(reg: RegisterEintrag): Set<string> {
  let s = beispielSchluessel.get(reg.nr.toString());
  if (!s) {
    s = new Set(reg.beispiele.map(schluessel));
    beispielSchluessel.set(reg.nr.toString(), s);
  }
  return s;
}

/** Per register: the stored rows, or null when it was never opened (it would show its examples). */
function zaehlenIn(reg: RegisterEintrag): number {
  const stored = state.register[regKey(reg.nr)];
  if (stored === undefined || stored === null) return reg.beispiele.length;
  if (!Array.isArray(stored)) return 0;
  const bsp = beispiele(reg);
  return stored.filter((r) => bsp.has(schluessel(r))).length;
}

export const REG_BEISPIEL_ENTFERNER: BeispielEntferner = {
  // Registers merged into others are not shown: their rows are cleared along, but not counted.
  zaehlen: () => DATA_REGISTER_BEISPIELE.reduce((n, reg) => n + (isMergedAwayRegNr(reg.nr) ? 0 : zaehlenIn(reg)), 0),
  entfernen(): void {
    for (const reg of DATA_REGISTER_BEISPIELE) {
      const key = regKey(reg.nr);
      const stored = state.register[key];
      if (!Array.isArray(stored)) {
        // An empty list stays empty: the register is not filled with examples again when opened.
        if (stored === undefined || stored === null) state.register[key] = [];
        continue;
      }
      const bsp = beispiele(reg);
      state.register[key] = stored.filter((r) => !bsp.has(schluessel(r)));
    }
  },
  text: (n) => T('bsp.zeilen', '{n} Registerzeilen', { n }),
};
