// The frame of the page: zoom, menu, external links, clipboard, the shell's own actions,
// the keyboard rules and the mouse's back and forward buttons.
import { IS_HOST, hostOpenExternal } from './bridge';
import { T } from './texte';
import { toast } from './toast';
import { byId, setMarkup, setText } from './dom';
import { html, Markup } from './html';
import { action } from './dispatch';
import { installBrowserHistory, navBack, navFwd, switchTab } from './views';
import { cancelConfirm, confirmOpen } from './confirm';

// ---- zoom (device-bound) ----

const ZOOM_KEY = 'zephra_zoom';
const clampZoom = (z: number): number => Math.round(Math.min(2, Math.max(0.6, z)) * 10) / 10;

export function getZoom(): number {
  let raw: string | null = null;
  try {
    raw = localStorage.getItem(ZOOM_KEY);
  } catch {
    raw = null;
  }
  const z = raw === null || raw.trim() === '' ? NaN : Number(raw);
  return Number.isFinite(z) && z >= 0.6 && z <= 2 ? z : 1;
}

let onHeaderResize: () => void = () => undefined;
export function setHeaderMeasure(fn: () => void): void {
  onHeaderResize = fn;
}

export function applyZoom(z: number): void {
  (document.body.style as CSSStyleDeclaration & { zoom: string }).zoom = String(z);
  setText(byId('zoomLevel'), `${Math.round(z * 100)}%`);
  onHeaderResize();
}

export function setZoom(z: number): void {
  const v = clampZoom(z);
  try {
    localStorage.setItem(ZOOM_KEY, String(v));
  } catch {
    /* zoom stays for this session */
  }
  applyZoom(v);
}

// ---- menu ----

export interface MenuEntry {
  id: string;
  order: number;
  label: () => string;
  run?: () => void;
  /** Entries of different sections are separated by a line. */
  section: number;
  /** Hidden in read mode (the entry changes data). */
  mutating?: boolean;
  disabled?: () => boolean;
  /** Tooltip of the entry. */
  title?: () => string;
}
const menuEntries: MenuEntry[] = [];

/** Features add their menu entries; the menu keeps them in `order`. */
export function registerMenuEntry(entry: MenuEntry): void {
  menuEntries.push(entry);
  menuEntries.sort((a, b) => a.order - b.order);
}

/** An entry's tooltip, or none when it has no text. */
const entryTitle = (e: MenuEntry): string | null => {
  const t = e.title?.() ?? '';
  return t.trim() === '' ? null : t;
};

export function renderMenu(): void {
  setMarkup(
    byId('menuDrop'),
    html`${menuEntries.map(
      (e, i) =>
        html`${i > 0 && menuEntries[i - 1]?.section !== e.section ? html`<hr />` : ''}<button
            type="button"
            role="menuitem"
            class="menu-item${e.mutating ? ' lm-hide' : ''}"
            data-action="menu"
            data-menu="${e.id}"
            ${entryTitle(e) !== null ? html`title="${entryTitle(e)}"` : ''}
            ${e.disabled?.() ? html`disabled aria-disabled="true"` : ''}
          >
            ${e.label()}
          </button>`,
    )}`,
  );
}

export function toggleMenu(force?: boolean): void {
  const drop = byId('menuDrop');
  if (!drop) return;
  const open = force ?? drop.hidden;
  if (open) renderMenu();
  drop.hidden = !open;
  byId('btnMenu')?.setAttribute('aria-expanded', String(open));
}

// ---- external links and clipboard ----

/** Opens a URL with the system opener (host) or a new window without opener access. */
export function openExternal(url: string): void {
  const u = String(url ?? '').trim();
  if (!u) return;
  if (IS_HOST) {
    void hostOpenExternal(u);
    return;
  }
  window.open(u, '_blank', 'noopener,noreferrer');
}

function legacyCopy(text: string): boolean {
  const ta = document.createElement('textarea');
  ta.value = text;
  ta.setAttribute('readonly', '');
  ta.style.position = 'fixed';
  ta.style.opacity = '0';
  document.body.appendChild(ta);
  ta.select();
  let ok = false;
  try {
    ok = document.execCommand('copy');
  } catch {
    ok = false;
  }
  ta.remove();
  return ok;
}

export function copyText(text: string): void {
  const done = (): void => toast(T('copy.ok', 'Kopiert'));
  const fallback = (): void => (legacyCopy(text) ? done() : toast(T('copy.fail', 'Kopieren nicht möglich')));
  if (navigator.clipboard?.writeText) navigator.clipboard.writeText(text).then(done, fallback);
  else fallback();
}

// ---- header ----

/** "Client: {org}", or a dash when no organisation name is set. */
export function setClientName(org: string): void {
  const name = org.trim() || '–';
  setText(byId('hdrClient'), T('hdr.client', 'Mandant: {org}', { org: name }));
}

let measureQueued = false;
/** Keeps the CSS variable of the header height in sync (sticky elements below it use it). */
export function measureHeader(): void {
  if (measureQueued) return;
  measureQueued = true;
  requestAnimationFrame(() => {
    measureQueued = false;
    const h = byId('appHeader')?.getBoundingClientRect().height ?? 0;
    const tabs = byId('tabs')?.getBoundingClientRect().height ?? 0;
    document.documentElement.style.setProperty('--hdr-h', `${Math.round(h)}px`);
    document.documentElement.style.setProperty('--sticky-h', `${Math.round(h + tabs)}px`);
  });
}

// ---- the shell's own actions and input rules ----

export function installShellActions(): void {
  action('tab', (el) => switchTab(el.dataset['view'] ?? ''));
  action('nav-back', () => navBack());
  action('nav-fwd', () => navFwd());
  action('menu-toggle', (_el, ev) => {
    ev.stopPropagation();
    toggleMenu();
  });
  action('menu', (el) => {
    toggleMenu(false);
    const entry = menuEntries.find((e) => e.id === el.dataset['menu']);
    if (entry?.disabled?.()) return;
    entry?.run?.();
  });
  action('zoom-in', () => setZoom(getZoom() + 0.1));
  action('zoom-out', () => setZoom(getZoom() - 0.1));
  action('extlink', (el) => openExternal(el.dataset['url'] ?? ''));
  action('copy', (el) => copyText(el.dataset['copy'] ?? ''));
  action('burger', () => document.body.classList.toggle('sidebar-open'));
  action('backdrop', () => document.body.classList.remove('sidebar-open'));

  // A click outside the menu closes it.
  document.addEventListener('click', (ev) => {
    const drop = byId('menuDrop');
    if (!drop || drop.hidden) return;
    const t = ev.target as Element | null;
    if (t && (t.closest('#menuDrop') || t.closest('#btnMenu'))) return;
    toggleMenu(false);
  });

  // The mouse's fourth and fifth buttons act as back and forward anywhere in the page.
  const sideButtons = (ev: MouseEvent): void => {
    if (ev.button === 3 || ev.button === 4) ev.preventDefault();
  };
  window.addEventListener('mousedown', sideButtons);
  installBrowserHistory();
  window.addEventListener('mouseup', (ev) => {
    if (ev.button === 3) {
      ev.preventDefault();
      navBack();
    } else if (ev.button === 4) {
      ev.preventDefault();
      navFwd();
    }
  });

  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && confirmOpen()) {
      ev.preventDefault();
      cancelConfirm();
    }
  });

  window.addEventListener('resize', measureHeader);
  window.addEventListener('load', measureHeader);
}

/** Fills static markup texts from the language pack (data-t, data-t-title, data-t-placeholder). */
export function applyStaticTexts(root: ParentNode = document): void {
  root.querySelectorAll<HTMLElement>('[data-t]').forEach((el) => setText(el, T(el.dataset['t'] ?? '')));
  root.querySelectorAll<HTMLElement>('[data-t-title]').forEach((el) => (el.title = T(el.dataset['tTitle'] ?? '')));
  root
    .querySelectorAll<HTMLElement>('[data-t-aria]')
    .forEach((el) => el.setAttribute('aria-label', T(el.dataset['tAria'] ?? '')));
  root
    .querySelectorAll<HTMLInputElement>('[data-t-placeholder]')
    .forEach((el) => (el.placeholder = T(el.dataset['tPlaceholder'] ?? '')));
}

export type { Markup };
