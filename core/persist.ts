// Persistence: every change is written as the whole document, to the key-value store
// first (the loader reads from there) and then to the file of the storage mode.
import { IS_HOST, getDataDir, hostSaveDB } from './bridge';
import { STORAGE_KEY, state } from './state';
import { istLeseModus } from './lesemodus';
import { setSaveIndicator, updateHdrSaveStatus } from './save-status';
import { T } from './texte';
import { toast } from './toast';
import { byId, setText } from './dom';

export const DB_DATEI = 'QUORVEX-NIS2.json';
export const DB_DATEI_ALT = 'zephra-data.json';
export const APP_IDENTIFIER = 'app.quorvex.nis2';

interface DirHandle {
  name: string;
  getFileHandle(
    name: string,
    opts?: { create?: boolean },
  ): Promise<{
    getFile(): Promise<{ text(): Promise<string> }>;
    createWritable(): Promise<{ write(data: string): Promise<void>; close(): Promise<void> }>;
  }>;
  removeEntry(name: string): Promise<void>;
  queryPermission?(opts: { mode: 'readwrite' }): Promise<string>;
  requestPermission?(opts: { mode: 'readwrite' }): Promise<string>;
}

/** Folder mode state (browser only). */
export const FSA: { dirHandle: DirHandle | null; active: boolean } = { dirHandle: null, active: false };

function detectFsa(): boolean {
  if (IS_HOST || typeof window === 'undefined') return false;
  const secure =
    window.isSecureContext &&
    (location.protocol === 'https:' || ['localhost', '127.0.0.1', '[::1]'].includes(location.hostname));
  return secure && typeof (window as unknown as { showDirectoryPicker?: unknown }).showDirectoryPicker === 'function';
}
export const IS_FSA: boolean = detectFsa();

/** Encryption plugs in here; without it documents are stored as plain JSON. */
export interface EncryptionHook {
  active(): boolean;
  wrap(plain: string): Promise<string>;
}
let encryption: EncryptionHook | null = null;
export function setEncryptionHook(hook: EncryptionHook | null): void {
  encryption = hook;
}
export function encryptionActive(): boolean {
  return !!encryption && encryption.active();
}

export async function fsaWriteData(json: string): Promise<boolean> {
  const dir = FSA.dirHandle;
  if (!dir) return false;
  try {
    const fh = await dir.getFileHandle(DB_DATEI, { create: true });
    const w = await fh.createWritable();
    await w.write(json);
    await w.close();
    return true;
  } catch {
    return false;
  }
}

// Database writes go to the host one at a time. While one is in flight only the newest
// waiting text is kept, so an older document can never land on disk after a newer one.
let inFlight: Promise<void> | null = null;
let waitingText: string | null = null;
let hostWriteFailed = false;
let settledWaiters: (() => void)[] = [];

/** True when the newest database write handed to the host was rejected. */
export const lastHostWriteFailed = (): boolean => hostWriteFailed;

function queueHostWrite(text: string): void {
  waitingText = text;
  if (!inFlight) pumpHostWrites();
}

function pumpHostWrites(): void {
  const text = waitingText;
  waitingText = null;
  if (text === null) {
    inFlight = null;
    const waiters = settledWaiters;
    settledWaiters = [];
    waiters.forEach((w) => w());
    return;
  }
  inFlight = hostSaveDB(text).then(
    () => {
      hostWriteFailed = false;
    },
    () => {
      hostWriteFailed = true;
      setError();
    },
  );
  void inFlight.then(pumpHostWrites);
}

/** Settles when every database write handed to the host so far has been answered. */
export function hostWritesSettled(): Promise<void> {
  if (!inFlight && waitingText === null) return Promise.resolve();
  return new Promise((resolve) => settledWaiters.push(resolve));
}

function setError(): void {
  setSaveIndicator('error');
}

/** Raw store of a text (plain JSON or envelope) into the storage of the current mode. */
export function persistRaw(blob: string): boolean {
  if (istLeseModus()) return false;
  let kvFailed = false;
  try {
    localStorage.setItem(STORAGE_KEY, blob);
  } catch {
    kvFailed = true;
  }
  if (IS_HOST) {
    queueHostWrite(blob);
    return true;
  }
  if (FSA.active && FSA.dirHandle) {
    void fsaWriteData(blob).then((ok) => {
      if (!ok) setError();
    });
    return true;
  }
  if (kvFailed) {
    toast(T('save.failed', 'Speichern fehlgeschlagen (Speicher voll?)'));
    setError();
    return false;
  }
  return true;
}

let serialiseHook: (() => string) | null = null;
/** Lets a feature (the undo module) observe or replace serialisation; default is JSON.stringify(state). */
export function serialiseState(): string {
  return serialiseHook ? serialiseHook() : JSON.stringify(state);
}
export function setSerialiseHook(hook: (() => string) | null): void {
  serialiseHook = hook;
}

/** Serialises the state and stores it; returns whether the store was accepted. */
export function persistState(): boolean {
  if (istLeseModus()) return false;
  const text = serialiseState();
  if (encryption && encryption.active()) {
    const enc = encryption;
    enc.wrap(text).then(
      (env) => setSaveIndicator(persistRaw(env) ? 'saved' : 'error'),
      () => {
        toast(T('enc.failed', 'Verschlüsselung fehlgeschlagen'));
        setError();
      },
    );
    return true;
  }
  return persistRaw(text);
}

let saveCount = 0;
/** Number of saves since load (tests and benchmarks read it). */
export const saveStats = (): number => saveCount;

/** The central save after a discrete change. */
export function saveState(): void {
  saveCount += 1;
  setSaveIndicator('saving');
  const ok = persistState();
  if (encryption && encryption.active() && ok) return; // the wrap sets the final state
  setSaveIndicator(ok ? 'saved' : 'error');
}

let saveTimer: ReturnType<typeof setTimeout> | null = null;
let renderTimer: ReturnType<typeof setTimeout> | null = null;
let renderHook: (() => void) | null = null;

/** A burst of keystrokes gives one save, 400 ms after the last one. */
export function debounceSave(): void {
  if (saveTimer) clearTimeout(saveTimer);
  saveTimer = setTimeout(() => {
    saveTimer = null;
    saveState();
  }, 400);
}

/** Sets what `debounceRender` redraws besides saving (the requirement list). */
export function setDebounceRenderHook(hook: () => void): void {
  renderHook = hook;
}

export function debounceRender(): void {
  if (renderTimer) clearTimeout(renderTimer);
  renderTimer = setTimeout(() => {
    renderTimer = null;
    saveState();
    renderHook?.();
  }, 220);
}

/** True while a debounced save or render is waiting. */
export function savePending(): boolean {
  return saveTimer !== null || renderTimer !== null;
}

/** On unload: cancel pending timers and store at once. */
export function flushOnUnload(): void {
  if (saveTimer) clearTimeout(saveTimer);
  if (renderTimer) clearTimeout(renderTimer);
  saveTimer = null;
  renderTimer = null;
  persistState();
}

// ---- the storage line of the header ----

export type StorageMode = 'desktop' | 'folder' | 'folderPossible' | 'browser';

export function storageMode(): StorageMode {
  if (IS_HOST) return 'desktop';
  if (IS_FSA) return FSA.active ? 'folder' : 'folderPossible';
  return 'browser';
}

export function storageModeLabel(mode: StorageMode = storageMode()): string {
  switch (mode) {
    case 'desktop':
      return T('store.mode.desktop', 'lokale Datei (Desktop)');
    case 'folder':
      return T('store.mode.folder', 'lokale Datei (Ordner)');
    case 'folderPossible':
      return T('store.mode.folderPossible', 'Browser (Ordner möglich)');
    default:
      return T('store.mode.browser', 'Browser');
  }
}

/** The concrete place named by the storage line's tooltip. */
export function saveLocationTip(mode: StorageMode = storageMode(), dir: string = getDataDir()): string {
  if (mode === 'desktop') {
    if (dir.trim() !== '') {
      const base = dir.replace(/[\\/]+$/, '');
      const sep = dir.includes('/') ? '/' : '\\';
      return T('store.tip.shared', 'Gespeichert in: {pfad} (Desktop-App, gemeinsamer Datenordner).', {
        pfad: base + sep + DB_DATEI,
      });
    }
    return T('store.tip.appdata', 'Gespeichert in: {pfad} (Desktop-App, App-Datenordner).', {
      pfad: defaultDataPath(),
    });
  }
  if (mode === 'folder') {
    const name = FSA.dirHandle?.name || T('store.tip.folderFallback', 'verbundener Ordner');
    return T('store.tip.folder', 'Gespeichert in: {pfad} (verbundener Datenordner im Browser).', {
      pfad: name + '\\' + DB_DATEI,
    });
  }
  return T(
    'store.tip.browser',
    'Lokaler Browser-Speicher (localStorage) auf diesem Gerät – keine sichtbare Datei. Tipp: „Alles exportieren“ erzeugt eine Sicherungsdatei.',
  );
}

/** The default data folder as the user finds it on this platform. */
function defaultDataPath(): string {
  const platform = typeof navigator !== 'undefined' ? navigator.platform || navigator.userAgent : '';
  if (/win/i.test(platform) && !/darwin|mac/i.test(platform)) return '%APPDATA%\\' + APP_IDENTIFIER + '\\' + DB_DATEI;
  return '~/.local/share/' + APP_IDENTIFIER + '/' + DB_DATEI;
}

export function updateSaveLocationTip(): void {
  const el = byId('hdrStoreMode');
  if (el) el.title = saveLocationTip();
}

export function updateStoreMode(): void {
  let line = T('store.line', '· Speicher: {modus}', { modus: storageModeLabel() });
  if (encryptionActive()) line += T('store.encrypted', ' · 🔒 verschlüsselt');
  setText(byId('hdrStoreMode'), line);
  updateSaveLocationTip();
}

/** The header at start: saved, without a time. */
export function showSavedAtStart(): void {
  updateHdrSaveStatus('saved', '');
}
