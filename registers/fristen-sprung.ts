// The register jump used by every module: switch to the view that shows a register's card,
// scroll the card to the top and highlight it; optionally highlight one row.
import { switchTab } from '../core/views';
import { isLieferantRegNr, isRiskRegNr, mergedRegCarrier, registerByNr } from './katalog';
import { regCardElement } from './register-karte';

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
    const card = regCardElement(traeger);
    if (!card) return;
    card.scrollIntoView({ behavior: 'smooth', block: 'start' });
    hervorheben(card);
    if (rowIdx !== undefined && rowIdx >= 0 && traeger === t) {
      const tr = card.querySelector(`tbody > tr[data-row="${rowIdx}"]`);
      if (tr) {
        tr.scrollIntoView({ behavior: 'smooth', block: 'center' });
        hervorheben(tr);
      }
    }
  }, SPRUNG_MS);
}

/** Jump to a register, then 140 ms later to the first row whose text cell equals the indicator id. */
export function kpiJumpToRow(nr: number | string, kpiId: string): void {
  fristJumpToRegister(nr);
  const id = String(kpiId ?? '').trim();
  if (!id) return;
  setTimeout(() => {
    const card = regCardElement(String(mergedRegCarrier(String(nr))));
    const cell = [...(card?.querySelectorAll<HTMLTextAreaElement>('tbody > tr textarea.reg-cell') ?? [])].find(
      (c) => c.value.trim() === id,
    );
    const tr = cell?.closest('tr');
    if (!tr) return;
    tr.scrollIntoView({ behavior: 'smooth', block: 'center' });
    hervorheben(tr);
  }, 140);
}
