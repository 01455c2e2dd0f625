// The views of the application, the tab bar and the view history.
import { T } from './texte';
import { byId, setMarkup } from './dom';
import { html } from './html';

export interface ViewDef {
  id: string;
  tab: boolean;
}

/** All views in tab order; the last three are reached through the menu only. */
export const VIEWS: readonly ViewDef[] = [
  'uebersicht',
  'reporting',
  'start',
  'aufgaben',
  'anforderungen',
  'register',
  'fristen',
  'bia',
  'lieferanten',
  'risiko',
  'dokumente',
  'stammdaten',
  'schulung',
  'ki',
  'hilfe',
  'notfall',
]
  .map((id) => ({ id, tab: true }))
  .concat(['glossar', 'datenverwaltung', 'audit'].map((id) => ({ id, tab: false })));

type Refresh = () => void;
const renderers = new Map<string, Refresh>();
const refreshers = new Map<string, Refresh>();

/**
 * A feature registers its view: `render` builds it (start-up and full redraws),
 * `refresh` runs on every switch to it (defaults to nothing).
 */
export function registerView(id: string, render: Refresh, refresh?: Refresh): void {
  if (renderers.has(id)) throw new Error(`view "${id}" registered twice`);
  renderers.set(id, render);
  if (refresh) refreshers.set(id, refresh);
}

export function hasView(id: string): boolean {
  return renderers.has(id);
}

function runSafely(fn: Refresh | undefined, id: string): void {
  if (!fn) return;
  try {
    fn();
  } catch (err) {
    console.error(`view ${id} failed to render`, err);
  }
}

/** Renders one view; a view that no feature provides yet shows a short empty state. */
export function renderView(id: string): void {
  const fn = renderers.get(id);
  if (fn) runSafely(fn, id);
  else
    setMarkup(
      byId('view-' + id),
      html`<div class="card empty-state">
        <h2>${T('tab.' + id, id)}</h2>
        <p>${T('view.pending', 'Dieser Bereich ist in dieser Version noch nicht verfügbar.')}</p>
      </div>`,
    );
}

/** Views whose drawing waits until they are shown. */
const stale = new Set<string>();

/**
 * Redraws every view from the state (after loading, undo, leaving read mode …): the view on screen
 * at once, every other one when it is next shown, so that a full redraw costs one view, not nineteen.
 */
export function renderAllViews(): void {
  for (const v of VIEWS) {
    if (v.id === current) renderView(v.id);
    else stale.add(v.id);
  }
}

/** Draws a view now if a full redraw left it waiting (for code that needs its elements while hidden). */
export function ensureViewRendered(id: string): void {
  if (!stale.delete(id)) return;
  renderView(id);
}

// ---- switching and history ----

const history: string[] = [];
let pointer = -1;
let current = '';

export const currentView = (): string => current;
export const viewHistory = (): { entries: readonly string[]; pointer: number } => ({ entries: [...history], pointer });

let afterSwitch: () => void = () => undefined;
/** Hook run after every switch (the register header measurement). */
export function setAfterSwitch(fn: () => void): void {
  afterSwitch = fn;
}

export function updateNavButtons(): void {
  const back = byId<HTMLButtonElement>('navBack');
  const fwd = byId<HTMLButtonElement>('navFwd');
  if (back) back.disabled = pointer <= 0;
  if (fwd) fwd.disabled = pointer >= history.length - 1;
}

function show(id: string): void {
  current = id;
  document.body.dataset['view'] = id;
  document.querySelectorAll<HTMLElement>('#tabs [data-view]').forEach((b) => {
    const active = b.dataset['view'] === id;
    b.classList.toggle('active', active);
    b.setAttribute('aria-selected', String(active));
  });
  document.querySelectorAll<HTMLElement>('.view').forEach((v) => {
    v.hidden = v.id !== 'view-' + id;
  });
  ensureViewRendered(id);
  const refresh = refreshers.get(id);
  if (refresh) runSafely(refresh, id);
  else if (!renderers.has(id)) renderView(id);
  afterSwitch();
}

// Every history entry is also an entry of the browser's own history, so the browser's back and
// forward buttons walk the views instead of leaving the application.
interface BrowserEintrag {
  qzwView: string;
  qzwIdx: number;
}

function browserEintrag(): BrowserEintrag | null {
  const s: unknown = window.history.state;
  if (typeof s !== 'object' || s === null) return null;
  const e = s as Partial<BrowserEintrag>;
  return typeof e.qzwView === 'string' && typeof e.qzwIdx === 'number' ? (e as BrowserEintrag) : null;
}

function browserMerken(): void {
  const eintrag: BrowserEintrag = { qzwView: history[pointer] ?? '', qzwIdx: pointer };
  try {
    if (pointer === 0) window.history.replaceState(eintrag, '');
    else window.history.pushState(eintrag, '');
  } catch {
    /* a page without a history (sandboxed frame) keeps its own list only */
  }
}

/** Shows a view and records it in the history (unless it comes from the history buttons). */
export function switchTab(id: string, fromHistory = false): void {
  if (!VIEWS.some((v) => v.id === id)) return;
  show(id);
  if (!fromHistory && history[pointer] !== id) {
    history.splice(pointer + 1);
    history.push(id);
    pointer = history.length - 1;
    browserMerken();
  }
  updateNavButtons();
  window.scrollTo(0, 0);
}

/** Moves through the history; through the browser's own history while both agree, so they stay in step. */
function gehe(schritt: -1 | 1): void {
  const ziel = pointer + schritt;
  if (ziel < 0 || ziel > history.length - 1) return;
  if (browserEintrag()?.qzwIdx === pointer) {
    window.history.go(schritt);
    return;
  }
  pointer = ziel;
  switchTab(history[pointer] ?? 'uebersicht', true);
}

export const navBack = (): void => gehe(-1);
export const navFwd = (): void => gehe(1);

/** The browser's back and forward buttons (and `gehe`) arrive here. */
export function installBrowserHistory(): void {
  window.addEventListener('popstate', () => {
    const e = browserEintrag();
    if (!e || !VIEWS.some((v) => v.id === e.qzwView)) return;
    if (history[e.qzwIdx] === e.qzwView) pointer = e.qzwIdx;
    switchTab(e.qzwView, true);
  });
}

/** Builds the tab bar and the view containers from VIEWS. */
export function buildTabsAndViews(): void {
  setMarkup(
    byId('tabs'),
    html`${VIEWS.filter((v) => v.tab).map(
      (v) =>
        html`<button type="button" class="tab" role="tab" data-action="tab" data-view="${v.id}">
          ${T('tab.' + v.id, v.id)}
        </button>`,
    )}`,
  );
  setMarkup(
    byId('views'),
    html`${VIEWS.map((v) => html`<section class="view" id="${'view-' + v.id}" hidden></section>`)}`,
  );
}
