// The register jump used by every module: switch to the view that shows a register's card,
// scroll the card to the top and highlight it; optionally highlight one row.
import { switchTab } from '../core/views';
import { isLieferantRegNr, isRiskRegNr, mergedRegCarrier, registerByNr, spaltenTyp } from './katalog';
import { regCardElement, regZeileBis } from './register-karte';
import { getRegRows, zelle } from './zeilen';
import { getColOrder } from './anzeige';

export const SPRUNG_MS = 90;
export const HIGHLIGHT_MS = 1600;

/** The view that shows a register (or the source tokens "BIA" and "DOC"); null for an unknown number. */
export function sprungAnsicht(nr: number | string): string | null {
  const t = String(nr ?? '').trim();
  if (t === 'BIA') return 'bia';
  if (t === 'DOC') return 'dokumente';
  const traeger = mergedRegCarrier(t);
  const reg = registerByNr(traeger);
  if (!reg) return null;
  if (isRiskRegNr(reg.nr)) return 'risiko';
  if (isLieferantRegNr(reg.nr)) return 'lieferanten';
  if (reg.ansicht === 'verborgen') return 'dokumente';
  return 'register';
}

type SprungVorbereitung = (nr: string) => void;
const vorbereitungen = new Map<string, SprungVorbereitung>();

/**
 * A view that hosts register cards (risk, suppliers) hands in how it prepares itself before a jump
 * scrolls to one of them, for example by opening the collapsed section that holds the card.
 */
export function onRegSprung(view: string, prepare: SprungVorbereitung): void {
  vorbereitungen.set(view, prepare);
}

function vorbereiten(view: string, nr: string): void {
  try {
    vorbereitungen.get(view)?.(nr);
  } catch (err) {
    console.error('register jump preparation failed', err);
  }
}

function hervorheben(el: Element): void {
  el.classList.remove('reg-hl');
  void (el as HTMLElement).offsetWidth; // restart the animation
  el.classList.add('reg-hl');
  setTimeout(() => el.classList.remove('reg-hl'), HIGHLIGHT_MS);
}

/** Switches to the register's view; 90 ms later its card is scrolled to the top and highlighted. */
export function fristJumpToRegister(nr: number | string, rowIdx?: number): void {
  const view = sprungAnsicht(nr);
  if (!view) return;
  switchTab(view);
  const t = String(nr ?? '').trim();
  if (t === 'BIA' || t === 'DOC') return;
  const traeger = String(mergedRegCarrier(t));
  setTimeout(() => {
    vorbereiten(view, traeger);
    const card = regCardElement(traeger);
    if (!card) return;
    card.scrollIntoView({ behavior: 'smooth', block: 'start' });
    hervorheben(card);
    if (rowIdx !== undefined && rowIdx >= 0 && traeger === t) {
      const tr = regZeileBis(traeger, rowIdx); // a row not drawn yet is drawn now
      if (tr) {
        tr.scrollIntoView({ behavior: 'smooth', block: 'center' });
        hervorheben(tr);
      }
    }
  }, SPRUNG_MS);
}

/**
 * The first row (top to bottom) with a text cell (in display order) whose trimmed text equals `id`;
 * read from the stored rows, which text cells always show, so rows not drawn yet are found too.
 */
export function kpiZeile(nr: number | string, id: string): number {
  const reg = registerByNr(nr);
  if (!reg) return -1;
  const textSpalten = getColOrder(reg).filter((c) => {
    const art = spaltenTyp(reg, c)?.art;
    return art !== 'auswahl' && art !== 'datum';
  });
  return getRegRows(reg).findIndex((row) => textSpalten.some((c) => zelle(row, c).trim() === id));
}

/** Jump to a register, then 140 ms later to the first row whose text cell equals the indicator id. */
export function kpiJumpToRow(nr: number | string, kpiId: string): void {
  fristJumpToRegister(nr);
  const id = String(kpiId ?? '').trim();
  if (!id) return;
  setTimeout(() => {
    const traeger = String(mergedRegCarrier(String(nr)));
    if (!regCardElement(traeger)) return;
    const tr = regZeileBis(traeger, kpiZeile(traeger, id));
    if (!tr) return;
    tr.scrollIntoView({ behavior: 'smooth', block: 'center' });
    hervorheben(tr);
  }, 140);
}
