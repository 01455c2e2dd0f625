// Editing a register: typed cells (edit-burst undo, audit on leaving), select and date cells,
// row add/delete/restore, the status, the external link, filters and the font size.
import { fokusInZeile } from './zeile-fokus';
import { lesemodusWache, istLeseModus } from '../core/lesemodus';
import { burstCommit, pushUndo } from '../core/undo';
import { audit, auditDelta } from '../core/audit';
import { debounceSave, saveState } from '../core/persist';
import { uiConfirm } from '../core/confirm';
import { toast } from '../core/toast';
import { T } from '../core/texte';
import { openExternal } from '../core/shell';
import { beispielKopie, regKey, registerByNr, type RegisterEintrag } from './katalog';
import {
  getRegExt,
  getRegRows,
  regExtHref,
  regMetaSet,
  regMetaStatusPeek,
  regRowLabel,
  setZelle,
  zelle,
} from './zeilen';
import {
  applyRegFilters,
  measureAllRegHeads,
  refreshRegRow,
  refreshRegTable,
  regFilter,
  regFilterLeeren,
} from './register-karte';
import { textZellenAnpassen } from './register-fenster';
import { aktiveFilter } from './register-filter';
import { getRegZoom, setRegZoom } from './anzeige';
import { pickerWert } from './fristen-datum';
import { regRowsChanged } from './hooks';
import { state } from '../core/state';

interface Ziel {
  reg: RegisterEintrag;
  row: number;
  col: number;
}

function ziel(el: HTMLElement): Ziel | null {
  const reg = registerByNr(el.dataset['reg'] ?? '');
  const row = Number(el.dataset['row']);
  const col = Number(el.dataset['col']);
  if (!reg || !Number.isInteger(row) || row < 0 || !Number.isInteger(col) || col < 0 || col >= reg.spalten.length)
    return null;
  return { reg, row, col };
}

const spaltenName = (reg: RegisterEintrag, col: number): string => reg.spalten[col] || 'Spalte ' + (col + 1);

/** Audit entry of a changed cell: area "Register R{nr}", action "Zelle geändert". */
export function auditZelle(z: Ziel, vorher: string, nachher: string): void {
  audit(
    'Register R' + z.reg.nr,
    'Zelle geändert',
    'Zeile ' + (z.row + 1) + ' · ' + auditDelta(spaltenName(z.reg, z.col), vorher, nachher),
  );
}

// ---- text cells ----

/** The text a cell held when it was entered (for the audit entry on leaving). */
let eintritt: { key: string; text: string } | null = null;
const zielKey = (z: Ziel): string => `${z.reg.nr}:${z.row}:${z.col}`;

export function onCellFocus(el: HTMLElement): void {
  const z = ziel(el);
  if (!z) return;
  eintritt = { key: zielKey(z), text: zelle(getRegRows(z.reg)[z.row], z.col) };
}

export function onCellInput(el: HTMLElement): void {
  const z = ziel(el);
  if (!z) return;
  const input = el as HTMLTextAreaElement;
  if (lesemodusWache()) {
    input.value = zelle(getRegRows(z.reg)[z.row], z.col);
    return;
  }
  burstCommit();
  setZelle(getRegRows(z.reg), z.row, z.col, input.value);
  debounceSave();
  if (input instanceof HTMLTextAreaElement) textZellenAnpassen([input]);
}

export function onCellBlur(el: HTMLElement): void {
  const z = ziel(el);
  const start = eintritt;
  eintritt = null;
  if (!z || istLeseModus()) return;
  const text = (el as HTMLTextAreaElement).value;
  const rows = getRegRows(z.reg);
  const vorher = start && start.key === zielKey(z) ? start.text : zelle(rows[z.row], z.col);
  if (text === vorher && zelle(rows[z.row], z.col) === text) return;
  setZelle(rows, z.row, z.col, text);
  if (text !== vorher) auditZelle(z, vorher, text);
  saveState();
}

// ---- select and date cells ----

function aenderung(el: HTMLElement, wert: (v: string) => string): void {
  const z = ziel(el);
  if (!z) return;
  if (lesemodusWache()) {
    refreshRegRow(z.reg.nr, z.row);
    return;
  }
  const rows = getRegRows(z.reg);
  const vorher = zelle(rows[z.row], z.col);
  const nachher = wert((el as HTMLInputElement).value);
  if (nachher === vorher) return;
  pushUndo();
  setZelle(rows, z.row, z.col, nachher);
  auditZelle(z, vorher, nachher);
  saveState();
  refreshRegRow(z.reg.nr, z.row);
  applyRegFilters(z.reg.nr);
}

export const onSelectChange = (el: HTMLElement): void => aenderung(el, (v) => v);
export const onDateChange = (el: HTMLElement): void => aenderung(el, pickerWert);

// ---- rows ----

function nachZeilenAktion(reg: RegisterEintrag): void {
  saveState();
  refreshRegTable(reg.nr);
  regRowsChanged(reg.nr);
}

export function regAddRow(nr: string): void {
  const reg = registerByNr(nr);
  if (!reg || lesemodusWache()) return;
  const rows = getRegRows(reg);
  pushUndo();
  rows.push(Array.from({ length: reg.spalten.length }, () => ''));
  nachZeilenAktion(reg);
  // The new row is the last one: the table scrolls to it and the caret waits in its first field (unless a
  // filter hides it: a jump would clear the filter).
  if (aktiveFilter(reg.nr).length === 0) fokusInZeile(reg.nr, rows.length - 1);
}

export function regDeleteRow(nr: string, rowIdx: number): void {
  const reg = registerByNr(nr);
  if (!reg || lesemodusWache()) return;
  const rows = getRegRows(reg);
  if (!Number.isInteger(rowIdx) || rowIdx < 0 || rowIdx >= rows.length) return;
  const label = regRowLabel(reg, rows[rowIdx]);
  const message = label
    ? T(
        'reg.del.msg',
        'Eintrag „{p1}“ aus „{p2}“ endgültig löschen? Rückgängig mit Strg+Z im selben Sitzungsfenster.',
        {
          p1: label,
          p2: reg.name,
        },
      )
    : T(
        'reg.del.msgLeer',
        'Diese (leere) Zeile aus „{p2}“ endgültig löschen? Rückgängig mit Strg+Z im selben Sitzungsfenster.',
        {
          p2: reg.name,
        },
      );
  uiConfirm(
    {
      title: T('reg.del.title', 'Eintrag löschen?'),
      message,
      danger: true,
      confirmText: T('reg.del.ok', 'Ja, löschen'),
    },
    () => {
      if (lesemodusWache()) return;
      const live = getRegRows(reg);
      if (live[rowIdx] !== rows[rowIdx] || live !== rows) return; // the list changed while the dialog was open
      pushUndo();
      live.splice(rowIdx, 1);
      nachZeilenAktion(reg);
    },
  );
}

export function regRestoreExamples(nr: string): void {
  const reg = registerByNr(nr);
  if (!reg || lesemodusWache()) return;
  uiConfirm(
    {
      title: T('reg.restore.title', 'Beispieldaten wiederherstellen?'),
      message: T(
        'reg.restore.msg',
        'Beispieldaten für dieses Register wiederherstellen? Ihre eigenen Einträge in DIESEM Register werden überschrieben und gehen verloren.',
      ),
      danger: true,
      confirmText: T('reg.restore.ok', 'Ja, wiederherstellen'),
    },
    () => {
      if (lesemodusWache()) return;
      pushUndo();
      state.register[regKey(reg.nr)] = beispielKopie(reg);
      nachZeilenAktion(reg);
      toast(T('reg.restore.done', 'Beispiele wiederhergestellt'));
    },
  );
}

/** Replaces the register's rows by imported rows (undo step, save, redraw). */
export function regReplaceRows(reg: RegisterEintrag, rows: string[][]): void {
  pushUndo();
  state.register[regKey(reg.nr)] = rows;
  nachZeilenAktion(reg);
}

// ---- status, external link, filters, font size ----

export function onStatusChange(el: HTMLElement): void {
  const nr = el.dataset['reg'] ?? '';
  if (!registerByNr(nr)) return;
  regMetaSet(nr, 'status', (el as HTMLSelectElement).value);
  (el as HTMLSelectElement).value = regMetaStatusPeek(nr);
}

export function onExtInput(el: HTMLElement): void {
  const nr = el.dataset['reg'] ?? '';
  const field = el.dataset['field'];
  if (!registerByNr(nr) || (field !== 'url' && field !== 'label')) return;
  const rec = getRegExt(nr);
  const input = el as HTMLInputElement;
  if (lesemodusWache()) {
    input.value = rec[field];
    return;
  }
  rec[field] = input.value;
  debounceSave();
  const open = el.closest('.reg-ext')?.querySelector<HTMLElement>('.reg-ext-open');
  if (open) open.hidden = rec.url.trim() === '';
}

export function regExtOpen(nr: string): void {
  const href = regExtHref(getRegExt(nr).url);
  if (href) openExternal(href);
}

export function onFilterInput(el: HTMLElement): void {
  const nr = el.dataset['reg'] ?? '';
  const col = Number(el.dataset['col']);
  if (!registerByNr(nr) || !Number.isInteger(col)) return;
  regFilter(nr).set(col, (el as HTMLInputElement).value);
  applyRegFilters(nr);
}

export function regFilterClear(nr: string): void {
  regFilterLeeren(nr);
}

export function regZoomStep(delta: number): void {
  setRegZoom(delta === 0 ? 100 : getRegZoom() + delta);
  measureAllRegHeads(true); // row heights follow the font
}
