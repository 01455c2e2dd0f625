// Risk catalogue loader: the only importer of data/risk-controls.json and data/risk-nis2.json.
// The shipped default implementation and Article 21 mapping of the example risks R-001 … R-040,
// and the templates the risk view offers as risk-related templates.
import controlsRoh from '../data/risk-controls.json';
import nis2Roh from '../data/risk-nis2.json';

export interface RiskControls {
  /** Template keys, written without ".md". */
  readonly docs: readonly string[];
  /** Register numbers. */
  readonly regs: readonly number[];
}

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const v of Object.values(value)) deepFreeze(v);
  }
  return value;
}

// Shapes are guaranteed by the data check (tools/checks/risk.mjs).
const controls = controlsRoh as unknown as {
  RISK_VORLAGEN: string[];
  DATA_RISK_CONTROLS: Record<string, RiskControls>;
};
const nis2 = nis2Roh as unknown as { DATA_RISK_NIS2: Record<string, string[]> };

/** Risk ID → shipped default implementation. */
export const DATA_RISK_CONTROLS: Readonly<Record<string, RiskControls>> = deepFreeze(controls.DATA_RISK_CONTROLS);
/** Risk ID → shipped default Article 21(2) letters. */
export const DATA_RISK_NIS2: Readonly<Record<string, readonly string[]>> = deepFreeze(nis2.DATA_RISK_NIS2);
/** Template keys (without ".md") of the risk-related templates block. */
export const RISK_VORLAGEN: readonly string[] = deepFreeze(controls.RISK_VORLAGEN);

const own = (obj: object, key: string): boolean => Object.prototype.hasOwnProperty.call(obj, key);

export const defaultControls = (riskId: string): RiskControls | null =>
  own(DATA_RISK_CONTROLS, riskId) ? (DATA_RISK_CONTROLS[riskId] ?? null) : null;

export const defaultNis2 = (riskId: string): readonly string[] | null =>
  own(DATA_RISK_NIS2, riskId) ? (DATA_RISK_NIS2[riskId] ?? null) : null;
