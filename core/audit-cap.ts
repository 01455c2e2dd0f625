/** One entry of the change log (oldest first in `state.auditLog`). */
export interface AuditEntry {
  ts: string;
  user: string;
  area: string;
  action: string;
  detail: string;
}

export const AUDIT_MAX = 2000;

/** Keeps the newest AUDIT_MAX entries. */
export function auditCap(log: AuditEntry[]): AuditEntry[] {
  return log.length > AUDIT_MAX ? log.slice(log.length - AUDIT_MAX) : log;
}
