// Start-up: boot() fetches the document (the host file wins over the cached copy),
// sets aside a document that cannot be read, runs the unlock gate and then init().
import { IS_HOST, bkpRunDaily, bkpStamp, getDataDir, hostInvoke, hostLoadDB } from './bridge';
import { APP_VERSION, STORAGE_KEY, isUnreadableDocument, loadState, state } from './state';

export { isUnreadableDocument };
import {
  IS_FSA,
  databaseLocation,
  openStore,
  protectStore,
  showSavedAtStart,
  storeProtection,
  updateStoreMode,
} from './persist';
import { fsaTryRestore, setFsaRedraw } from './fsa';
import { renderAllViews, switchTab, buildTabsAndViews } from './views';
import { applyStaticTexts, applyZoom, getZoom, installShellActions, measureHeader, setClientName } from './shell';
import { installGlobalSearch } from './search';
import { startDispatch } from './dispatch';
import { installCloseHandling } from './close';
import {
  LESEMODUS,
  LOCK,
  applyLesemodusUI,
  initLesemodusBeobachter,
  istLeseModus,
  lesemodusToggleUmschalten,
  setLesemodusRedraw,
} from './lesemodus';
import { action } from './dispatch';
import { fsaConnect } from './fsa';
import { uiConfirm } from './confirm';
import { T } from './texte';
import { byId, setMarkup, setText } from './dom';
import { html } from './html';
import { setSaveIndicator } from './save-status';
import { toast } from './toast';
import { installKeyboard } from './keyboard';
import { registerCoreMenu } from './menu-core';
import { installTestHooks } from './test-hooks';
import { installUndoAndAudit } from './undo-wiring';
import { auditPrimeOsUser } from './audit';

export const UNREADABLE_KEY = 'zephra_standalone_v1_unlesbar';

type Step = () => void;
const startSteps: Step[] = [];
/** Work for the end of init() (assistant availability, encryption offer, undo buttons …). */
export function registerStartStep(fn: Step): void {
  startSteps.push(fn);
}

/** The unlock gate of encrypted documents plugs in here; by default it continues at once. */
type Gate = (next: () => void) => void;
let unlockGate: Gate = (next) => next();
export function setUnlockGate(gate: Gate): void {
  unlockGate = gate;
}

/**
 * Keeps an unreadable stored document before anything can overwrite it: a copy in the
 * key-value store and, in the host, a copy in the backups folder. Returns the name shown to the user.
 */
export async function setAsideUnreadable(text: string): Promise<string> {
  let name = '';
  if (IS_HOST) {
    try {
      const report = JSON.parse(
        String(await hostInvoke('db_backup', { dir: getDataDir(), today: bkpStamp(), kind: 'unlesbar' })),
      ) as {
        file?: string;
      };
      name = report.file ?? '';
    } catch {
      name = '';
    }
  }
  try {
    localStorage.setItem(UNREADABLE_KEY, text);
    if (!name) name = UNREADABLE_KEY;
  } catch {
    /* the host copy (if any) remains */
  }
  return name;
}

/** Set when the stored document could not be read: where its copy was kept ('' = nowhere). */
let unreadable: { kept: string } | null = null;

/** Records the set-aside; when no copy could be made, read mode keeps every save away from the text. */
function noteUnreadable(kept: string): void {
  unreadable = { kept };
  if (!kept) LESEMODUS.manual = true;
}

function tellUnreadable(): void {
  if (!unreadable) return;
  const unreadableNotice = unreadable.kept;
  uiConfirm({
    title: T('boot.unreadable.title', 'Gespeicherte Daten nicht lesbar'),
    message: unreadableNotice
      ? T(
          'boot.unreadable.kept',
          'Die gespeicherten Daten konnten nicht gelesen werden. Sie wurden unverändert als „{name}“ aufbewahrt; die Anwendung startet ohne diese Daten.',
          { name: unreadableNotice },
        )
      : T(
          'boot.unreadable.lost',
          'Die gespeicherten Daten konnten nicht gelesen werden und es konnte keine Kopie angelegt werden. Bitte beenden Sie die Anwendung und sichern Sie die Datendatei, bevor Sie weiterarbeiten.',
        ),
    oneButton: true,
    confirmText: T('boot.unreadable.ok', 'Verstanden'),
  });
}

/**
 * The stored document exists but could not be read (no permission, not UTF-8, a shared folder out
 * of reach): the page stays read-only for this session and writes nothing, so the file stays as it
 * is. `file` names it, `reason` is what the storage said.
 */
export function protectUnreadableStore(file: string, reason: string): void {
  protectStore(reason);
  LESEMODUS.manual = true;
  protectedNotice = { file, reason };
}
let protectedNotice: { file: string; reason: string } | null = null;

function protectedMessage(n: { file: string; reason: string }): string {
  return T(
    'boot.protected.msg',
    '{datei} konnte nicht gelesen werden ({grund}). Die Anwendung bleibt im Lesemodus und schreibt nichts, damit die Datei unverändert bleibt. Zu sehen ist die zuletzt auf diesem Gerät zwischengespeicherte Kopie.',
    { datei: n.file, grund: n.reason },
  );
}

/** Banner and one question: the file, the reason, and "Try again" (a fresh start reads it again). */
function tellProtected(): void {
  const n = protectedNotice;
  if (!n) return;
  setSaveIndicator('error', undefined, n.reason);
  const el = byId('folderBanner');
  if (el) {
    setMarkup(
      el,
      html`<span aria-hidden="true">⚠</span> <span id="protectedMsg">${protectedMessage(n)}</span>
        <button type="button" class="btn btn-small" data-action="store-retry">
          ${T('boot.protected.retry', 'Erneut versuchen')}
        </button>`,
    );
    el.classList.add('banner-warn');
    el.hidden = false;
  }
  uiConfirm(
    {
      title: T('boot.protected.title', 'Datendatei nicht lesbar'),
      message: protectedMessage(n),
      confirmText: T('boot.protected.retry', 'Erneut versuchen'),
      cancelText: T('boot.protected.stay', 'Im Lesemodus bleiben'),
    },
    retryStart,
  );
}

/** Reads the stored document again by starting the page afresh (nothing is written on the way). */
function retryStart(): void {
  location.reload();
}

function redrawEverything(): void {
  renderAllViews();
  setClientName(String((state.settings.kunde as Record<string, unknown>)['organisation'] ?? ''));
}

/** The host file's text when the key-value store could not hold it (loaded from memory instead). */
let bootText: string | null = null;

export function init(): void {
  performance.mark('qzw-init-start');
  const outcome = loadState(bootText);
  bootText = null;
  // The stored document is in memory now (an encrypted one waits for its key): writes may begin.
  if (outcome !== 'encrypted') openStore();
  performance.measure('qzw-load', 'qzw-init-start');
  renderAllViews();
  setClientName(String((state.settings.kunde as Record<string, unknown>)['organisation'] ?? ''));
  performance.measure('qzw-init', 'qzw-init-start');
  showSavedAtStart();
  switchTab('uebersicht');
  setText(byId('hdrVersion'), 'v' + APP_VERSION);
  updateStoreMode();
  if (IS_FSA) void fsaTryRestore();
  // One question to the host for the account name: the lock owner and the audit user share it.
  void auditPrimeOsUser();
  measureHeader();
  applyZoom(getZoom());
  for (const step of startSteps) {
    try {
      step();
    } catch (err) {
      console.error('start step failed', err);
    }
  }
  initLesemodusBeobachter();
  applyLesemodusUI();
  tellUnreadable();
  tellProtected();
  document.documentElement.dataset['ready'] = '1';
}

/** Builds the frame once; features have registered their views and actions before. */
function buildShell(): void {
  buildTabsAndViews();
  registerCoreMenu();
  installUndoAndAudit();
  applyStaticTexts();
  startDispatch();
  installShellActions();
  installKeyboard();
  installGlobalSearch();
  installCloseHandling();
  installTestHooks();
  setFsaRedraw(redrawEverything);
  setLesemodusRedraw(redrawEverything);
  action('fsa-connect', () => void fsaConnect());
  action('store-retry', retryStart);
  action('modus-toggle', () => {
    const reason = storeProtection();
    if (reason !== null && istLeseModus()) {
      toast(
        T('boot.protected.toggle', 'Die Datendatei konnte nicht gelesen werden – die Anwendung bleibt im Lesemodus.'),
      );
      return;
    }
    lesemodusToggleUmschalten(!istLeseModus());
  });
}

export async function boot(): Promise<void> {
  buildShell();
  if (IS_HOST) {
    const read = await hostLoadDB();
    if (read.kind === 'unreadable') {
      protectUnreadableStore(databaseLocation(), read.reason);
    } else {
      if (read.kind === 'text') {
        const text = read.text;
        if (isUnreadableDocument(text)) noteUnreadable(await setAsideUnreadable(text));
        try {
          localStorage.setItem(STORAGE_KEY, text);
        } catch {
          // The store is full: the file still wins, loaded from memory.
          bootText = text;
        }
      }
      void bkpRunDaily();
    }
  } else {
    let cached: string | null = null;
    try {
      cached = localStorage.getItem(STORAGE_KEY);
    } catch {
      cached = null;
    }
    if (isUnreadableDocument(cached) && cached !== null) {
      let kept: string | null = null;
      try {
        kept = localStorage.getItem(UNREADABLE_KEY);
      } catch {
        kept = null;
      }
      noteUnreadable(kept === cached ? UNREADABLE_KEY : await setAsideUnreadable(cached));
    }
  }
  // Writes begin only once init() has the stored document in memory; a gate that never continues
  // (an encrypted document left locked) keeps every write away from it.
  unlockGate(init);
}
