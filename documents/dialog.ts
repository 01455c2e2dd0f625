// In-page dialogs of the documents feature: the large document dialog (view and editor) and a
// small text prompt. The platform's own prompt and confirm boxes are never used.
import { html, type Markup } from '../core/html';
import { setMarkup } from '../core/dom';
import { T } from '../core/texte';

let modal: HTMLElement | null = null;
let beforeClose: (() => void) | null = null;

/** Shows the document dialog with the given content; a running dialog is closed first. */
export function showDocModal(content: Markup, onBeforeClose: (() => void) | null): HTMLElement {
  closeDocModalFrame();
  const overlay = document.createElement('div');
  overlay.className = 'qz-modal-backdrop doc-modal-backdrop';
  overlay.id = 'docModal';
  setMarkup(overlay, html`<div class="doc-modal" role="dialog" aria-modal="true">${content}</div>`);
  overlay.addEventListener('mousedown', (ev) => {
    if (ev.target === overlay) overlay.dataset['downOnBackdrop'] = '1';
  });
  overlay.addEventListener('click', (ev) => {
    // Only a click that started and ended on the backdrop closes (not a text selection dragged out).
    if (ev.target === overlay && overlay.dataset['downOnBackdrop'] === '1') closeDocModalFrame();
    delete overlay.dataset['downOnBackdrop'];
  });
  document.body.appendChild(overlay);
  modal = overlay;
  beforeClose = onBeforeClose;
  return overlay;
}

export const docModalOpen = (): boolean => modal !== null;
export const docModalRoot = (): HTMLElement | null => modal;

/** Runs the close hook (the editor's silent save), then removes the dialog. */
export function closeDocModalFrame(): void {
  const hook = beforeClose;
  beforeClose = null;
  try {
    hook?.();
  } finally {
    modal?.remove();
    modal = null;
  }
}

export interface PromptOptions {
  title: string;
  label: string;
  value?: string;
  okText?: string;
}

let prompt: HTMLElement | null = null;

export const docPromptOpen = (): boolean => prompt !== null;

export function closeDocPrompt(): void {
  prompt?.remove();
  prompt = null;
}

/** Asks for one line of text; `onOk` receives the text as typed. Cancel, Escape and the backdrop do nothing. */
export function docPrompt(opts: PromptOptions, onOk: (value: string) => void, onCancel?: () => void): void {
  closeDocPrompt();
  const overlay = document.createElement('div');
  overlay.className = 'qz-modal-backdrop doc-prompt-backdrop';
  overlay.id = 'docPrompt';
  setMarkup(
    overlay,
    html`<form class="qz-modal doc-prompt" role="dialog" aria-modal="true" aria-labelledby="docPromptTitle">
      <h3 id="docPromptTitle">${opts.title}</h3>
      <label class="form-field full"
        ><span>${opts.label}</span><input type="text" name="wert" value="${opts.value ?? ''}" autocomplete="off"
      /></label>
      <div class="qz-modal-actions">
        <button type="button" class="btn" data-role="cancel">${T('doc.cancel')}</button>
        <button type="submit" class="btn btn-primary" data-role="ok">${opts.okText ?? T('doc.ok')}</button>
      </div>
    </form>`,
  );
  const input = overlay.querySelector<HTMLInputElement>('input[name="wert"]');
  const cancel = (): void => {
    closeDocPrompt();
    onCancel?.();
  };
  overlay.addEventListener('click', (ev) => {
    const t = ev.target as HTMLElement;
    if (t === overlay || t.closest('[data-role="cancel"]')) cancel();
  });
  overlay.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') {
      ev.preventDefault();
      ev.stopPropagation();
      cancel();
    }
  });
  overlay.querySelector('form')?.addEventListener('submit', (ev) => {
    ev.preventDefault();
    const value = input?.value ?? '';
    closeDocPrompt();
    onOk(value);
  });
  document.body.appendChild(overlay);
  prompt = overlay;
  input?.focus();
  input?.select();
}
