// The row store of the registers, the per-register status and the external register link.
// Rows live in state.register["reg_" + nr] as lists of cell texts indexed by catalogue column.
import { state } from '../core/state';
import { audit } from '../core/audit';
import { saveState, saveStateQuietly } from '../core/persist';
import { lesemodusWache } from '../core/lesemodus';
import { beispielKopie, regKey, registerByNr, rollenIdx, type RegisterEintrag } from './katalog';

export type RegZeile = string[];

/**
 * The live row list of the register. An untouched register is seeded with a copy of its
 * examples on first access; a stored member that is no list is left alone and read as empty.
 */
export function getRegRows(reg: RegisterEintrag | null): RegZeile[] {
  if (!reg) return [];
  const key = regKey(reg.nr);
  const stored = state.register[key];
  if (Array.isArray(stored)) return stored as RegZeile[];
  if (stored !== undefined && stored !== null) return [];
  const rows = beispielKopie(reg);
  state.register[key] = rows;
  // Seeded rows are stored, so that their dates (moved to the day of seeding) stay put at the next start.
  saveStateQuietly();
  return rows;
}

/** The stored rows without seeding (null when the register was never touched). */
export function storedRegRows(nr: number | string): RegZeile[] | null {
  const v = state.register[regKey(nr)];
  return Array.isArray(v) ? (v as RegZeile[]) : null;
}

/** Text of one cell; a missing row or cell reads as empty text, a non-text cell as its text. */
export function zelle(row: readonly unknown[] | undefined | null, idx: number): string {
  if (!Array.isArray(row)) return '';
  const v: unknown = row[idx];
  return v === undefined || v === null ? '' : String(v);
}

/** Writes one cell, creating the row (as an empty list) and padding missing cells with empty text. */
export function setZelle(rows: RegZeile[], rowIdx: number, idx: number, text: string): void {
  let row = rows[rowIdx];
  if (!Array.isArray(row)) {
    row = [];
    rows[rowIdx] = row;
  }
  while (row.length < idx) row.push('');
  row[idx] = text;
}

// ---- classification of merged registers ----

export const einstufungColIdx = (reg: RegisterEintrag | null): number => rollenIdx(reg, 'e', 'einstufung');

/** Rows whose classification cell (trimmed, case-insensitive) equals the filter; all rows without a filter. */
export function regRowsByEinstufung(reg: RegisterEintrag | null, einstufung: string): RegZeile[] {
  const rows = getRegRows(reg);
  const f = String(einstufung ?? '')
    .trim()
    .toLowerCase();
  const col = einstufungColIdx(reg);
  if (!f || col < 0) return rows;
  return rows.filter((r) => zelle(r, col).trim().toLowerCase() === f);
}

// ---- row label ----

const ID_HEADER = /-ID\b|\bID\b/i;

/** Short label of a row: first non-blank cell whose header is no ID header, else the first non-blank cell, else "". */
export function regRowLabel(reg: RegisterEintrag | null, row: readonly unknown[] | null | undefined): string {
  if (!reg || !Array.isArray(row)) return '';
  for (let i = 0; i < row.length; i++) {
    const t = zelle(row, i).trim();
    if (t && !ID_HEADER.test(reg.spalten[i] ?? '')) return t;
  }
  for (let i = 0; i < row.length; i++) {
    const t = zelle(row, i).trim();
    if (t) return t;
  }
  return '';
}

// ---- register status ----

export const REG_META_STATUS = ['Entwurf', 'Erfüllt', 'Teilweise', 'N.A.'] as const;
export type RegMetaStatus = (typeof REG_META_STATUS)[number];
export interface RegMeta {
  status: RegMetaStatus;
  [field: string]: string;
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const gueltigerStatus = (v: unknown): v is RegMetaStatus => REG_META_STATUS.includes(v as RegMetaStatus);

/** The status record of a register, created with "Entwurf" when missing; an invalid status becomes "Entwurf". */
export function ensureRegMeta(nr: number | string): RegMeta {
  const key = String(nr ?? '').trim();
  if (!key) return { status: 'Entwurf' };
  if (!isObject(state.regMeta)) state.regMeta = {};
  const stored = state.regMeta[key];
  const rec: Record<string, unknown> = isObject(stored) ? stored : { status: 'Entwurf' };
  state.regMeta[key] = rec;
  if (!gueltigerStatus(rec['status'])) rec['status'] = 'Entwurf';
  return rec as RegMeta;
}

/** The stored status when valid, else "Entwurf"; never creates a record. */
export function regMetaStatusPeek(nr: number | string): RegMetaStatus {
  const rec = isObject(state.regMeta) ? state.regMeta[String(nr)] : undefined;
  const s = isObject(rec) ? rec['status'] : undefined;
  return gueltigerStatus(s) ? s : 'Entwurf';
}

/** Sets one field of the status record, writes the audit entry and saves. Refused in read mode. */
export function regMetaSet(nr: number | string, field: string, value: unknown): void {
  if (lesemodusWache()) return;
  if (!registerByNr(nr)) return;
  const rec = ensureRegMeta(nr);
  const text = value === null || value === undefined ? '' : String(value);
  const stored = field === 'status' ? (gueltigerStatus(text) ? text : 'Entwurf') : text;
  rec[field] = stored;
  audit('Register', 'Register-Status geändert', 'R' + String(nr) + ' · ' + field + ': ' + stored);
  saveState();
}

// ---- external register link ----

export interface RegExt {
  url: string;
  label: string;
}

/** The external link record of a register, created empty when missing; non-text fields become empty. */
export function getRegExt(nr: number | string): RegExt {
  const s = state.settings;
  if (!isObject(s.regext)) s.regext = {};
  const key = String(nr);
  const stored = s.regext[key];
  const rec: Record<string, unknown> = isObject(stored) ? stored : { url: '', label: '' };
  s.regext[key] = rec;
  if (typeof rec['url'] !== 'string') rec['url'] = '';
  if (typeof rec['label'] !== 'string') rec['label'] = '';
  return rec as unknown as RegExt;
}

/** Target of the "Open" link: the URL as typed with a web scheme, else https:// + the URL without leading slashes. */
export function regExtHref(url: string): string {
  const u = url.trim();
  if (!u) return '';
  return /^https?:\/\//i.test(u) ? u : 'https://' + u.replace(/^\/+/, '');
}
