// Closing: in the browser the unload handler stores at once. In the desktop host the
// page holds the window's close until every database write has reached the file, so
// that closing right after typing never loses the last change.
import { IS_HOST, hostInvoke, hostOn } from './bridge';
import { flushOnUnload, hostWritesSettled, lastHostWriteFailed } from './persist';
import { uiConfirm } from './confirm';
import { T } from './texte';

const releaseHooks: (() => void)[] = [];
/** Work to do right before the page goes away (release the shared-folder lock …). */
export function onPageClose(fn: () => void): void {
  releaseHooks.push(fn);
}

function runReleaseHooks(): void {
  for (const fn of releaseHooks) {
    try {
      fn();
    } catch {
      /* closing goes on */
    }
  }
}

const WRITE_WAIT_MS = 8000;

async function closeRequested(): Promise<void> {
  flushOnUnload();
  await Promise.race([hostWritesSettled(), new Promise((r) => setTimeout(r, WRITE_WAIT_MS))]);
  const quit = (): void => {
    runReleaseHooks();
    void hostInvoke('app_beenden').catch(() => undefined);
  };
  if (lastHostWriteFailed()) {
    uiConfirm(
      {
        title: T('close.unsaved.title', 'Änderungen nicht gespeichert'),
        message: T(
          'close.unsaved.msg',
          'Die letzten Änderungen konnten nicht in die Datendatei geschrieben werden. Trotzdem beenden?',
        ),
        danger: true,
        confirmText: T('close.unsaved.confirm', 'Ohne Speichern beenden'),
      },
      quit,
    );
    return;
  }
  quit();
}

export function installCloseHandling(): void {
  window.addEventListener('pagehide', () => {
    flushOnUnload();
    runReleaseHooks();
  });
  if (!IS_HOST) return;
  hostOn('qzw-close-requested', () => void closeRequested());
  void hostInvoke('close_guard', { aktiv: true }).catch(() => undefined);
}
