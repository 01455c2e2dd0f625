// Browser folder mode: the user connects a data folder through the platform's folder
// access; the handle is remembered in the indexed database "zephra_fsa".
import {
  DB_DATEI,
  DB_DATEI_ALT,
  FSA,
  IS_FSA,
  databaseLocation,
  flushSave,
  persistState,
  protectStore,
  updateStoreMode,
  writeDatabase,
} from './persist';
import { STORAGE_KEY, isUnreadableDocument, loadState } from './state';
import type { DbRead } from './bridge';
import { LESEMODUS, applyLesemodusUI } from './lesemodus';
import { setSaveIndicator } from './save-status';
import { T } from './texte';
import { toast } from './toast';
import { byId, setMarkup } from './dom';
import { html } from './html';

type Handle = NonNullable<(typeof FSA)['dirHandle']>;

let redrawAll: () => void = () => undefined;
/** The shell hands in its full redraw. */
export function setFsaRedraw(fn: () => void): void {
  redrawAll = fn;
}

function idb(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const req = indexedDB.open('zephra_fsa', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('h');
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error ?? new Error('indexedDB'));
  });
}

async function idbGet(): Promise<Handle | null> {
  const db = await idb();
  return new Promise((resolve) => {
    const req = db.transaction('h', 'readonly').objectStore('h').get('dir');
    req.onsuccess = () => resolve((req.result as Handle | undefined) ?? null);
    req.onerror = () => resolve(null);
  });
}

async function idbPut(h: Handle): Promise<void> {
  const db = await idb();
  await new Promise<void>((resolve) => {
    const tx = db.transaction('h', 'readwrite');
    tx.objectStore('h').put(h, 'dir');
    tx.oncomplete = () => resolve();
    tx.onerror = () => resolve();
  });
}

/** Reads one file of the folder; a file that is absent is told apart from one that cannot be read. */
async function readText(dir: Handle, name: string): Promise<DbRead> {
  try {
    const fh = await dir.getFileHandle(name);
    const text = await (await fh.getFile()).text();
    return text === '' ? { kind: 'missing' } : { kind: 'text', text };
  } catch (err) {
    if ((err as { name?: string } | null)?.name === 'NotFoundError') return { kind: 'missing' };
    const e = err as { name?: string; message?: string } | null;
    return { kind: 'unreadable', reason: [e?.name, e?.message].filter(Boolean).join(': ') || String(err) };
  }
}

/** Reads the folder's database file, moving a legacy file to the current name. */
export async function fsaReadData(dir: Handle | null = FSA.dirHandle): Promise<DbRead> {
  if (!dir) return { kind: 'missing' };
  const current = await readText(dir, DB_DATEI);
  if (current.kind !== 'missing') return current;
  const old = await readText(dir, DB_DATEI_ALT);
  if (old.kind !== 'text') return old;
  try {
    await writeDatabase({ text: old.text, target: { kind: 'folder', handle: dir } });
    try {
      await dir.removeEntry(DB_DATEI_ALT);
    } catch {
      /* the old file stays; harmless */
    }
  } catch {
    /* could not create the new file; the text is still used */
  }
  return old;
}

/**
 * The folder's file could not be read, or holds no readable document: the folder is not used,
 * the page stays read-only for this session and the file is never written.
 */
function protectFolder(reason: string): void {
  protectStore(reason);
  LESEMODUS.manual = true;
  applyLesemodusUI();
  setSaveIndicator('error', undefined, reason);
  const el = byId('folderBanner');
  if (!el) return;
  setMarkup(
    el,
    html`<span aria-hidden="true">⚠</span>
      <span id="protectedMsg"
        >${T(
          'fsa.unreadable',
          '{datei} konnte nicht gelesen werden ({grund}). Die Anwendung bleibt im Lesemodus und schreibt nichts in den Ordner.',
          { datei: databaseLocation('folder'), grund: reason },
        )}</span
      >
      <button type="button" class="btn btn-small" data-action="store-retry">
        ${T('boot.protected.retry', 'Erneut versuchen')}
      </button>`,
  );
  el.hidden = false;
}

/** Loads the folder's file into the state and redraws; false when it could not be read. */
async function hydrateFrom(dir: Handle): Promise<boolean> {
  const read = await fsaReadData(dir);
  if (read.kind === 'text' && isUnreadableDocument(read.text)) {
    protectFolder(T('fsa.notADocument', 'kein lesbares Dokument'));
    return false;
  }
  if (read.kind === 'unreadable') {
    protectFolder(read.reason);
    return false;
  }
  if (read.kind === 'text') {
    try {
      localStorage.setItem(STORAGE_KEY, read.text);
    } catch {
      /* the loader below reads the handed-over text instead */
    }
    loadState(read.text);
    redrawAll();
  }
  return true;
}

/** Loads the connected folder's file into the state and redraws; an empty folder loads nothing. */
export async function fsaHydrateAndRender(): Promise<void> {
  if (FSA.dirHandle) await hydrateFrom(FSA.dirHandle);
}

export function showFolderBanner(kind: 'connect' | 'reconnect' | null): void {
  const el = byId('folderBanner');
  if (!el) return;
  if (!kind) {
    el.hidden = true;
    return;
  }
  const ordner = html`<strong>${T('fsa.banner.ordner', 'Datenordner')}</strong>`;
  const datei = html`<strong>${DB_DATEI}</strong>`;
  const msg =
    kind === 'connect'
      ? T(
          'fsa.banner.connect',
          'Verbinden Sie einen {ordner}, damit die Daten in eine Datei {dateiname} geschrieben werden.',
        )
      : T('fsa.banner.reconnect', 'Bestätigen Sie den Zugriff auf den Datenordner erneut.');
  const parts = msg.split(/(\{ordner\}|\{dateiname\})/);
  setMarkup(
    el,
    html`<span aria-hidden="true">📁</span> <strong>${T('fsa.banner.prefix', 'Browser-Modus:')}</strong>
      ${parts.map((p) => (p === '{ordner}' ? ordner : p === '{dateiname}' ? datei : p))}
      <button type="button" class="btn btn-small" data-action="fsa-connect">
        ${T('fsa.banner.button', 'Datenordner verbinden')}
      </button>`,
  );
  el.hidden = false;
}

/** Connects a folder: read first, and only a folder whose file could be read (or has none) is written. */
async function useHandle(h: Handle): Promise<boolean> {
  flushSave(); // changes made so far go where they were made for
  FSA.active = false;
  FSA.dirHandle = h;
  if (!(await hydrateFrom(h))) {
    updateStoreMode();
    return false;
  }
  FSA.active = true;
  showFolderBanner(null);
  updateStoreMode();
  return true;
}

/** The user picks a folder (read-write). A cancelled chooser does nothing. */
export async function fsaConnect(): Promise<void> {
  if (!IS_FSA) {
    toast(T('fsa.onlyLocalhost', 'Nur im localhost- oder HTTPS-Modus verfügbar (Chrome/Edge)'));
    return;
  }
  let h: Handle;
  try {
    const picker = (window as unknown as { showDirectoryPicker(o: { mode: string }): Promise<Handle> })
      .showDirectoryPicker;
    h = await picker.call(window, { mode: 'readwrite' });
  } catch {
    return;
  }
  await idbPut(h).catch(() => undefined);
  if (!(await useHandle(h))) return;
  toast(T('fsa.connected', 'Datenordner verbunden – Speichern in lokale Datei aktiv'));
  persistState();
}

/** At start: reconnect a remembered folder when its permission is still granted. */
export async function fsaTryRestore(): Promise<void> {
  if (!IS_FSA) return;
  let h: Handle | null = null;
  try {
    h = await idbGet();
  } catch {
    h = null;
  }
  if (!h) {
    showFolderBanner('connect');
    return;
  }
  let granted = false;
  try {
    granted = (await h.queryPermission?.({ mode: 'readwrite' })) === 'granted';
  } catch {
    granted = false;
  }
  if (granted) await useHandle(h);
  else showFolderBanner('reconnect');
}
