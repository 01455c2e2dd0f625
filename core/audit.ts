// The change log: who changed what and when. Entries are appended, coalesced for typed
// text, capped at AUDIT_MAX and never removed by undo. Logging never blocks a change.
import { state } from './state';
import { auditCap, AUDIT_MAX } from './audit-cap';
import { IS_HOST, hostInvoke } from './bridge';
import { LOCK } from './lesemodus';
import { T } from './texte';

export { AUDIT_MAX };

const DETAIL_MAX = 400;

/** Cuts a detail to 400 characters: 397 and an ellipsis. */
export function auditClip(detail: unknown): string {
  const d = detail === null || detail === undefined ? '' : String(detail);
  return d.length > DETAIL_MAX ? d.slice(0, DETAIL_MAX - 3) + '…' : d;
}

let osUserCache: string | null = null;

/** The acting user: "Logged in as", contact person, ISO, OS user, lock's OS user, else "lokal". */
export function auditUser(): string {
  const s = state.settings;
  const kunde = (s.kunde ?? {}) as Record<string, unknown>;
  const candidates = [s['currentUser'], kunde['ansprechpartner'], kunde['isb'], osUserCache, LOCK._osUser];
  for (const c of candidates) {
    const v = typeof c === 'string' ? c.trim() : '';
    if (v) return v;
  }
  return 'lokal';
}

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

/** Requirement comment / evidence text. */
export function auditAssessField(id: string, field: string, now?: Date): void {
  const de = field === 'kommentar' ? 'Kommentar' : field === 'evidenz' ? 'Nachweis/Evidenz' : field;
  auditCoalesced('Anforderung ' + id, de + ' geändert', de + ' aktualisiert', now);
}

/** Master-data field. */
export function auditStammField(key: string, now?: Date): void {
  auditCoalesced(
    'Stammdaten',
    'Feld geändert',
    T('audit.detail.feldAktualisiert', '{feld} aktualisiert', { feld: key }),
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
