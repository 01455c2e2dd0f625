// Read mode: the one question every changing handler asks first. The shared-folder
// lock sets `LOCK.readOnly`; the workstation's own choice sets `LESEMODUS.manual`.
import { T } from './texte';
import { toast } from './toast';

export const LESEMODUS = { manual: false };

export const LOCK = {
  heartbeatMs: 30000,
  staleMs: 120000,
  clientId: Date.now().toString(36) + Math.random().toString(36).slice(2, 8).padEnd(6, '0'),
  since: 0,
  timer: null as ReturnType<typeof setInterval> | null,
  held: false,
  readOnly: false,
  ownerName: '',
  _osUser: '',
};

export function istLeseModus(): boolean {
  return LESEMODUS.manual || LOCK.readOnly;
}

/** Guard at the start of every changing handler: true means "stop, read mode is on". */
export function lesemodusWache(): boolean {
  if (!istLeseModus()) return false;
  toast(T('lesemodus.blockiert', 'Lesemodus aktiv – Änderung nicht möglich'));
  return true;
}

/** Editable elements carry data-lm-lock; in read mode they are disabled and dimmed. */
function lockGuardedElements(root: ParentNode = document): void {
  root.querySelectorAll<HTMLElement>('[data-lm-lock]').forEach((el) => {
    if ('disabled' in el && !(el as HTMLInputElement).disabled) (el as HTMLInputElement).disabled = true;
    if (el.isContentEditable || el.getAttribute('contenteditable') === 'true')
      el.setAttribute('contenteditable', 'false');
  });
}

let observer: MutationObserver | null = null;

/** Re-applies read mode to freshly rendered views while it is on. */
export function initLesemodusBeobachter(): void {
  if (observer || typeof MutationObserver === 'undefined') return;
  observer = new MutationObserver(() => {
    if (istLeseModus()) lockGuardedElements();
  });
  observer.observe(document.body, { childList: true, subtree: true });
}

let fullRedraw: () => void = () => undefined;
/** The shell hands in its full redraw (leaving read mode rebuilds every view editable). */
export function setLesemodusRedraw(fn: () => void): void {
  fullRedraw = fn;
}
export function lesemodusVollRender(): void {
  fullRedraw();
}

/** The header switch and the data-management checkbox: to Viewer or back to Editor. */
export function lesemodusToggleUmschalten(viewer: boolean): void {
  if (viewer) {
    LESEMODUS.manual = true;
    releaseHook();
    applyLesemodusUI();
    return;
  }
  LESEMODUS.manual = false;
  if (!LOCK.readOnly) lesemodusVollRender();
  applyLesemodusUI();
}

let releaseHook: () => void = () => undefined;
/** The shared-folder lock releases itself when the workstation becomes a Viewer. */
export function setLesemodusRelease(fn: () => void): void {
  releaseHook = fn;
}

/** What the Editor/Viewer button shows now and what a click on it does. */
function modusTip(): string {
  if (LOCK.readOnly)
    return T('modus.tip.gesperrt', 'Betrachter: Ein anderer Arbeitsplatz bearbeitet die Daten; Sie können nur lesen.');
  return LESEMODUS.manual
    ? T(
        'modus.tip.viewer',
        'Betrachter: Sie lesen nur, Änderungen sind gesperrt. Klick: wieder bearbeiten (Bearbeiter).',
      )
    : T('modus.tip.editor', 'Bearbeiter: Sie können Daten ändern. Klick: nur noch lesen (Betrachter).');
}

/** Marks the page for the read-mode styles (hidden and dimmed elements). */
export function applyLesemodusUI(): void {
  document.body.classList.toggle('lesemodus', istLeseModus());
  if (istLeseModus()) lockGuardedElements();
  const btn = document.getElementById('btnModus');
  if (btn) {
    const text = istLeseModus() ? T('modus.viewer', 'Betrachter') : T('modus.editor', 'Bearbeiter');
    if (btn.textContent !== text) btn.textContent = text;
    const pressed = String(istLeseModus());
    if (btn.getAttribute('aria-pressed') !== pressed) btn.setAttribute('aria-pressed', pressed);
    const tip = modusTip();
    if (btn.title !== tip) btn.title = tip;
  }
}
