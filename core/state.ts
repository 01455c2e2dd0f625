// The application state and its database document: one object of plain records that
// every feature changes in place. The loader merges a stored document into it, repairs
// member types and runs the data migrations that features register.
import { auditCap, type AuditEntry } from './audit-cap';

export type { AuditEntry };

export const APP_VERSION = '2.49.18';
export const SCHEMA_VERSION = 2;
export const DATASET_VERSION = 3;
export const STORAGE_KEY = 'zephra_standalone_v1';
export const APP_ID = 'QUORVEX-RIV2-Ozeduza';

export interface Settings {
  group: string;
  filterStatus: string;
  filterVerb: string;
  filterTier: string;
  search: string;
  kunde: Record<string, unknown>;
  onboarding: Record<string, unknown>;
  onboardingOpen: Record<string, unknown>;
  schulungChecks: Record<string, unknown>;
  regext: Record<string, unknown>;
  encOffered: boolean;
  ki: Record<string, unknown>;
  [member: string]: unknown;
}

export interface AppState {
  assessments: Record<string, unknown>;
  register: Record<string, unknown>;
  docs: Record<string, unknown>;
  docMeta: Record<string, unknown>;
  customDocs: unknown[];
  bia: Record<string, unknown>;
  riskControls: Record<string, unknown>;
  riskNis2: Record<string, unknown>;
  lieferanten: unknown[];
  lieferantenAssessments: Record<string, unknown>;
  auditLog: AuditEntry[];
  settings: Settings;
  regMeta?: Record<string, unknown>;
}

/** Feature hooks the loader calls; registered once at start by each feature. */
interface LoaderHooks {
  initialSettings: ((s: Settings) => void)[];
  settingsRepairs: ((s: Settings) => void)[];
  migrations: { order: number; run: () => void }[];
}
const hooks: LoaderHooks = { initialSettings: [], settingsRepairs: [], migrations: [] };

/** Adds defaults to the initial settings (master-data record, assistant defaults …). */
export function registerInitialSettings(fill: (s: Settings) => void): void {
  hooks.initialSettings.push(fill);
}
/** Adds a settings repair to loader step 5 (run in registration order). */
export function registerSettingsRepair(repair: (s: Settings) => void): void {
  hooks.settingsRepairs.push(repair);
}
/** Adds an idempotent data migration to loader step 6; lower `order` runs first. */
export function registerMigration(order: number, run: () => void): void {
  hooks.migrations.push({ order, run });
  hooks.migrations.sort((a, b) => a.order - b.order);
}

/**
 * Sets an own data property. Plain assignment of a key read from a stored document would change the
 * object's prototype when the key is "__proto__"; this never does.
 */
export function setOwn(target: Record<string, unknown>, key: string, value: unknown): void {
  Object.defineProperty(target, key, { value, enumerable: true, writable: true, configurable: true });
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

export function createInitialState(): AppState {
  const settings: Settings = {
    group: 'vds',
    filterStatus: 'alle',
    filterVerb: 'alle',
    filterTier: 'alle',
    search: '',
    kunde: {},
    onboarding: {},
    onboardingOpen: {},
    schulungChecks: {},
    regext: {},
    encOffered: false,
    ki: {},
  };
  for (const fill of hooks.initialSettings) fill(settings);
  return {
    assessments: {},
    register: {},
    docs: {},
    docMeta: {},
    customDocs: [],
    bia: {},
    riskControls: {},
    riskNis2: {},
    lieferanten: [],
    lieferantenAssessments: {},
    auditLog: [],
    settings,
  };
}

/** The single state object. Replaced wholesale only by "reset everything". */
export let state: AppState = createInitialState();

export function replaceState(next: AppState): void {
  state = next;
}

/** Local Monday of the week of `d`, as YYYY-MM-DD. */
export function mondayOfWeek(d: Date = new Date()): string {
  const x = new Date(d.getFullYear(), d.getMonth(), d.getDate());
  const shift = (x.getDay() + 6) % 7;
  x.setDate(x.getDate() - shift);
  return `${x.getFullYear()}-${String(x.getMonth() + 1).padStart(2, '0')}-${String(x.getDate()).padStart(2, '0')}`;
}

export const ENC_TAG = 'zeph-aes-gcm-1';

const nonEmptyText = (v: unknown): boolean => typeof v === 'string' && v !== '';

/** True when `text` is an encrypted envelope rather than a plain document. */
export function encIsEnvelope(text: string): boolean {
  try {
    const o: unknown = JSON.parse(text);
    return (
      isObject(o) && o['enc'] === ENC_TAG && nonEmptyText(o['ct']) && nonEmptyText(o['iv']) && nonEmptyText(o['salt'])
    );
  } catch {
    return false;
  }
}

/** True when the text is neither a document object nor an encrypted envelope. */
export function isUnreadableDocument(text: string | null): boolean {
  if (text === null || text === '') return false;
  if (encIsEnvelope(text)) return false;
  try {
    const doc: unknown = JSON.parse(text);
    return typeof doc !== 'object' || doc === null || Array.isArray(doc);
  } catch {
    return true;
  }
}

/** Merges a parsed document into the state (steps 2–5 of loading; also used by import). */
export function mergeDocument(doc: Record<string, unknown>, target: AppState = state): void {
  const t = target as unknown as Record<string, unknown>;
  for (const key of ['assessments', 'register', 'docs', 'customDocs'] as const) {
    const v = doc[key];
    if (v !== undefined && v !== null && v !== '' && v !== false && v !== 0) t[key] = v;
  }
  for (const key of ['docMeta', 'bia', 'riskControls', 'riskNis2', 'lieferantenAssessments', 'regMeta'] as const) {
    if (isObject(doc[key])) t[key] = doc[key];
  }
  for (const key of ['lieferanten', 'auditLog'] as const) {
    if (Array.isArray(doc[key])) t[key] = doc[key];
  }
  const s = doc['settings'];
  if (isObject(s)) {
    for (const [k, v] of Object.entries(s)) setOwn(target.settings as Record<string, unknown>, k, v);
  }
  repairState(target);
}

/** Step 3 and 5: members of the wrong type get their empty default. */
export function repairState(target: AppState = state): void {
  const t = target as unknown as Record<string, unknown>;
  for (const key of [
    'assessments',
    'register',
    'docs',
    'docMeta',
    'bia',
    'riskControls',
    'riskNis2',
    'lieferantenAssessments',
  ]) {
    if (!isObject(t[key])) t[key] = {};
  }
  for (const key of ['customDocs', 'auditLog', 'lieferanten']) {
    if (!Array.isArray(t[key])) t[key] = [];
  }
  if (!isObject(t['settings'])) t['settings'] = createInitialState().settings;
  target.auditLog = auditCap(target.auditLog);
  migrateLieferanten(target);
  const s = target.settings as Record<string, unknown>;
  for (const key of [
    'onboarding',
    'onboardingOpen',
    'planTasks',
    'ganttOpen',
    'schulungChecks',
    'regext',
    'notfall',
    'regcolorder',
    'regcolwidth',
  ]) {
    if (!isObject(s[key])) s[key] = {};
  }
  if (typeof s['planStart'] !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(s['planStart']))
    s['planStart'] = mondayOfWeek();
  if (typeof s['encOffered'] !== 'boolean') s['encOffered'] = false;
  for (const repair of hooks.settingsRepairs) repair(target.settings);
}

/** Old-style supplier records become assessment entries keyed by the lower-case name. */
export function migrateLieferanten(target: AppState = state): void {
  for (const rec of target.lieferanten) {
    if (!isObject(rec) || typeof rec['name'] !== 'string' || rec['name'].trim() === '') continue;
    const key = rec['name'].trim().toLowerCase();
    if (Object.prototype.hasOwnProperty.call(target.lieferantenAssessments, key)) continue;
    const entry: Record<string, unknown> = {};
    if (typeof rec['kategorie'] === 'string') entry['kategorie'] = rec['kategorie'];
    entry['assessments'] = Array.isArray(rec['assessments']) ? [...(rec['assessments'] as unknown[])] : [];
    setOwn(target.lieferantenAssessments, key, entry);
  }
}

/** Runs the registered data migrations; each is idempotent and errors never stop loading. */
export function runMigrations(): void {
  for (const m of hooks.migrations) {
    try {
      m.run();
    } catch (err) {
      console.error('migration failed', err);
    }
  }
}

export type LoadOutcome = 'loaded' | 'empty' | 'unreadable' | 'encrypted';

/**
 * Loads a document into the state: by default the text of the key-value store; `text`
 * replaces it when the store could not take the document; `decrypted` marks plain text
 * that the unlock gate hands over. Loading merges: members absent from the text keep their values.
 */
export function loadState(text?: string | null, decrypted = false): LoadOutcome {
  let source: string | null = text ?? null;
  if (source === null) {
    try {
      source = localStorage.getItem(STORAGE_KEY);
    } catch {
      source = null;
    }
  }
  let outcome: LoadOutcome = 'empty';
  if (source !== null && source !== '') {
    if (!decrypted && encIsEnvelope(source)) {
      outcome = 'encrypted';
    } else {
      let doc: unknown;
      try {
        doc = JSON.parse(source);
      } catch {
        doc = undefined;
      }
      if (isObject(doc)) {
        mergeDocument(doc);
        outcome = 'loaded';
      } else {
        outcome = 'unreadable';
      }
    }
  }
  // An envelope waits for the unlock gate: nothing may be migrated or saved over it.
  if (outcome === 'encrypted') return outcome;
  if (outcome !== 'loaded') repairState();
  runMigrations();
  return outcome;
}

/** The export payload: a header, then the twelve data members and the register status records. */
export function _exportPayload(now: Date = new Date()): Record<string, unknown> {
  return {
    _meta: { app: APP_ID, appVersion: APP_VERSION, schema: SCHEMA_VERSION, exported: now.toISOString() },
    assessments: state.assessments,
    register: state.register,
    docs: state.docs,
    docMeta: state.docMeta,
    customDocs: state.customDocs,
    bia: state.bia,
    riskControls: state.riskControls,
    riskNis2: state.riskNis2,
    lieferanten: state.lieferanten,
    lieferantenAssessments: state.lieferantenAssessments,
    auditLog: state.auditLog,
    settings: state.settings,
    regMeta: state.regMeta,
  };
}
