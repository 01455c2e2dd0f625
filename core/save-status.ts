// The save indicator and the save status / storage line of the header.
import { T } from './texte';
import { byId, setText } from './dom';

export type SaveMode = 'saving' | 'saved' | 'error';

let hideTimer: ReturnType<typeof setTimeout> | null = null;

const hhmmss = (d: Date): string =>
  [d.getHours(), d.getMinutes(), d.getSeconds()].map((n) => String(n).padStart(2, '0')).join(':');

/** `reason`: why the last write failed, as the storage said it (shown instead of the guess "storage full?"). */
export function updateHdrSaveStatus(mode: SaveMode, zeit?: string, reason?: string): void {
  const dot = byId('hdrSaveDot');
  if (dot) dot.dataset['state'] = mode;
  const text =
    mode === 'saving'
      ? T('save.hdr.saving', 'Speichere lokal…')
      : mode === 'saved'
        ? T('save.hdr.saved', 'Lokal gespeichert')
        : reason
          ? T('save.hdr.errorReason', 'Nicht gespeichert: {grund}', { grund: reason })
          : T('save.hdr.error', 'Nicht gespeichert (Speicher voll?)');
  const el = byId('hdrSaveText');
  setText(el, text);
  if (el) el.title = mode === 'error' && reason ? reason : '';
  if (mode === 'saved' && zeit !== undefined) {
    setText(byId('hdrSaveTime'), zeit ? T('save.hdr.time', '· zuletzt gespeichert {zeit}', { zeit }) : '');
  }
}

export function setSaveIndicator(mode: SaveMode, now: Date = new Date(), reason?: string): void {
  const el = byId('saveIndicator');
  if (hideTimer) {
    clearTimeout(hideTimer);
    hideTimer = null;
  }
  const zeit = hhmmss(now);
  if (el) {
    el.dataset['state'] = mode;
    el.hidden = false;
    setText(
      el,
      mode === 'saving'
        ? T('save.ind.saving', 'Speichere…')
        : mode === 'saved'
          ? T('save.ind.saved', 'Gespeichert ✓ {zeit}', { zeit })
          : T('save.ind.error', 'Nicht gespeichert'),
    );
    if (mode === 'saved') {
      hideTimer = setTimeout(() => {
        el.hidden = true;
        hideTimer = null;
      }, 3200);
    }
  }
  if (el) el.title = mode === 'error' && reason ? reason : '';
  updateHdrSaveStatus(mode, mode === 'saved' ? zeit : undefined, reason);
}
