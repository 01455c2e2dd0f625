// Closing. Every feature with a timer of its own hands its pending work over first (`onPageClose`),
// then the document is written. In the browser the unload handler does this at once. In the desktop
// host the page holds the window's close until the newest text has reached the file: a slow write
// makes it ask (wait longer or close anyway, saying what would be lost), a failed write makes it
// ask too and offers a copy. Before the stored document has been loaded nothing can be lost and
// nothing is written: the program simply ends.
import { IS_HOST, hostInvoke, hostOn } from './bridge';
import {
  DB_DATEI,
  flushOnUnload,
  lastSaveTime,
  lastWriteFailure,
  serialiseState,
  storeIsOpen,
  writeCache,
  writesSettled,
} from './persist';
import { cancelConfirm, uiConfirm } from './confirm';
import { downloadFile } from './download';
import { action } from './dispatch';
import { html } from './html';
import { T } from './texte';

const closeHooks: (() => void)[] = [];
const releaseHooks: (() => void)[] = [];

/**
 * Work that must be done before the document is written at close: every feature with a timer of
 * its own (a debounced save, an editor's auto-save) flushes it here.
 */
export function onPageClose(fn: () => void): void {
  closeHooks.push(fn);
}

/** Work for the very end, after the last write was answered (release the shared-folder lock …). */
export function onPageRelease(fn: () => void): void {
  releaseHooks.push(fn);
}

let released = false;
function release(): void {
  if (released) return;
  released = true;
  runAll(releaseHooks);
}

function runAll(hooks: (() => void)[]): void {
  for (const fn of hooks) {
    try {
      fn();
    } catch {
      /* closing goes on */
    }
  }
}

/** Every pending change is handed to the storage: feature timers first, then the document. */
export function flushForClose(): void {
  runAll(closeHooks);
  flushOnUnload();
}

/** How long the close waits for the file before it asks. */
export const WRITE_WAIT_MS = 8000;

const hhmmss = (d: Date): string =>
  [d.getHours(), d.getMinutes(), d.getSeconds()].map((n) => String(n).padStart(2, '0')).join(':');

/** What closing now would lose, in words. */
function whatIsLost(): string {
  const since = lastSaveTime();
  return since
    ? T('close.lost.since', 'Die Änderungen seit {zeit} gehen verloren.', { zeit: hhmmss(since) })
    : T('close.lost.all', 'Alle Änderungen dieser Sitzung gehen verloren.');
}

/** Waits for the last write; on time-out asks. Resolves true when closing may go on. */
async function waitForWrites(): Promise<boolean> {
  for (;;) {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const settled = await Promise.race([
      writesSettled().then(() => true),
      new Promise<boolean>((r) => (timer = setTimeout(() => r(false), WRITE_WAIT_MS))),
    ]);
    clearTimeout(timer);
    if (settled) return true;
    const choice = await new Promise<'wait' | 'close'>((answer) => {
      let open = true;
      const resolve = (c: 'wait' | 'close'): void => {
        open = false;
        answer(c);
      };
      // The question goes away by itself when the write is answered meanwhile.
      void writesSettled().then(() => {
        if (open) cancelConfirm();
      });
      uiConfirm(
        {
          title: T('close.slow.title', 'Speichern dauert noch'),
          message:
            T('close.slow.msg', 'Die letzten Änderungen sind noch nicht in {datei} angekommen.', { datei: DB_DATEI }) +
            ' ' +
            whatIsLost(),
          danger: true,
          confirmText: T('close.slow.close', 'Trotzdem beenden'),
          cancelText: T('close.slow.wait', 'Weiter warten'),
          onCancel: () => resolve('wait'),
        },
        () => resolve('close'),
      );
    });
    if (choice === 'close') return false;
  }
}

/** Offers the document as a file through the one output path (the host's save dialog). */
export function saveCopy(): void {
  const now = new Date();
  const stamp = now.toISOString().slice(0, 19).replace(/[T:]/g, '-');
  downloadFile(`QUORVEX-NIS2-Kopie-${stamp}.json`, serialiseState(), 'application/json');
}

function askAfterFailedWrite(reason: string, quit: () => void, stay: () => void): void {
  uiConfirm(
    {
      title: T('close.unsaved.title', 'Änderungen nicht gespeichert'),
      html: true,
      message: html`<p>
          ${T('close.unsaved.reason', 'Die letzten Änderungen konnten nicht geschrieben werden: {grund}', {
            grund: reason,
          })}
        </p>
        <p>${T('close.unsaved.notOnDisk', 'Sie sind nicht auf dem Datenträger.')} ${whatIsLost()}</p>
        <p>
          <button type="button" class="btn" data-action="close-save-copy">
            ${T('close.unsaved.copy', 'Kopie speichern…')}
          </button>
        </p>`.text,
      danger: true,
      confirmText: T('close.unsaved.confirm', 'Ohne Speichern beenden'),
      cancelText: T('close.unsaved.stay', 'Nicht beenden'),
      onCancel: stay,
    },
    quit,
  );
}

let closing = false;

async function closeRequested(): Promise<void> {
  if (closing) return;
  closing = true;
  const quit = (): void => {
    release();
    void hostInvoke('app_beenden').catch(() => {
      closing = false;
    });
  };
  if (!storeIsOpen()) {
    // Start-up has not loaded the stored document: there is nothing to write, and writing would
    // only put an empty document over it.
    void hostInvoke('app_beenden').catch(() => {
      closing = false;
    });
    return;
  }
  flushForClose();
  if (!(await waitForWrites())) {
    writeCache();
    quit();
    return;
  }
  writeCache();
  const failure = lastWriteFailure();
  if (failure !== null) {
    askAfterFailedWrite(failure, quit, () => {
      closing = false;
    });
    return;
  }
  quit();
}

export function installCloseHandling(): void {
  action('close-save-copy', () => saveCopy());
  window.addEventListener('pagehide', () => {
    if (!storeIsOpen()) return;
    flushForClose();
    release();
  });
  // A page that is hidden may be discarded without any further event: what is pending is written now.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && storeIsOpen()) flushForClose();
  });
  if (!IS_HOST) {
    // A folder write that failed cannot be waited for or asked about in the unload handler: let the
    // browser ask whether to leave.
    window.addEventListener('beforeunload', (ev) => {
      if (storeIsOpen() && lastWriteFailure() !== null) ev.preventDefault();
    });
    return;
  }
  hostOn('qzw-close-requested', () => void closeRequested());
  void hostInvoke('close_guard', { aktiv: true }).catch(() => undefined);
}
