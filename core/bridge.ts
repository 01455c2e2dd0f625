// The page side of the command bridge. Only this module touches the host's injected
// object. Every wrapper turns a rejection into a neutral value, except bkpRestoreCall,
// whose failure the caller reports.

export interface HostObject {
  invoke(cmd: string, argsJson: string): Promise<unknown>;
  openExternal(url: string): Promise<boolean>;
  chooseFolder(title: string): Promise<string | null>;
  on(event: string, listener: (detail: unknown) => void): void;
}

declare global {
  interface Window {
    qzwHost?: HostObject;
  }
}

function findHost(): HostObject | null {
  const h = typeof window !== 'undefined' ? window.qzwHost : undefined;
  return h && typeof h.invoke === 'function' ? h : null;
}

/** True when the page runs inside the desktop host. Fixed at load. */
export const IS_HOST: boolean = findHost() !== null;

/** Calls a host command. Never throws: failures arrive as a rejected promise. */
export function hostInvoke<R = unknown>(cmd: string, args?: Record<string, unknown>): Promise<R> {
  const host = findHost();
  if (!host) return Promise.reject(new Error('Host call unavailable: ' + cmd));
  let json: string;
  try {
    // Serialise here so that a function, a cyclic object or a BigInt rejects at once
    // instead of leaving the call pending in the web view's message channel.
    json = JSON.stringify(args ?? {}, (_k, v: unknown) => {
      if (typeof v === 'function' || typeof v === 'symbol') throw new TypeError('argument cannot be sent to the host');
      return v;
    });
  } catch (err) {
    return Promise.reject(err instanceof Error ? err : new Error(String(err)));
  }
  try {
    return Promise.resolve(host.invoke(cmd, json)) as Promise<R>;
  } catch (err) {
    return Promise.reject(err instanceof Error ? err : new Error(String(err)));
  }
}

/** Listens for a host event ("qzw-close-requested"). No-op outside the host. */
export function hostOn(event: string, listener: (detail: unknown) => void): void {
  findHost()?.on(event, listener);
}

export function hostOpenExternal(url: string): Promise<boolean> {
  const host = findHost();
  if (!host) return Promise.resolve(false);
  try {
    return host.openExternal(url).catch(() => false);
  } catch {
    return Promise.resolve(false);
  }
}

export function hostChooseFolder(title: string): Promise<string | null> {
  const host = findHost();
  if (!host) return Promise.reject(new Error('Host call unavailable: chooseFolder'));
  try {
    return host.chooseFolder(title);
  } catch (err) {
    return Promise.reject(err instanceof Error ? err : new Error(String(err)));
  }
}

// ---- device-bound settings (never inside the database document) ----

function kvGet(key: string): string {
  try {
    return localStorage.getItem(key) ?? '';
  } catch {
    return '';
  }
}
function kvSet(key: string, v: string): void {
  try {
    localStorage.setItem(key, v);
  } catch {
    /* a failing store is ignored for device settings */
  }
}

const dataDirListeners: (() => void)[] = [];
/** Runs before the data folder changes (pending database writes are handed over for the old folder first). */
export function beforeDataDirChange(fn: () => void): void {
  dataDirListeners.push(fn);
}

export const getDataDir = (): string => kvGet('zephra_datadir');
export function setDataDir(v: string): void {
  for (const fn of dataDirListeners) fn();
  kvSet('zephra_datadir', String(v ?? ''));
}
export const getEditorName = (): string => kvGet('zephra_editor');
export const setEditorName = (v: string): void => kvSet('zephra_editor', String(v ?? ''));

// ---- database file ----

/** Writes the database file of `dir` (the data folder of the moment the write was queued). */
export function hostSaveDB(text: string, dir: string = getDataDir()): Promise<unknown> {
  if (!IS_HOST) return Promise.resolve(null);
  return hostInvoke('save_db', { data: text, dir });
}

/** What reading the database file gave: its text, no file at all, or a file that could not be read. */
export type DbRead = { kind: 'text'; text: string } | { kind: 'missing' } | { kind: 'unreadable'; reason: string };

export const errorText = (err: unknown): string => (err instanceof Error ? err.message : String(err ?? ''));

/**
 * Reads the database file. A missing (or empty) file is not the same as one that could not be
 * read: a permission error, text that is not UTF-8 or a briefly unreachable shared folder must
 * never be taken for a first start.
 */
export async function hostLoadDB(dir: string = getDataDir()): Promise<DbRead> {
  if (!IS_HOST) return { kind: 'missing' };
  try {
    const text = await hostInvoke<unknown>('load_db', { dir });
    if (text === null || text === '') return { kind: 'missing' };
    if (typeof text !== 'string') return { kind: 'unreadable', reason: 'unexpected answer of the host' };
    return { kind: 'text', text };
  } catch (err) {
    return { kind: 'unreadable', reason: errorText(err) };
  }
}

// ---- backups ----

const two = (n: number): string => String(n).padStart(2, '0');

export const bkpAvail = (): boolean => IS_HOST;

export function bkpToday(d: Date = new Date()): string {
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

export function bkpStamp(d: Date = new Date()): string {
  return `${bkpToday(d)}_${two(d.getHours())}-${two(d.getMinutes())}-${two(d.getSeconds())}`;
}

export interface BackupReport {
  created: boolean;
  reason?: string;
  file?: string;
  deleted?: string[];
  count?: number;
}
export interface BackupLists {
  daily: { name: string; date: string; size: number }[];
  prerestore: { name: string; ts: string; size: number }[];
}

function parseJson<T>(text: unknown): T | null {
  if (typeof text !== 'string') return null;
  try {
    return JSON.parse(text) as T;
  } catch {
    return null;
  }
}

export async function bkpRunDaily(today: string = bkpToday()): Promise<BackupReport | null> {
  if (!IS_HOST) return null;
  try {
    return parseJson<BackupReport>(await hostInvoke('db_backup', { dir: getDataDir(), today }));
  } catch {
    return null;
  }
}

export async function bkpList(): Promise<BackupLists> {
  const empty: BackupLists = { daily: [], prerestore: [] };
  if (!IS_HOST) return empty;
  try {
    const lists = parseJson<BackupLists>(await hostInvoke('db_list_backups', { dir: getDataDir() }));
    if (!lists || !Array.isArray(lists.daily) || !Array.isArray(lists.prerestore)) return empty;
    return lists;
  } catch {
    return empty;
  }
}

export function bkpRestoreCall(name: string): Promise<unknown> {
  if (!IS_HOST) return Promise.reject(new Error('Host call unavailable: db_restore'));
  return hostInvoke('db_restore', { dir: getDataDir(), name, ts: bkpStamp() });
}

export function bkpFmtSize(b: number): string {
  const n = Number(b) || 0;
  if (n < 1024) return `${n} B`;
  if (n < 1048576) return `${(n / 1024).toFixed(1).replace('.', ',')} KB`;
  return `${(n / 1048576).toFixed(2).replace('.', ',')} MB`;
}

export function bkpFmtDate(iso: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(iso ?? ''));
  return m ? `${m[3]}.${m[2]}.${m[1]}` : String(iso ?? '');
}

export function bkpFmtStamp(s: string): string {
  const text = String(s ?? '');
  const m = /^(\d{4}-\d{2}-\d{2})(?:_(\d{2})-(\d{2})-(\d{2}))?$/.exec(text);
  if (!m) return text;
  const date = bkpFmtDate(m[1] ?? '');
  return m[2] ? `${date} ${m[2]}:${m[3]}:${m[4]} Uhr` : date;
}
