// The 3×3 risk method: the scale of a level text, the bands of likelihood × impact, the fixed
// colour table of the matrix cells and the statistics of register R9.
import { getRegRows, registerByNr, rollenIdx, zelle, type RegisterEintrag } from '../registers/index';

export type RiskStufe = 'niedrig' | 'mittel' | 'hoch';
export type RiskWert = 0 | 1 | 2 | 3;
export const RISK_STUFEN: readonly RiskStufe[] = ['niedrig', 'mittel', 'hoch'];
export const UNBEWERTET = 'unbewertet';

const HOCH = /sehr\s+hoch|hoch|high|gross|groß|kritisch|4/;
const MITTEL = /mittel|medium|mittl|moderat|3/;
const NIEDRIG = /niedrig|gering|low|selten|klein|1|2/;

/** Scale value 1–3 of a level text (word and digit rules); 0 when it reads as no level. */
export function riskScale(v: unknown): RiskWert {
  const t = (v === null || v === undefined ? '' : String(v)).trim().toLowerCase();
  if (!t) return 0;
  const zahl = /^[+-]?\d+/.exec(t);
  if (zahl) {
    const n = Number.parseInt(zahl[0], 10);
    return n <= 1 ? 1 : n === 2 ? 2 : 3;
  }
  if (HOCH.test(t)) return 3;
  if (MITTEL.test(t)) return 2;
  if (NIEDRIG.test(t)) return 1;
  return 0;
}

/** Band of likelihood × impact: 1–2 low, 3–4 medium, 6–9 high; null when either is unrated. */
export function riskLevelFromWA(w: number, a: number): RiskStufe | null {
  if (!w || !a) return null;
  const p = w * a;
  return p <= 2 ? 'niedrig' : p <= 4 ? 'mittel' : 'hoch';
}

/** The level token a scale value stands for (for colouring a single level); null for 0. */
export const stufeVonWert = (w: number): RiskStufe | null => RISK_STUFEN[w - 1] ?? null;

/**
 * Level (colour and tag) of a matrix cell, [impact − 1][likelihood − 1]. It is fixed and differs from
 * the bands in one cell: low impact × high likelihood is tagged high while the risk counts as medium.
 */
export const RISK_ZELLEN_STUFE: readonly (readonly RiskStufe[])[] = [
  ['niedrig', 'mittel', 'hoch'],
  ['mittel', 'mittel', 'hoch'],
  ['hoch', 'hoch', 'hoch'],
];

export interface RiskStats {
  total: number;
  hoch: number;
  mittel: number;
  niedrig: number;
  unbewertet: number;
  /** Counts per cell: row = impact (or residual) level − 1, column = likelihood − 1. */
  matrix: number[][];
  hasReg: boolean;
  mode: string;
}

/** Column of a `ck` role, or the given catalogue index when the role cannot be resolved. */
export function ckSpalte(reg: RegisterEintrag | null, rolle: string, ersatz: number): number {
  const i = rollenIdx(reg, 'ck', rolle);
  return i >= 0 ? i : ersatz;
}

/** True for a row (a list) with at least one non-blank cell. */
export function zeileBelegt(row: unknown): row is readonly unknown[] {
  if (!Array.isArray(row)) return false;
  for (let i = 0; i < row.length; i++) if (zelle(row, i).trim() !== '') return true;
  return false;
}

/** Figures of register R9: initial risk, or residual risk for mode "rest". */
export function computeRiskStats(mode?: string): RiskStats {
  const matrix = [
    [0, 0, 0],
    [0, 0, 0],
    [0, 0, 0],
  ];
  const stats: RiskStats = {
    total: 0,
    hoch: 0,
    mittel: 0,
    niedrig: 0,
    unbewertet: 0,
    matrix,
    hasReg: false,
    mode: mode ?? '',
  };
  const reg = registerByNr(9);
  if (!reg) return stats;
  stats.hasReg = true;
  const ew = ckSpalte(reg, 'ew', 4);
  const a = mode === 'rest' ? ckSpalte(reg, 'restrisiko', 11) : ckSpalte(reg, 'ausw', 5);
  for (const row of getRegRows(reg)) {
    if (!zeileBelegt(row)) continue;
    stats.total += 1;
    const w = riskScale(zelle(row, ew));
    const s = riskScale(zelle(row, a));
    const level = riskLevelFromWA(w, s);
    if (!level) {
      stats.unbewertet += 1;
      continue;
    }
    stats[level] += 1;
    const zeile = matrix[s - 1];
    if (zeile) zeile[w - 1] = (zeile[w - 1] ?? 0) + 1;
  }
  return stats;
}
