// Editing in the cockpit: text fields write on every keystroke (one undo step per field visit,
// debounced save) and log and redraw when left; selects write, log and redraw at once.
import { lesemodusWache, istLeseModus } from '../core/lesemodus';
import { burstCommit } from '../core/undo';
import { audit, auditDelta } from '../core/audit';
import { debounceSave, saveState } from '../core/persist';
import { getRegRows, registerByNr } from '../registers/index';
import { r10, riskAuditBereich, riskRowIndexById, riskSchreibe, riskSetCell, riskZellText, riskZiel } from './modell';
import { ckFilter, type CkFilter } from './cockpit';
import { riskCockpitRedraw, riskNachSchreiben } from './view';

interface Feld {
  id: string;
  reg: number;
  key: string;
}

function feld(el: HTMLElement): Feld | null {
  const id = el.dataset['ckId'] ?? '';
  const reg = Number(el.dataset['ckReg']);
  const key = el.dataset['ckKey'] ?? '';
  return id && (reg === 9 || reg === 10) && key ? { id, reg, key } : null;
}

const r10Fehlt = (f: Feld): boolean => f.reg === 10 && riskRowIndexById(r10(), getRegRows(r10()), f.id) < 0;

const r10Anzahl = (): number => getRegRows(r10()).length;

/** The stored text of a field when it received the focus (for the audit entry on leaving). */
let eintritt: { el: HTMLElement; text: string; r10: number } | null = null;

export function ckTextFocus(el: HTMLElement): void {
  const f = feld(el);
  eintritt = f ? { el, text: riskZellText(f.reg, f.id, f.key), r10: r10Anzahl() } : null;
}

export function ckTextInput(el: HTMLElement): void {
  const f = feld(el);
  if (!f) return;
  const input = el as HTMLInputElement;
  if (lesemodusWache()) {
    input.value = eintritt?.el === el ? eintritt.text : riskZellText(f.reg, f.id, f.key);
    return;
  }
  burstCommit();
  if (riskSchreibe(f.reg, f.id, f.key, input.value)) debounceSave();
}

export function ckTextBlur(el: HTMLElement, ev: Event): void {
  const f = feld(el);
  const start = eintritt?.el === el ? eintritt : null;
  eintritt = null;
  if (!f || istLeseModus()) return;
  const text = (el as HTMLInputElement).value;
  const gespeichert = riskZellText(f.reg, f.id, f.key);
  const vorher = start ? start.text : gespeichert;
  if (text === vorher && gespeichert === text) return;
  const ziel = riskSchreibe(f.reg, f.id, f.key, text);
  const neueZeile = start === null || r10Anzahl() !== start.r10;
  if (!ziel) return;
  if (text !== vorher) audit(riskAuditBereich(f.id), 'Feld geändert', auditDelta(f.key, vorher, text));
  saveState();
  // The redraw waits until the focus has arrived where the user went, and until a click that left
  // the field has reached its target (a redraw between press and release would swallow the click).
  const wohin = (ev as FocusEvent).relatedTarget as Element | null;
  nachKlick(() => riskNachSchreiben(ziel, document.activeElement ?? wohin, neueZeile, f.id));
}

let zeigerUnten = false;
let wartend: (() => void) | null = null;

function nachKlick(fn: () => void): void {
  if (zeigerUnten) wartend = fn;
  else setTimeout(fn, 0);
}

/** Follows the pointer so that a redraw after leaving a field never lands between press and release. */
export function ckZeigerVerfolgen(): void {
  if (typeof document === 'undefined') return;
  document.addEventListener('pointerdown', () => (zeigerUnten = true), true);
  const los = (): void => {
    zeigerUnten = false;
    const fn = wartend;
    wartend = null;
    if (fn) setTimeout(fn, 0);
  };
  document.addEventListener('pointerup', los, true);
  document.addEventListener('pointercancel', los, true);
}

export function ckSelectChange(el: HTMLElement): void {
  const f = feld(el);
  if (!f) return;
  const select = el as HTMLSelectElement;
  const neueZeile = r10Fehlt(f);
  const vorher = riskZellText(f.reg, f.id, f.key);
  if (!riskSetCell(f.reg, f.id, f.key, select.value)) {
    riskNachSchreiben(null, el); // read mode or no row: show the stored value again
    return;
  }
  if (select.value === vorher && !neueZeile) return;
  riskNachSchreiben(riskZiel(f.reg, f.id, f.key), el, neueZeile, f.id);
}

const FILTER_FELDER: readonly (keyof CkFilter)[] = ['stufe', 'status', 'kategorie', 'sort'];

export function ckFilterChange(el: HTMLElement): void {
  const feldName = el.dataset['feld'] as keyof CkFilter;
  if (!FILTER_FELDER.includes(feldName)) return;
  const wert = (el as HTMLSelectElement).value;
  if (feldName === 'sort') {
    if (wert === 'stufe' || wert === 'status' || wert === 'kategorie') ckFilter.sort = wert;
  } else ckFilter[feldName] = wert;
  riskCockpitRedraw();
}

/** R9 and R10, the registers the risk view is built on. */
export const istRisikoRegister = (nr: unknown): boolean => {
  const n = registerByNr(String(nr ?? ''))?.nr;
  return n === 9 || n === 10;
};
