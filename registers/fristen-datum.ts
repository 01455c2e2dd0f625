// Dates in register cells: which texts count as dates, the deadline status relative to
// today, and the edition's cell date format (ISO YYYY-MM-DD in this edition).
import { T } from '../core/texte';
import { datumsformatIso } from '../requirements';

/** The edition's register date format: YYYY-MM-DD in this edition, DD.MM.YYYY where the edition says so. */
export const REG_DATUM_ISO = datumsformatIso();

const DMY = /^(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})(?![\p{L}\p{N}_])/u;
const YMD = /^(\d{4})-(\d{1,2})-(\d{1,2})(?![\p{L}\p{N}_])/u;

/** Local midnight of a real calendar date, or null (month 1–12, day 1–31, no roll-over). */
export function kalenderDatum(y: number, m: number, d: number): Date | null {
  if (m < 1 || m > 12 || d < 1 || d > 31) return null;
  const dt = new Date(y, m - 1, d);
  dt.setFullYear(y); // years below 100 are not shifted into the 1900s
  return dt.getFullYear() === y && dt.getMonth() === m - 1 && dt.getDate() === d ? dt : null;
}

const jahr = (s: string): number => {
  const n = Number(s);
  return s.length === 2 ? (n < 70 ? 2000 + n : 1900 + n) : n;
};

/** A date at the start of the text (D.M.YY, D.M.YYYY or YYYY-M-D) followed by the end or a word boundary. */
export function parseFristDate(val: unknown): Date | null {
  if (val === null || val === undefined) return null;
  const s = String(val).trim();
  if (!s) return null;
  const a = DMY.exec(s);
  if (a) return kalenderDatum(jahr(a[3] as string), Number(a[2]), Number(a[1]));
  const b = YMD.exec(s);
  if (b) return kalenderDatum(Number(b[1]), Number(b[2]), Number(b[3]));
  return null;
}

const REIN = /^(?:(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})|(\d{4})-(\d{1,2})-(\d{1,2}))$/;

export interface ReinesDatum {
  /** The text is empty or exactly one date with nothing before or after it. */
  rein: boolean;
  /** ISO form for the date picker when the pure date is a real calendar date. */
  iso: string;
}

/** For a text that is exactly one date: its calendar day (null when not a real day); undefined for other text. */
function reinerTag(s: string): Date | null | undefined {
  const m = REIN.exec(s);
  if (!m) return undefined;
  return m[1]
    ? kalenderDatum(jahr(m[3] as string), Number(m[2]), Number(m[1]))
    : kalenderDatum(Number(m[4]), Number(m[5]), Number(m[6]));
}

/** Classifies a stored cell for the date picker; displaying never changes the stored text. */
export function reinesDatum(text: unknown): ReinesDatum {
  const s = String(text ?? '').trim();
  if (!s) return { rein: true, iso: '' };
  const dt = reinerTag(s);
  if (dt === undefined) return { rein: false, iso: '' };
  return { rein: true, iso: dt ? isoDatum(dt) : '' };
}

const p2 = (n: number): string => String(n).padStart(2, '0');
const p4 = (n: number): string => String(n).padStart(4, '0');

export const isoDatum = (d: Date): string => `${p4(d.getFullYear())}-${p2(d.getMonth() + 1)}-${p2(d.getDate())}`;
/** "DD.MM.YYYY". */
export const fmtFristDate = (d: Date): string => `${p2(d.getDate())}.${p2(d.getMonth() + 1)}.${p4(d.getFullYear())}`;
/** A date in the edition's register cell format. */
export const zellDatum = (d: Date): string => (REG_DATUM_ISO ? isoDatum(d) : fmtFristDate(d));

/**
 * A picked or typed date cell value in the edition's cell format: the picker's YYYY-MM-DD and a typed
 * date (D.M.YY, D.M.YYYY or YYYY-M-D, nothing around it) become the one format; other text is kept as delivered.
 */
export function pickerWert(v: string): string {
  if (!v.trim()) return '';
  const dt = reinerTag(v.trim());
  return dt ? zellDatum(dt) : v;
}

export const heute = (now: Date = new Date()): Date => new Date(now.getFullYear(), now.getMonth(), now.getDate());

/** Today + one year, same day and month (29 February becomes 1 March in a common year). */
export function inEinemJahr(now: Date = new Date()): Date {
  const t = heute(now);
  return new Date(t.getFullYear() + 1, t.getMonth(), t.getDate());
}

export type FristKey = 'overdue' | 'soon' | 'later';
export interface FristStatus {
  key: FristKey;
  days: number;
  label: string;
}

/** Overdue (< 0 days), soon (0–30 days) or later, counted in whole days from today's local midnight. */
export function fristStatus(dt: Date, today: Date = heute()): FristStatus {
  const days = Math.round((dt.getTime() - heute(today).getTime()) / 86_400_000);
  if (days < 0) return { key: 'overdue', days, label: T('frist.st.overdue', 'überfällig') };
  if (days > 30) return { key: 'later', days, label: T('frist.st.later', 'später') };
  const label =
    days === 0
      ? T('frist.st.today', 'heute fällig')
      : days === 1
        ? T('frist.st.tomorrow', 'in 1 Tag')
        : T('frist.st.days', 'in {p1} Tagen', { p1: days });
  return { key: 'soon', days, label };
}

export const fristStatusRank = (key: string): number => (key === 'overdue' ? 0 : key === 'soon' ? 1 : 2);
