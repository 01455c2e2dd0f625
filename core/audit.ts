// The change log: who changed what and when. Entries are appended, coalesced for typed
// text, capped at AUDIT_MAX and never removed by undo. Logging never blocks a change.
import { state } from './state';
import { auditCap, AUDIT_MAX } from './audit-cap';
import { IS_HOST, hostInvoke } from './bridge';
import { LOCK } from './lesemodus';
import { T, etikett } from './texte';

export { AUDIT_MAX };

const DETAIL_MAX = 400;

/** Cuts a detail to 400 characters: 397 and an ellipsis. */
export function auditClip(detail: unknown): string {
  const d = detail === null || detail === undefined ? '' : String(detail);
  return d.length > DETAIL_MAX ? d.slice(0, DETAIL_MAX - 3) + '…' : d;
}

let osUserCache: string | null = null;

/** Written by earlier versions when no name was known; shown as the English default. */
export const AUDIT_USER_LOKAL_ALT = 'lokal';

/** The acting user: "Logged in as", contact person, security officer, OS user, lock's OS user, else "local". */
export function auditUser(): string {
  const s = state.settings;
  const kunde = (s.kunde ?? {}) as Record<string, unknown>;
  const candidates = [s['currentUser'], kunde['ansprechpartner'], kunde['isb'], osUserCache, LOCK._osUser];
  for (const c of candidates) {
    const v = typeof c === 'string' ? c.trim() : '';
    if (v) return v;
  }
  return T('audit.userLocal', 'lokal');
}

/** A user as the log shows it: the old default name in today's words. */
export const auditUserLabel = (user: string): string =>
  user === AUDIT_USER_LOKAL_ALT ? T('audit.userLocal', 'lokal') : user;

/** Asks the host once for the operating-system user name and caches it. */
export async function auditPrimeOsUser(): Promise<void> {
  if (osUserCache !== null) return;
  if (LOCK._osUser) {
    osUserCache = LOCK._osUser;
    return;
  }
  if (!IS_HOST) {
    osUserCache = '';
    return;
  }
  try {
    const u = await hostInvoke<unknown>('os_user');
    osUserCache = typeof u === 'string' ? u : '';
    if (!LOCK._osUser) LOCK._osUser = osUserCache;
  } catch {
    osUserCache = '';
  }
}

/** Appends one entry. Never throws and never saves (the caller's save persists it). */
export function audit(area: unknown, action: unknown, detail?: unknown, now: Date = new Date()): void {
  try {
    if (!Array.isArray(state.auditLog)) state.auditLog = [];
    state.auditLog.push({
      ts: now.toISOString(),
      user: auditUser(),
      area: area === null || area === undefined ? '' : String(area),
      action: action === null || action === undefined ? '' : String(action),
      detail: auditClip(detail),
    });
    state.auditLog = auditCap(state.auditLog);
  } catch {
    /* logging never blocks a change */
  }
}

const clip60 = (v: unknown): string => {
  const t = (v === null || v === undefined ? '' : String(v)).replace(/\s+/g, ' ').trim();
  return t.length > 60 ? t.slice(0, 57) + '…' : t;
};

/** „old“ → „new“, optionally behind a label. */
export function auditDelta(label: string | null | undefined, oldVal: unknown, newVal: unknown): string {
  return (label ? label + ': ' : '') + `„${clip60(oldVal)}“ → „${clip60(newVal)}“`;
}

const COALESCE_MS = 60_000;

/** Appends unless the newest entry is the same and less than 60 s old (and not in the future). */
export function auditCoalesced(area: string, action: string, detail: string, now: Date = new Date()): void {
  try {
    const last = state.auditLog[state.auditLog.length - 1];
    if (last && last.area === area && last.action === action && last.detail === auditClip(detail)) {
      const age = now.getTime() - Date.parse(last.ts);
      if (age >= 0 && age < COALESCE_MS) return;
    }
    audit(area, action, detail, now);
  } catch {
    /* swallowed */
  }
}

/** Requirement comment / evidence text. The action stays the stored token; the detail reads in the interface language. */
export function auditAssessField(id: string, field: string, now?: Date): void {
  const de = field === 'kommentar' ? 'Kommentar' : field === 'evidenz' ? 'Nachweis/Evidenz' : field;
  const detail =
    field === 'kommentar' || field === 'evidenz'
      ? T('audit.detail.' + field, de + ' aktualisiert')
      : T('audit.detail.feldAktualisiert', '{feld} aktualisiert', { feld: field });
  auditCoalesced('Anforderung ' + id, de + ' geändert', detail, now);
}

/** Master-data field, named by its label (the key when none is given). */
export function auditStammField(key: string, now?: Date, label: string = key): void {
  auditCoalesced(
    'Stammdaten',
    'Feld geändert',
    T('audit.detail.feldAktualisiert', '{feld} aktualisiert', { feld: label }),
    now,
  );
}

/** Supplier certification text and date. */
export function auditZertField(name: string, field: string, now?: Date): void {
  auditCoalesced(
    'Lieferanten',
    'Zertifizierung geändert',
    `${name} · ${field} ${T('audit.aktualisiert', 'aktualisiert')}`,
    now,
  );
}

// ---- labels of stored areas and actions ----

const BEREICH_PREFIX: readonly [string, string][] = [
  ['Anforderung ', 'audit.bereichPrefix.anforderung'],
  ['Risiko NIS-2 ', 'audit.bereichPrefix.risikoNis2'],
  ['Risiko-Cockpit ', 'audit.bereichPrefix.risikoCockpit'],
  ['Risiko-Umsetzung ', 'audit.bereichPrefix.risikoUmsetzung'],
  ['Risiko-Cockpit ', 'audit.bereichPrefix.risikoCockpit'],
];

export function auditBereichLabel(area: string): string {
  const exact = T('audit.bereich.' + area, '');
  if (exact) return exact;
  for (const [prefix, key] of BEREICH_PREFIX) {
    if (area.startsWith(prefix)) return T(key, prefix.trim()) + ' ' + area.slice(prefix.length);
  }
  return area;
}

export function auditAktionLabel(action: string): string {
  return T('audit.aktion.' + action, '') || action;
}

/** German details that earlier versions or other writers store, with their words in the interface language. */
const DETAIL_ALT: readonly [RegExp, string][] = [
  [/^Kommentar aktualisiert$/, 'audit.detail.kommentar'],
  [/^Nachweis\/Evidenz aktualisiert$/, 'audit.detail.evidenz'],
];
const ZEILE_ALT = /^Zeile (\d+) · /;

/** Stored status tokens inside the „…“ of a status change, shown by their labels. */
const STATUS_GRUPPE: Readonly<Record<string, string>> = {
  'Status geändert': 'status',
  'Register-Status geändert': 'dokstatus',
};

/**
 * A detail as the log shows it: the fixed German phrases in the interface language, the status tokens
 * of a status change by their labels, any other text as written (the stored detail never changes).
 */
export function auditDetailLabel(detail: string, action = ''): string {
  const gruppe = STATUS_GRUPPE[action];
  if (gruppe) {
    return detail
      .replace(/„([^“]*)“/g, (_m, t: string) => `„${etikett(gruppe, t)}“`)
      .replace(/(status: )(.+)$/, (_m, a: string, t: string) => a + etikett(gruppe, t));
  }
  for (const [re, key] of DETAIL_ALT) if (re.test(detail)) return T(key, detail);
  const z = ZEILE_ALT.exec(detail);
  return z ? T('audit.detail.zeile', 'Zeile {n}', { n: z[1] }) + ' · ' + detail.slice(z[0].length) : detail;
}
