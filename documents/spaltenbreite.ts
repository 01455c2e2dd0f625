// Column widths of the document register: dragging the grip at a header's right edge resizes the
// column; the width is stored per column index under settings.regcolwidth["__docreg"].
import { state } from '../core/state';
import { saveState } from '../core/persist';
import { istLeseModus } from '../core/lesemodus';
import { DOCREG_KEY } from './view';

const MIN = 40;
const MAX = 1200;

/** Stores one column width (clamped to 40–1200 px). */
export function setDocRegBreite(idx: number, px: number): number {
  const w = Math.round(Math.min(MAX, Math.max(MIN, px)));
  const s = state.settings as Record<string, unknown>;
  if (typeof s['regcolwidth'] !== 'object' || s['regcolwidth'] === null) s['regcolwidth'] = {};
  const all = s['regcolwidth'] as Record<string, unknown>;
  if (typeof all[DOCREG_KEY] !== 'object' || all[DOCREG_KEY] === null) all[DOCREG_KEY] = {};
  (all[DOCREG_KEY] as Record<string, number>)[String(idx)] = w;
  return w;
}

/** One listener for the whole page; a drag ends with one save. */
export function installDocRegResize(): void {
  document.addEventListener('mousedown', (ev) => {
    const grip = (ev.target as Element | null)?.closest<HTMLElement>('[data-col-grip]');
    if (!grip || ev.button !== 0) return;
    const idx = Number(grip.dataset['colGrip']);
    const table = grip.closest('table');
    const col = table?.querySelector<HTMLElement>(`col[data-col="${idx}"]`);
    const th = grip.closest('th');
    if (!col || !th || !Number.isInteger(idx)) return;
    ev.preventDefault();
    const startX = ev.clientX;
    const startW = th.getBoundingClientRect().width;
    let width = startW;
    const move = (e: MouseEvent): void => {
      width = Math.min(MAX, Math.max(MIN, startW + e.clientX - startX));
      col.style.width = `${Math.round(width)}px`;
    };
    const up = (): void => {
      document.removeEventListener('mousemove', move);
      document.removeEventListener('mouseup', up);
      if (istLeseModus() || Math.round(width) === Math.round(startW)) return;
      setDocRegBreite(idx, width);
      saveState();
    };
    document.addEventListener('mousemove', move);
    document.addEventListener('mouseup', up);
  });
}
