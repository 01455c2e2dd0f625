// Display settings of register tables: column order and width per register, and the
// register font size. None of them ever touches the stored rows.
import { state } from '../core/state';
import { saveState } from '../core/persist';
import { istLeseModus } from '../core/lesemodus';
import type { RegisterEintrag } from './katalog';

export const REGCOL_MIN_W = 60;
export const REGCOL_MAX_W = 900;
export const REGCOL_DEFAULT_W = 130;
export const REG_ACTION_W = 36;
export const REG_BASE_FONT = 12.5;
export const REG_HEAD_MIN_H = 34;

/** Display settings stay usable in read mode but are never written to disk there. */
function speichern(): void {
  if (!istLeseModus()) saveState();
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function settingsMap(name: 'regcolorder' | 'regcolwidth'): Record<string, unknown> {
  const s = state.settings as Record<string, unknown>;
  if (!isObject(s[name])) s[name] = {};
  return s[name] as Record<string, unknown>;
}

/** True when `order` is a permutation of 0 … n−1. */
export function istPermutation(order: unknown, n: number): order is number[] {
  if (!Array.isArray(order) || order.length !== n) return false;
  const seen = new Set<number>();
  for (const v of order) {
    if (typeof v !== 'number' || !Number.isInteger(v) || v < 0 || v >= n || seen.has(v)) return false;
    seen.add(v);
  }
  return true;
}

const katalogOrder = (n: number): number[] => Array.from({ length: n }, (_, i) => i);

/** Display order of the register's columns (catalogue indices); catalogue order when nothing valid is stored. */
export function getColOrder(reg: RegisterEintrag | null): number[] {
  if (!reg) return [];
  const n = reg.spalten.length;
  const stored = settingsMap('regcolorder')[String(reg.nr)];
  return istPermutation(stored, n) ? [...stored] : katalogOrder(n);
}

/** Stores a display order (only a valid permutation) and saves. */
export function setColOrder(reg: RegisterEintrag | null, order: readonly number[]): boolean {
  if (!reg || !istPermutation(order, reg.spalten.length)) return false;
  settingsMap('regcolorder')[String(reg.nr)] = [...order];
  speichern();
  return true;
}

/** Moves the column at display position `from` to display position `to` of the shortened list. */
export function verschiebeSpalte(order: readonly number[], from: number, to: number): number[] {
  const next = [...order];
  if (from === to || from < 0 || to < 0 || from >= next.length || to >= next.length) return next;
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved as number);
  return next;
}

export const clampWidth = (w: number): number => Math.min(REGCOL_MAX_W, Math.max(REGCOL_MIN_W, Math.round(w)));

/** Width of a column: the stored width rounded and capped at 900, or 130 px when none (or below 60) is stored. */
export function getColWidth(nr: number | string, idx: number): number {
  const rec = settingsMap('regcolwidth')[String(nr)];
  const v = isObject(rec) ? rec[String(idx)] : undefined;
  if (typeof v !== 'number' || !Number.isFinite(v) || v < REGCOL_MIN_W) return REGCOL_DEFAULT_W;
  return Math.min(REGCOL_MAX_W, Math.round(v));
}

/** Stores a column width (rounded, clamped to 60–900) and saves. */
export function setColWidth(nr: number | string, idx: number, width: number): number {
  const map = settingsMap('regcolwidth');
  const key = String(nr);
  if (!isObject(map[key])) map[key] = {};
  const w = clampWidth(Number.isFinite(width) ? width : REGCOL_DEFAULT_W);
  (map[key] as Record<string, unknown>)[String(idx)] = w;
  speichern();
  return w;
}

// ---- register font size ----

/** Integer reading of v, rounded to a multiple of 10 and clamped to 80–120; unreadable → 100. */
export function normRegZoom(v: unknown): number {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v.trim()) : NaN;
  if (!Number.isFinite(n)) return 100;
  return Math.min(120, Math.max(80, Math.round(Math.trunc(n) / 10) * 10));
}

export const getRegZoom = (): number => normRegZoom(state.settings['regZoom']);

/** Font size in px for a zoom percentage, two decimals. */
export const regFontPx = (pct: number): string => ((REG_BASE_FONT * pct) / 100).toFixed(2);

/** Applies the font size to every register table and every font bar, without redrawing. */
export function applyRegZoom(): void {
  if (typeof document === 'undefined') return;
  const pct = getRegZoom();
  document.documentElement.style.setProperty('--reg-font', regFontPx(pct) + 'px');
  document.querySelectorAll<HTMLElement>('.reg-zoom-val').forEach((el) => {
    el.textContent = pct + '%';
  });
}

/** Stores the font size (normalised), saves and applies it. */
export function setRegZoom(pct: number): void {
  state.settings['regZoom'] = normRegZoom(pct);
  speichern();
  applyRegZoom();
}
