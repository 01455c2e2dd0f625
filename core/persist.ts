// Persistence: every change is written as the whole document. A change only marks the document
// unsaved; the write follows within SAVE_DELAY_MS, coalesced with every other change of that
// window, so no click waits for serialising and writing megabytes. Nothing is written before the
// stored document has been loaded, nor while it is protected (it could not be read). In the
// desktop host and in folder mode the file is the truth: its writes go out one at a time, the
// newest waiting text wins, and the key-value copy is only a cache written when idle and on close.
// In the plain browser the key-value store is the storage and is written with every save.
import { IS_HOST, beforeDataDirChange, errorText, getDataDir, hostSaveDB } from './bridge';
import { STORAGE_KEY, state } from './state';
import { istLeseModus } from './lesemodus';
import { setSaveIndicator, updateHdrSaveStatus } from './save-status';
import { T } from './texte';
import { toast } from './toast';
import { byId, setText } from './dom';

export const DB_DATEI = 'QUORVEX-NIS2.json';
export const DB_DATEI_ALT = 'zephra-data.json';
export const APP_IDENTIFIER = 'app.quorvex.nis2';

/** A change is written at most this long after it was made (changes in between join the write). */
export const SAVE_DELAY_MS = 200;
/** Typed text is written once the typing pauses this long. */
export const TYPING_DELAY_MS = 400;
/** The host's key-value cache copy is refreshed this long after the last write at the latest. */
const CACHE_DELAY_MS = 2000;

interface WritableFile {
  write(data: string): Promise<void>;
  close(): Promise<void>;
}
interface DirHandle {
  name: string;
  getFileHandle(
    name: string,
    opts?: { create?: boolean },
  ): Promise<{
    getFile(): Promise<{ text(): Promise<string> }>;
    createWritable(): Promise<WritableFile>;
  }>;
  removeEntry(name: string): Promise<void>;
  queryPermission?(opts: { mode: 'readwrite' }): Promise<string>;
  requestPermission?(opts: { mode: 'readwrite' }): Promise<string>;
}

/** Folder mode state (browser only). `active` only once the folder's file has been read. */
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

// ---- the gate: no write before the stored document is loaded, none while it is protected ----

let storeOpen = false;
let protection: string | null = null;

/**
 * Start-up has loaded the stored document (or deliberately set it aside): writes may begin. What
 * loading itself changed (data migrations, cleaning) is written now.
 */
export function openStore(): void {
  storeOpen = true;
  if (dirty) writeNow();
}
export const storeIsOpen = (): boolean => storeOpen;

/** The stored document could not be read: nothing is written for the rest of this page session. */
export function protectStore(reason: string): void {
  protection = reason;
}
export const storeProtection = (): string | null => protection;

function writesAllowed(): boolean {
  return storeOpen && protection === null && !istLeseModus();
}

/** A refused save says so, except during start-up, where nothing has been loaded to save yet. */
function refused(): false {
  if (storeOpen) setSaveIndicator('error', undefined, protection ?? undefined);
  return false;
}

// ---- the write queue: one database write at a time, newest text wins ----

export type Target = { kind: 'host'; dir: string } | { kind: 'folder'; handle: DirHandle };
export interface WriteJob {
  text: string;
  target: Target;
}

const sameTarget = (a: Target, b: Target): boolean =>
  a.kind === 'host' ? b.kind === 'host' && a.dir === b.dir : b.kind === 'folder' && a.handle === b.handle;

/** Writes `text` as the whole content of the folder's database file. */
export async function fsaWriteData(json: string, dir: DirHandle | null = FSA.dirHandle): Promise<boolean> {
  if (!dir) return false;
  try {
    await writeFolderFile(dir, json);
    return true;
  } catch {
    return false;
  }
}

async function writeFolderFile(dir: DirHandle, text: string): Promise<void> {
  const fh = await dir.getFileHandle(DB_DATEI, { create: true });
  const w = await fh.createWritable();
  await w.write(text);
  await w.close();
}

/**
 * The one place every database write passes, in the host and in folder mode. Rejects with the
 * reason when the write did not reach the file.
 */
export async function writeDatabase(job: WriteJob): Promise<void> {
  if (job.target.kind === 'host') await hostSaveDB(job.text, job.target.dir);
  else await writeFolderFile(job.target.handle, job.text);
}

let inFlight = false;
const waiting: WriteJob[] = [];
let lastFailure: string | null = null;
let lastSavedAt: Date | null = null;
let settledWaiters: (() => void)[] = [];

/** The reason of the newest answered database write when it failed, else null. */
export const lastWriteFailure = (): string | null => lastFailure;
/** When the last write reached the storage (null: not in this session). */
export const lastSaveTime = (): Date | null => lastSavedAt;

function queueWrite(job: WriteJob): void {
  const last = waiting[waiting.length - 1];
  // A newer text for the same file replaces the waiting one; a write for another folder keeps its place.
  if (last && sameTarget(last.target, job.target)) waiting[waiting.length - 1] = job;
  else waiting.push(job);
  if (!inFlight) pumpWrites();
}

function pumpWrites(): void {
  const job = waiting.shift();
  if (!job) {
    inFlight = false;
    answered();
    return;
  }
  inFlight = true;
  writeDatabase(job).then(
    () => {
      lastFailure = null;
      lastSavedAt = new Date();
      pumpWrites();
    },
    (err: unknown) => {
      lastFailure = errorText(err) || T('save.failedUnknown', 'Schreiben abgelehnt');
      pumpWrites();
    },
  );
}

let wrapsPending = 0;
const idle = (): boolean => !inFlight && waiting.length === 0 && wrapsPending === 0;

/** Every write has been answered: the indicator tells the outcome unless a newer change waits. */
function answered(): void {
  if (!idle()) return;
  if (!dirty) {
    if (lastFailure !== null) setSaveIndicator('error', undefined, lastFailure);
    else setSaveIndicator('saved');
  }
  const waiters = settledWaiters;
  settledWaiters = [];
  waiters.forEach((w) => w());
}

/** Settles when every database write handed out so far has been answered (it does not flush). */
export function writesSettled(): Promise<void> {
  if (idle()) return Promise.resolve();
  return new Promise((resolve) => settledWaiters.push(resolve));
}

// ---- the host's key-value cache copy ----

let cacheText: string | null = null;
let cacheTimer: ReturnType<typeof setTimeout> | null = null;

function scheduleCacheWrite(): void {
  if (cacheTimer) return;
  cacheTimer = setTimeout(() => {
    cacheTimer = null;
    const w = window as unknown as { requestIdleCallback?: (cb: () => void, o: { timeout: number }) => number };
    if (w.requestIdleCallback) w.requestIdleCallback(writeCache, { timeout: CACHE_DELAY_MS });
    else writeCache();
  }, CACHE_DELAY_MS);
}

/** Writes the newest text into the key-value cache (host: when idle and on close). */
export function writeCache(): void {
  if (cacheTimer) clearTimeout(cacheTimer);
  cacheTimer = null;
  if (cacheText === null) return;
  try {
    localStorage.setItem(STORAGE_KEY, cacheText);
  } catch {
    /* only a cache: the file is the truth at start */
  }
  cacheText = null;
}

function setError(reason?: string): void {
  setSaveIndicator('error', undefined, reason);
}

/** Raw store of a text (plain JSON or envelope) into the storage of the current mode. */
export function persistRaw(blob: string): boolean {
  if (!writesAllowed()) return false;
  if (IS_HOST) {
    cacheText = blob;
    scheduleCacheWrite();
    queueWrite({ text: blob, target: { kind: 'host', dir: getDataDir() } });
    return true;
  }
  let kvFailed = false;
  try {
    localStorage.setItem(STORAGE_KEY, blob);
  } catch {
    kvFailed = true;
  }
  if (FSA.active && FSA.dirHandle) {
    queueWrite({ text: blob, target: { kind: 'folder', handle: FSA.dirHandle } });
    return true;
  }
  if (kvFailed) {
    toast(T('save.failed', 'Speichern fehlgeschlagen (Speicher voll?)'));
    lastFailure = T('save.failed', 'Speichern fehlgeschlagen (Speicher voll?)');
    setError();
    return false;
  }
  lastFailure = null;
  lastSavedAt = new Date();
  answered();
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

// ---- deferred writing ----

/** True while the state holds a change that has not been handed to the storage yet. */
let dirty = false;
let flushTimer: ReturnType<typeof setTimeout> | null = null;
let typingTimer: ReturnType<typeof setTimeout> | null = null;
let renderTimer: ReturnType<typeof setTimeout> | null = null;
let renderHook: (() => void) | null = null;
let wrapSeq = 0;
let wrapStored = 0;

/** Serialises and hands the document to the storage now; false when it was refused. */
function writeNow(): boolean {
  if (flushTimer) clearTimeout(flushTimer);
  if (typingTimer) clearTimeout(typingTimer);
  flushTimer = null;
  typingTimer = null;
  if (!dirty) return true;
  // Before the store is open a change stays pending: loading's own changes are written on opening.
  if (!storeOpen) return false;
  dirty = false;
  if (!writesAllowed()) return refused();
  const text = serialiseState();
  if (encryption && encryption.active()) {
    const seq = ++wrapSeq;
    wrapsPending += 1;
    encryption.wrap(text).then(
      (env) => {
        wrapsPending -= 1;
        // Wraps may finish out of order: an older envelope never replaces a newer one.
        if (seq > wrapStored) {
          wrapStored = seq;
          if (!persistRaw(env)) refused();
        }
        answered();
      },
      () => {
        wrapsPending -= 1;
        toast(T('enc.failed', 'Verschlüsselung fehlgeschlagen'));
        lastFailure = T('enc.failed', 'Verschlüsselung fehlgeschlagen');
        setError();
        answered();
      },
    );
    return true;
  }
  return persistRaw(text);
}

/** Serialises the state and stores it at once; returns whether the store was accepted. */
export function persistState(): boolean {
  dirty = true;
  return writeNow();
}

let saveCount = 0;
/** Number of saves asked for since load (tests and benchmarks read it). */
export const saveStats = (): number => saveCount;

/**
 * The central save after a discrete change. "At once" means before anything else can be lost: the
 * state is marked unsaved now and written within SAVE_DELAY_MS together with every change of that
 * window; closing and reloading write it first.
 */
export function saveState(): void {
  saveCount += 1;
  if (storeOpen && !writesAllowed()) {
    refused();
    return;
  }
  dirty = true;
  if (!storeOpen) return; // written when the store opens
  setSaveIndicator('saving');
  if (!flushTimer) flushTimer = setTimeout(writeNow, SAVE_DELAY_MS);
}

/**
 * A change the application makes by itself (example rows seeded on first use): saved like any change,
 * but in read mode it stays in memory without a message, since nobody asked for it.
 */
export function saveStateQuietly(): void {
  if (storeOpen && !writesAllowed()) return;
  saveState();
}

/** Writes every pending change now and settles with the outcome (true: it reached the storage). */
export async function saveNow(): Promise<boolean> {
  dirty = true;
  if (!writeNow()) return false;
  await writesSettled();
  return lastFailure === null;
}

/** Hands every pending change to the storage at once (closing, reloading, switching folders). */
export function flushSave(): void {
  writeNow();
}

/** A burst of keystrokes gives one save, TYPING_DELAY_MS after the last one. */
export function debounceSave(): void {
  dirty = true;
  if (typingTimer) clearTimeout(typingTimer);
  typingTimer = setTimeout(() => {
    typingTimer = null;
    saveCount += 1;
    if (!flushTimer) writeNow();
  }, TYPING_DELAY_MS);
}

/** Sets what `debounceRender` redraws besides saving (the requirement list). */
export function setDebounceRenderHook(hook: () => void): void {
  renderHook = hook;
}

export function debounceRender(): void {
  dirty = true;
  if (renderTimer) clearTimeout(renderTimer);
  renderTimer = setTimeout(() => {
    renderTimer = null;
    saveState();
    renderHook?.();
  }, 220);
}

/** True while a change waits for its write. */
export function savePending(): boolean {
  return dirty || flushTimer !== null || typingTimer !== null || renderTimer !== null;
}

/** On unload: cancel pending timers and store at once (the host's cache copy too). */
export function flushOnUnload(): void {
  if (renderTimer) clearTimeout(renderTimer);
  renderTimer = null;
  writeNow();
  writeCache();
}

// A change made for one data folder is written there, even when the folder changes right after.
beforeDataDirChange(() => writeNow());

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

/** The path of the database file as the user finds it (desktop), or the folder and file name. */
export function databaseLocation(mode: StorageMode = storageMode(), dir: string = getDataDir()): string {
  if (mode === 'desktop') {
    if (dir.trim() === '') return defaultDataPath();
    const base = dir.replace(/[\\/]+$/, '');
    const sep = dir.includes('/') ? '/' : '\\';
    return base + sep + DB_DATEI;
  }
  const name = FSA.dirHandle?.name || T('store.tip.folderFallback', 'verbundener Ordner');
  return name + '\\' + DB_DATEI;
}

/** The concrete place named by the storage line's tooltip. */
export function saveLocationTip(mode: StorageMode = storageMode(), dir: string = getDataDir()): string {
  if (mode === 'desktop') {
    const pfad = databaseLocation(mode, dir);
    return dir.trim() !== ''
      ? T('store.tip.shared', 'Gespeichert in: {pfad} (Desktop-App, gemeinsamer Datenordner).', { pfad })
      : T('store.tip.appdata', 'Gespeichert in: {pfad} (Desktop-App, App-Datenordner).', { pfad });
  }
  if (mode === 'folder') {
    return T('store.tip.folder', 'Gespeichert in: {pfad} (verbundener Datenordner im Browser).', {
      pfad: databaseLocation(mode, dir),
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
