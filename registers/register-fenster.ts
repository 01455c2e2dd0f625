// Windowed register bodies: only the rows in view plus a margin exist in the page, at any register
// size. Two spacer rows stand in for the rows above and below the window, so the scroll height
// matches all rows. Row heights are measured as rows are drawn; rows never drawn count with the
// mean measured height. Each table scrolls inside its wrapper (`.reg-table-wrap`); scrolling,
// focusing a cell near the edge of the window and a jump to a row move the window.
import { html, type Markup } from '../core/html';
import { setMarkup } from '../core/dom';
import { registerByNr, type RegisterEintrag } from './katalog';
import { getRegRows } from './zeilen';
import { REG_HEAD_MIN_H, getColOrder, getRegZoom, regFontPx } from './anzeige';
import { sichtbareZeilen } from './register-filter';
import { zeilenHTML } from './register-zellen';

/** Rows drawn with a card before its table has been measured (and while it is hidden). */
export const REG_FENSTER_START = 40;
/** Pixels above and below the visible part of a table whose rows are drawn as well. */
export const REG_RAND_PX = 400;
/** The most rows one window holds. */
export const REG_FENSTER_MAX = 200;
/** Height of a row not measured yet, in em of the table font (one line of text plus padding). */
const SCHAETZ_EM = 2.1;

interface Fenster {
  reg: RegisterEintrag;
  /** Stored row indices shown (filters applied); null: every stored row. */
  liste: number[] | null;
  /** Number of rows shown. */
  n: number;
  /** Measured height per stored row index (0: not measured). */
  hoehen: Float64Array;
  /** Height counted for a row not measured. */
  schaetzung: number;
  /** Top of every shown position in the body and, last, the body height; rebuilt when heights change. */
  praefix: Float64Array | null;
  /** Drawn positions: von … bis − 1. */
  von: number;
  bis: number;
  /** The header height was measured since the table was last built or resized. */
  kopf: boolean;
}

const fenster = new WeakMap<HTMLTableElement, Fenster>();

const schaetzungPx = (): number => Number(regFontPx(getRegZoom())) * SCHAETZ_EM;

const zeileAn = (f: Fenster, pos: number): number => (f.liste ? (f.liste[pos] ?? -1) : pos);

/** Position of a stored row among the shown rows (−1 when it is filtered out or missing). */
function positionVon(f: Fenster, rowIdx: number): number {
  if (!f.liste) return rowIdx >= 0 && rowIdx < f.n ? rowIdx : -1;
  let lo = 0;
  let hi = f.liste.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const v = f.liste[mid] as number;
    if (v === rowIdx) return mid;
    if (v < rowIdx) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

function praefix(f: Fenster): Float64Array {
  if (f.praefix) return f.praefix;
  const p = new Float64Array(f.n + 1);
  for (let i = 0; i < f.n; i++) p[i + 1] = (p[i] as number) + (f.hoehen[zeileAn(f, i)] || f.schaetzung);
  f.praefix = p;
  return p;
}

/** The shown position at body height `y` (clamped to the rows). */
function positionBei(f: Fenster, y: number): number {
  if (f.n === 0 || y <= 0) return 0;
  const p = praefix(f);
  let lo = 0;
  let hi = f.n - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if ((p[mid] as number) <= y) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

const datenZeilen = (body: HTMLTableSectionElement): HTMLTableRowElement[] =>
  [...body.rows].filter((tr) => tr.dataset['row'] !== undefined);

const wrapVon = (table: HTMLTableElement): HTMLElement | null =>
  table.parentElement?.classList.contains('reg-table-wrap') ? table.parentElement : null;

/**
 * The visible band of the body (top in body coordinates, height); null while the table is not laid
 * out. With `seite`, the band is limited to the page's viewport widened by one screen above and below:
 * a table far outside it has a band of height 0 (nothing to draw yet).
 */
function sicht(table: HTMLTableElement, seite = true): { top: number; hoehe: number } | null {
  const wrap = wrapVon(table);
  if (!wrap) return null;
  // The card's box is read first: a card far away is not laid out for this question (it may be skipped).
  if (seite) {
    const lage = kartenLage(table);
    if (lage === 'verborgen') return null;
    if (lage === 'fern') return { top: 0, hoehe: 0 };
  }
  if (wrap.clientHeight === 0) return null;
  const top = wrap.scrollTop - (table.tHead?.offsetHeight ?? 0);
  if (!seite) return { top, hoehe: wrap.clientHeight };
  const r = wrap.getBoundingClientRect();
  const vh = window.innerHeight || r.height;
  const oben = Math.max(r.top, -vh);
  const unten = Math.min(r.top + wrap.clientHeight, 2 * vh);
  return unten <= oben ? { top, hoehe: 0 } : { top: top + (oben - r.top), hoehe: unten - oben };
}

/** Where a table's card is: not laid out (hidden view), far from the viewport, or near it. */
function kartenLage(table: HTMLTableElement): 'verborgen' | 'fern' | 'nah' {
  const box = table.closest('.reg-card') ?? wrapVon(table) ?? table;
  if (box.getClientRects().length === 0) return 'verborgen';
  const r = box.getBoundingClientRect();
  const vh = window.innerHeight || r.height;
  return r.bottom < -vh || r.top > 2 * vh ? 'fern' : 'nah';
}

/** The filter row sticks below the header row; its offset is the measured header height (never below 34 px). */
export function kopfMessen(table: HTMLTableElement): void {
  const h = table.tHead?.rows[0]?.getBoundingClientRect().height ?? 0;
  if (h >= REG_HEAD_MIN_H) table.style.setProperty('--reg-head-h', Math.ceil(h) + 'px');
}

// ---- state ----

function neuerZustand(table: HTMLTableElement): Fenster | null {
  const reg = registerByNr(table.dataset['regTable'] ?? '');
  if (!reg) return null;
  const liste = sichtbareZeilen(reg);
  const n = liste ? liste.length : getRegRows(reg).length;
  const f: Fenster = {
    reg,
    liste,
    n,
    hoehen: new Float64Array(getRegRows(reg).length),
    schaetzung: schaetzungPx(),
    praefix: null,
    von: 0,
    bis: 0,
    kopf: false,
  };
  // The rows drawn by the markup of the card (a run of shown positions).
  const body = table.tBodies[0];
  const erste = body ? datenZeilen(body) : [];
  if (erste.length > 0) {
    f.von = Math.max(0, positionVon(f, Number(erste[0]?.dataset['row'])));
    f.bis = Math.min(n, f.von + erste.length);
  }
  fenster.set(table, f);
  return f;
}

const zustand = (table: HTMLTableElement): Fenster | null => fenster.get(table) ?? neuerZustand(table);

/** Reads the shown rows again after the stored rows or the filters changed; keeps measured heights. */
function abgleichen(f: Fenster): boolean {
  const rows = getRegRows(f.reg).length;
  const liste = sichtbareZeilen(f.reg);
  const n = liste ? liste.length : rows;
  const gleich =
    n === f.n &&
    rows === f.hoehen.length &&
    (liste === null ? f.liste === null : f.liste !== null && liste.every((v, i) => f.liste?.[i] === v));
  if (rows !== f.hoehen.length) {
    const h = new Float64Array(rows);
    h.set(f.hoehen.subarray(0, Math.min(rows, f.hoehen.length)));
    f.hoehen = h;
  }
  f.liste = liste;
  f.n = n;
  f.praefix = null;
  return !gleich;
}

// ---- markup ----

const lueckeHTML = (reg: RegisterEintrag, lage: 'oben' | 'unten', px: number): Markup | '' =>
  px > 0.5
    ? html`<tr class="reg-luecke" data-luecke="${lage}" aria-hidden="true">
        <td colspan="${reg.spalten.length + 1}" style="${'height:' + px.toFixed(1) + 'px'}"></td>
      </tr>`
    : '';

/**
 * The body rows drawn with a card: the first shown rows (filters applied) and a spacer for the rest.
 * The table takes over from there once it is in the page.
 */
export function fensterBodyHTML(reg: RegisterEintrag): Markup {
  const liste = sichtbareZeilen(reg);
  const n = liste ? liste.length : getRegRows(reg).length;
  const bis = Math.min(n, REG_FENSTER_START);
  const indizes = liste ? liste.slice(0, bis) : Array.from({ length: bis }, (_, i) => i);
  return html`${zeilenHTML(reg, indizes)}${lueckeHTML(reg, 'unten', (n - bis) * schaetzungPx())}`;
}

// ---- drawing ----

/** A focused editor in a row about to leave the page is left first (its blur stores and audits). */
function fokusFreigeben(trs: readonly HTMLTableRowElement[]): void {
  const aktiv = document.activeElement;
  if (aktiv instanceof HTMLElement && trs.some((tr) => tr.contains(aktiv))) aktiv.blur();
}

function zeilenBauen(f: Fenster, von: number, bis: number): HTMLTableRowElement[] {
  if (bis <= von) return [];
  const indizes: number[] = [];
  for (let p = von; p < bis; p++) indizes.push(zeileAn(f, p));
  const tmp = document.createElement('tbody');
  setMarkup(tmp, zeilenHTML(f.reg, indizes, getColOrder(f.reg)));
  return [...tmp.rows];
}

function lueckeSetzen(body: HTMLTableSectionElement, f: Fenster, lage: 'oben' | 'unten', px: number): void {
  let tr = body.querySelector<HTMLTableRowElement>(`:scope > tr[data-luecke="${lage}"]`);
  if (px <= 0.5) {
    tr?.remove();
    return;
  }
  if (!tr) {
    const tmp = document.createElement('tbody');
    setMarkup(tmp, html`${lueckeHTML(f.reg, lage, px)}`);
    tr = tmp.rows[0] ?? null;
    if (!tr) return;
    if (lage === 'oben') body.prepend(tr);
    else body.append(tr);
  }
  const td = tr.cells[0];
  const h = px.toFixed(1) + 'px';
  if (td && td.style.height !== h) td.style.height = h;
}

function lueckenSetzen(body: HTMLTableSectionElement, f: Fenster): void {
  const p = praefix(f);
  lueckeSetzen(body, f, 'oben', p[f.von] as number);
  lueckeSetzen(body, f, 'unten', (p[f.n] as number) - (p[f.bis] as number));
}

/**
 * Draws the positions von … bis − 1. Rows already drawn stay as they are (focus, highlight and
 * typed text survive a scroll); `neu` redraws every row (the stored rows changed).
 */
function zeichnen(table: HTMLTableElement, f: Fenster, von: number, bis: number, neu = false): void {
  const body = table.tBodies[0];
  if (!body) return;
  von = Math.max(0, Math.min(von, f.n));
  bis = Math.max(von, Math.min(bis, f.n));
  const alt = datenZeilen(body);
  if (neu || bis <= f.von || von >= f.bis || alt.length !== f.bis - f.von) {
    fokusFreigeben(alt);
    const frisch = document.createElement('tbody');
    frisch.append(...zeilenBauen(f, von, bis));
    body.replaceWith(frisch);
    f.von = von;
    f.bis = bis;
    lueckenSetzen(frisch, f);
    return;
  }
  const weg = [...alt.slice(0, Math.max(0, von - f.von)), ...alt.slice(Math.max(0, bis - f.von))];
  fokusFreigeben(weg);
  weg.forEach((tr) => tr.remove());
  const bleiben = alt.slice(Math.max(0, von - f.von), Math.max(0, bis - f.von));
  const vorne = zeilenBauen(f, von, Math.min(f.von, bis));
  const hinten = zeilenBauen(f, Math.max(f.bis, von), bis);
  const erste = bleiben[0];
  if (erste) erste.before(...vorne);
  else body.append(...vorne);
  const letzte = bleiben[bleiben.length - 1] ?? vorne[vorne.length - 1];
  if (letzte) letzte.after(...hinten);
  else body.append(...hinten);
  f.von = von;
  f.bis = bis;
  lueckenSetzen(body, f);
}

// ---- text cells grow with their text where the engine cannot size them itself ----

const feldSizing = (): boolean =>
  typeof CSS !== 'undefined' && typeof CSS.supports === 'function' && CSS.supports('field-sizing', 'content');

/** Sizes text cells to their content (read all heights first, then write, one layout for all). */
export function textZellenAnpassen(felder: readonly HTMLTextAreaElement[]): void {
  if (felder.length === 0 || feldSizing()) return;
  felder.forEach((t) => (t.style.height = 'auto'));
  const h = felder.map((t) => t.scrollHeight);
  felder.forEach((t, i) => {
    if ((h[i] as number) > 0) t.style.height = h[i] + 'px';
    else t.style.removeProperty('height');
  });
}

// ---- measuring ----

/**
 * Measures the drawn rows (while the table is laid out), updates the estimate for rows not measured
 * and the spacers, and keeps the row at the top of the visible band where it was.
 */
/** The row at the top of the visible band and how far into it the band starts (from the current heights). */
function ankerVon(f: Fenster, top: number): { anker: number; versatz: number } {
  const anker = positionBei(f, top);
  return { anker, versatz: top - (praefix(f)[anker] as number) };
}

function messen(table: HTMLTableElement, f: Fenster, amEnde = false, halt?: { anker: number; versatz: number }): void {
  const body = table.tBodies[0];
  const band = sicht(table, false);
  if (!body || !band) return;
  const trs = datenZeilen(body);
  textZellenAnpassen(trs.flatMap((tr) => [...tr.querySelectorAll<HTMLTextAreaElement>('textarea.reg-cell')]));
  const { anker, versatz } = halt ?? ankerVon(f, band.top);
  let summe = 0;
  let zahl = 0;
  trs.forEach((tr) => {
    const h = tr.getBoundingClientRect().height;
    const i = Number(tr.dataset['row']);
    if (h > 0 && i >= 0 && i < f.hoehen.length) {
      f.hoehen[i] = h;
      summe += h;
      zahl += 1;
    }
  });
  if (zahl > 0) f.schaetzung = summe / zahl;
  f.praefix = null;
  lueckenSetzen(body, f);
  const wrap = wrapVon(table);
  if (amEnde && wrap) {
    // Scrolled to the end, it stays at the end (the last row ends the table).
    wrap.scrollTop = wrap.scrollHeight;
  } else if (band.top > 0 && anker < f.n) {
    const neuTop = (praefix(f)[anker] as number) + versatz;
    if (wrap && Math.abs(neuTop - band.top) >= 1) wrap.scrollTop = neuTop + (table.tHead?.offsetHeight ?? 0);
  }
}

/** The positions a window around body height `y` (the top of a visible band of height `hoehe`) covers. */
function bereich(f: Fenster, y: number, hoehe: number, rand: number): [number, number] {
  let von = positionBei(f, y - rand);
  let bis = Math.min(f.n, positionBei(f, y + hoehe + rand) + 1);
  if (bis - von > REG_FENSTER_MAX) {
    const mitte = positionBei(f, y + hoehe / 2);
    von = Math.max(0, mitte - REG_FENSTER_MAX / 2);
    bis = Math.min(f.n, von + REG_FENSTER_MAX);
  }
  return [von, bis];
}

/** Moves the window to the visible band when it no longer covers it (with half the margin to spare). */
function pruefen(table: HTMLTableElement, f: Fenster): void {
  const band = sicht(table);
  if (!band) {
    if (f.bis > f.n || (f.bis === f.von && f.n > 0)) zeichnen(table, f, 0, REG_FENSTER_START);
    return;
  }
  // Far outside the page's viewport nothing is drawn; rows drawn earlier stay (a window at most).
  if (band.hoehe === 0) return;
  if (!f.kopf) {
    // First time near the viewport since it was built: header and drawn rows are measured.
    kopfMessen(table);
    f.kopf = true;
    messen(table, f);
  }
  const [kv, kb] = bereich(f, band.top, band.hoehe, REG_RAND_PX / 2);
  if (f.von <= kv && f.bis >= kb && !(f.bis === f.von && f.n > 0)) return;
  const wrap = wrapVon(table);
  const amEnde = !!wrap && wrap.scrollTop > 0 && wrap.scrollTop + wrap.clientHeight >= wrap.scrollHeight - 2;
  const [von, bis] = bereich(f, band.top, band.hoehe, REG_RAND_PX);
  zeichnen(table, f, von, bis);
  messen(table, f, amEnde);
}

// ---- entry points ----

const tabelleVon = (el: Element | null): HTMLTableElement | null =>
  el?.closest<HTMLTableElement>('table.reg-table') ?? null;

/** After a scroll or a size change: draws what came into view. */
export function fensterPruefen(table: HTMLTableElement): void {
  const f = zustand(table);
  if (f) pruefen(table, f);
}

/**
 * After the table was shown or resized: measures the drawn rows again, then checks the window. With
 * `vergessen` (font or column width changed) every height measured before is dropped.
 */
export function fensterMessen(table: HTMLTableElement, vergessen = false): void {
  const f = zustand(table);
  if (!f) return;
  const band = sicht(table, false);
  // The row in view stays in view while the heights are measured anew.
  const halt = band ? ankerVon(f, band.top) : undefined;
  if (vergessen) {
    f.hoehen.fill(0);
    f.schaetzung = schaetzungPx();
    f.praefix = null;
    f.kopf = false;
  }
  // A table far from the viewport is measured when it comes near (a scroll of the page).
  const nah = sicht(table);
  if (nah && nah.hoehe > 0 && !f.kopf) {
    kopfMessen(table);
    f.kopf = true;
  }
  if (nah?.hoehe !== 0) messen(table, f, false, halt);
  pruefen(table, f);
}

/**
 * After the stored rows or the filters changed: reads the shown rows again and redraws the window
 * at the same scroll position (all rows when `alle`, else only when the shown rows changed).
 */
export function fensterNeu(table: HTMLTableElement, alle: boolean): void {
  const f = fenster.get(table);
  if (!f) {
    // A table not seen before shows what its markup drew from the current rows and filters.
    const g = neuerZustand(table);
    if (g && alle) fensterNeuZeichnen(table, g);
    else if (g) pruefen(table, g);
    return;
  }
  const anders = abgleichen(f);
  if (alle || anders) fensterNeuZeichnen(table, f);
  else pruefen(table, f);
}

function fensterNeuZeichnen(table: HTMLTableElement, f: Fenster): void {
  const band = sicht(table);
  const start = Math.min(f.von, Math.max(0, f.n - REG_FENSTER_START));
  const [von, bis] = band ? bereich(f, band.top, band.hoehe, REG_RAND_PX) : [start, start + REG_FENSTER_START];
  zeichnen(table, f, von, bis, true);
  messen(table, f);
  pruefen(table, f);
}

/** Redraws one drawn row in place (its height is measured again); false when it is not drawn. */
export function fensterZeileNeu(table: HTMLTableElement, rowIdx: number): boolean {
  const f = zustand(table);
  const tr = table.tBodies[0]?.querySelector<HTMLTableRowElement>(`:scope > tr[data-row="${rowIdx}"]`);
  if (!f || !tr) return false;
  const [neu] = zeilenBauen(f, positionVon(f, rowIdx), positionVon(f, rowIdx) + 1);
  if (!neu) return false;
  fokusFreigeben([tr]);
  tr.replaceWith(neu);
  messen(table, f);
  return true;
}

/** Number of rows the table shows (filters applied). */
export const fensterZeilenZahl = (table: HTMLTableElement): number => zustand(table)?.n ?? 0;

/**
 * Brings a stored row into the window and, while the table is laid out, scrolls the table (not the
 * page) so that the row sits in the middle of it. Null when the row is not shown (filtered out or missing).
 */
export function fensterZuZeile(table: HTMLTableElement, rowIdx: number): HTMLTableRowElement | null {
  const f = zustand(table);
  if (!f) return null;
  const pos = positionVon(f, rowIdx);
  if (pos < 0) return null;
  const band = sicht(table, false);
  if (band) {
    const p = praefix(f);
    const h = (p[pos + 1] as number) - (p[pos] as number);
    const [von, bis] = bereich(f, (p[pos] as number) - (band.hoehe - h) / 2, band.hoehe, REG_RAND_PX);
    zeichnen(table, f, von, bis);
    messen(table, f);
  } else if (pos < f.von || pos >= f.bis) {
    const von = Math.max(0, pos - REG_FENSTER_START / 2);
    zeichnen(table, f, von, von + REG_FENSTER_START);
  }
  const tr = table.tBodies[0]?.querySelector<HTMLTableRowElement>(`:scope > tr[data-row="${rowIdx}"]`) ?? null;
  const wrap = wrapVon(table);
  // The page scrolls to the table next (the caller's job); the window already covers the row's band.
  if (tr && wrap && band) wrap.scrollTop = tr.offsetTop - (wrap.clientHeight - tr.offsetHeight) / 2;
  return tr;
}

/** Focus in a cell near the edge of the window: the rows around it are drawn first (keyboard moves on). */
function beiFokus(ev: FocusEvent): void {
  const t = ev.target instanceof Element ? ev.target : null;
  const tr = t?.closest<HTMLTableRowElement>('tbody > tr[data-row]');
  const table = tabelleVon(tr ?? null);
  if (!tr || !table) return;
  const f = zustand(table);
  if (!f) return;
  const pos = positionVon(f, Number(tr.dataset['row']));
  const davorGenug = pos - 2 >= f.von || f.von === 0;
  const danachGenug = pos + 3 <= f.bis || f.bis === f.n;
  if (pos < 0 || (davorGenug && danachGenug)) return;
  const hoehe = sicht(table, false)?.hoehe ?? 0;
  const y = praefix(f)[pos] as number;
  const [von, bis] = bereich(f, y - hoehe, hoehe * 2, REG_RAND_PX);
  zeichnen(table, f, von, bis);
  messen(table, f);
}

let seitePlan = 0;
/** The page (or another container) scrolled: tables coming near the viewport are drawn, once per frame. */
function seiteGescrollt(root: Document): void {
  if (seitePlan || !root.defaultView) return;
  seitePlan = root.defaultView.requestAnimationFrame(() => {
    seitePlan = 0;
    root.querySelectorAll<HTMLTableElement>('table.reg-table').forEach(fensterPruefen);
  });
}

let installiert = false;

/** One listener each for scrolling, focus and window size, for every register table in the page. */
export function installFenster(root: Document = document): void {
  if (installiert) return;
  installiert = true;
  root.addEventListener(
    'scroll',
    (ev) => {
      const wrap =
        ev.target instanceof HTMLElement && ev.target.classList.contains('reg-table-wrap') ? ev.target : null;
      const table = wrap?.querySelector<HTMLTableElement>(':scope > table.reg-table');
      if (table) fensterPruefen(table);
      else seiteGescrollt(root);
    },
    true,
  );
  root.addEventListener('focusin', beiFokus);
  root.defaultView?.addEventListener('resize', () => {
    root.querySelectorAll<HTMLTableElement>('table.reg-table').forEach((t) => fensterMessen(t, true));
  });
}
