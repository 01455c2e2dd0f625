// The modal confirmation dialog. The platform's own confirm boxes are never used.
import { html } from './html';
import { setMarkup } from './dom';
import { T } from './texte';
import { textWithBreaks, Markup } from './html';

export interface ConfirmOptions {
  title?: string;
  message?: string;
  html?: boolean;
  confirmText?: string;
  cancelText?: string;
  danger?: boolean;
  oneButton?: boolean;
  onCancel?: () => void;
  step2?: ConfirmOptions;
  /** A second way to go on (between cancel and confirm): its own button and action; it closes the dialog. */
  alternative?: { text: string; run: () => void };
}

let current: HTMLElement | null = null;
let cancelCurrent: (() => void) | null = null;

function close(): void {
  current?.remove();
  current = null;
  cancelCurrent = null;
}

/** Cancels the open dialog, as Escape does. */
export function cancelConfirm(): void {
  cancelCurrent?.();
}

/** Shows the dialog; `onConfirm` runs after the last stage is confirmed. */
export function uiConfirm(opts: ConfirmOptions, onConfirm?: () => void): void {
  close();
  const overlay = document.createElement('div');
  overlay.className = 'qz-modal-backdrop';
  overlay.id = 'uiConfirm';
  const title = opts.title ?? T('confirm.title', 'Bestätigung');
  const confirmText =
    opts.confirmText ?? (opts.danger ? T('confirm.yes', 'Ja, fortfahren') : T('confirm.ok', 'Bestätigen'));
  const cancelText = opts.cancelText ?? T('confirm.cancel', 'Abbrechen');
  const message = opts.html ? Markup.fromTrusted(opts.message ?? '') : textWithBreaks(opts.message ?? '');
  setMarkup(
    overlay,
    html`<div
      class="qz-modal${opts.danger ? ' danger' : ''}"
      role="dialog"
      aria-modal="true"
      aria-labelledby="uiConfirmTitle"
    >
      <h3 id="uiConfirmTitle">${title}</h3>
      <div class="qz-modal-msg">${message}</div>
      <div class="qz-modal-actions">
        ${opts.oneButton ? '' : html`<button type="button" class="btn" data-role="cancel">${cancelText}</button>`}
        ${
          opts.alternative
            ? html`<button type="button" class="btn btn-primary" data-role="alternative">
                ${opts.alternative.text}
              </button>`
            : ''
        }
        <button type="button" class="btn ${opts.danger ? 'btn-danger' : 'btn-primary'}" data-role="confirm">
          ${confirmText}
        </button>
      </div>
    </div>`,
  );
  const cancel = (): void => {
    close();
    try {
      opts.onCancel?.();
    } catch {
      /* an exception inside a callback is swallowed after the dialog closed */
    }
  };
  const confirm = (): void => {
    close();
    if (opts.step2) {
      uiConfirm(opts.step2, onConfirm);
      return;
    }
    try {
      onConfirm?.();
    } catch {
      /* swallowed after the dialog closed */
    }
  };
  overlay.addEventListener('click', (ev) => {
    const t = ev.target as HTMLElement;
    if (t === overlay) cancel();
    else if (t.closest('[data-role="cancel"]')) cancel();
    else if (t.closest('[data-role="confirm"]')) confirm();
    else if (t.closest('[data-role="alternative"]')) {
      close();
      try {
        opts.alternative?.run();
      } catch {
        /* swallowed after the dialog closed */
      }
    }
  });
  overlay.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') {
      ev.preventDefault();
      ev.stopPropagation();
      cancel();
    } else if (ev.key === 'Enter') {
      // Enter never decides by itself (focus may rest on either button).
      ev.preventDefault();
      ev.stopPropagation();
    }
  });
  document.body.appendChild(overlay);
  current = overlay;
  cancelCurrent = cancel;
  const focusTarget = overlay.querySelector<HTMLElement>(
    opts.oneButton ? '[data-role="confirm"]' : '[data-role="cancel"]',
  );
  focusTarget?.focus();
}

export function confirmOpen(): boolean {
  return current !== null;
}
