// Column gestures of register tables: drag a header onto another header of the same table to
// move it; drag a header's right edge to resize. Both change display settings only.
import { registerByNr } from './katalog';
import { clampWidth, getColOrder, getColWidth, setColOrder, setColWidth, verschiebeSpalte } from './anzeige';
import { measureRegHead, rebuildRegTable } from './register-karte';

/** The header being dragged (register and display position). */
let ziehen: { nr: string; pos: number } | null = null;
/** The resize in progress. */
let breite: {
  nr: string;
  col: number;
  startX: number;
  startW: number;
  colEl: HTMLTableColElement | null;
  w: number;
} | null = null;

const kopf = (t: EventTarget | null): HTMLElement | null =>
  t instanceof Element ? t.closest<HTMLElement>('th[data-reg-th]') : null;

/** Drops the dragged column (display position `from`) onto display position `to`. */
export function regSpalteAblegen(nr: string, from: number, to: number): boolean {
  const reg = registerByNr(nr);
  if (!reg || from === to) return false;
  const order = getColOrder(reg);
  if (from < 0 || to < 0 || from >= order.length || to >= order.length) return false;
  if (!setColOrder(reg, verschiebeSpalte(order, from, to))) return false;
  rebuildRegTable(nr);
  return true;
}

export function installSpaltenGesten(root: Document = document): void {
  root.addEventListener('dragstart', (ev) => {
    const th = kopf(ev.target);
    if (!th || breite) {
      if (th) ev.preventDefault();
      return;
    }
    ziehen = { nr: th.dataset['regTh'] ?? '', pos: Number(th.dataset['pos']) };
    ev.dataTransfer?.setData('text/plain', 'reg-col');
    if (ev.dataTransfer) ev.dataTransfer.effectAllowed = 'move';
  });
  root.addEventListener('dragover', (ev) => {
    const th = kopf(ev.target);
    if (ziehen && th && th.dataset['regTh'] === ziehen.nr) {
      ev.preventDefault();
      th.classList.add('reg-drop');
    }
  });
  root.addEventListener('dragleave', (ev) => kopf(ev.target)?.classList.remove('reg-drop'));
  root.addEventListener('drop', (ev) => {
    const th = kopf(ev.target);
    const z = ziehen;
    ziehen = null;
    if (!z || !th) return;
    ev.preventDefault();
    th.classList.remove('reg-drop');
    if (th.dataset['regTh'] !== z.nr) return;
    regSpalteAblegen(z.nr, z.pos, Number(th.dataset['pos']));
  });
  root.addEventListener('dragend', () => {
    ziehen = null;
    root.querySelectorAll('.reg-drop').forEach((e) => e.classList.remove('reg-drop'));
  });

  root.addEventListener('mousedown', (ev) => {
    const h = ev.target instanceof Element ? ev.target.closest<HTMLElement>('[data-reg-resize]') : null;
    if (!h || ev.button !== 0) return;
    ev.preventDefault();
    ev.stopPropagation();
    const nr = h.dataset['regResize'] ?? '';
    const col = Number(h.dataset['col']);
    const table = h.closest('table');
    const colEl = table?.querySelector<HTMLTableColElement>(`col[data-col="${col}"]`) ?? null;
    const startW = getColWidth(nr, col);
    breite = { nr, col, startX: ev.clientX, startW, colEl, w: startW };
    h.closest('th')?.setAttribute('draggable', 'false');
  });
  root.addEventListener('mousemove', (ev) => {
    if (!breite) return;
    breite.w = clampWidth(breite.startW + ev.clientX - breite.startX);
    if (breite.colEl) breite.colEl.style.width = breite.w + 'px';
  });
  root.addEventListener('mouseup', () => {
    const b = breite;
    if (!b) return;
    breite = null;
    setColWidth(b.nr, b.col, b.w);
    const table = b.colEl?.closest('table');
    table?.querySelector(`th[data-col="${b.col}"]`)?.setAttribute('draggable', 'true');
    if (table instanceof HTMLTableElement) measureRegHead(table);
  });
}
