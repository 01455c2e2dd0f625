// After "+ Add row" the caret waits in the new row's first field, so typing can start at once.
import { regZeileBis } from './register-karte';

/** Focuses the first field of the body row `rowIdx` (drawn at once if it was not drawn yet). */
export function fokusInZeile(nr: number | string, rowIdx: number): void {
  const tr = regZeileBis(nr, rowIdx);
  const feld = tr?.querySelector<HTMLElement>('textarea, input.reg-date-txt, select');
  // A row hidden by an active filter keeps the focus where it is.
  if (!feld || feld.getClientRects().length === 0) return;
  feld.focus({ preventScroll: true });
  feld.scrollIntoView({ block: 'nearest' });
}
