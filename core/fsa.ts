// Browser folder mode: the user connects a data folder through the platform's folder
// access; the handle is remembered in the indexed database "zephra_fsa".
import { DB_DATEI, DB_DATEI_ALT, FSA, IS_FSA, persistState, updateStoreMode } from './persist';
import { STORAGE_KEY, loadState } from './state';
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

async function readText(dir: Handle, name: string): Promise<string | null> {
  try {
    const fh = await dir.getFileHandle(name);
    return await (await fh.getFile()).text();
  } catch {
    return null;
  }
}

/** Reads the folder's database file, moving a legacy file to the current name. */
export async function fsaReadData(): Promise<string | null> {
  const dir = FSA.dirHandle;
  if (!dir) return null;
  const text = await readText(dir, DB_DATEI);
  if (text !== null) return text;
  const old = await readText(dir, DB_DATEI_ALT);
  if (old === null) return null;
  try {
    const fh = await dir.getFileHandle(DB_DATEI, { create: true });
    const w = await fh.createWritable();
    await w.write(old);
    await w.close();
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

/** Loads the folder's file into the state and redraws; an empty folder loads nothing. */
export async function fsaHydrateAndRender(): Promise<void> {
  const text = await fsaReadData();
  if (text === null) return;
  try {
    localStorage.setItem(STORAGE_KEY, text);
  } catch {
    /* the loader below reads the handed-over text instead */
  }
  loadState(text);
  redrawAll();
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

async function useHandle(h: Handle): Promise<void> {
  FSA.dirHandle = h;
  FSA.active = true;
  await fsaHydrateAndRender();
  showFolderBanner(null);
  updateStoreMode();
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
  await useHandle(h);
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
