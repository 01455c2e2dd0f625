// Where the local assistant plugs its suggestion buttons into the risk view. Until it does, the
// view draws no assistant column or button.
import type { Markup } from '../core/html';

export interface RiskKi {
  /** Suggestion button of a risk's implementation row. */
  umsetzungHTML(riskId: string): Markup;
  /** Suggestion button of a risk's Article 21 block. */
  nis2HTML(riskId: string): Markup;
}

let ki: (() => RiskKi | null) | null = null;

/** The assistant hands in a function that answers its buttons while it is available, else null. */
export function setRiskKi(fn: () => RiskKi | null): void {
  ki = fn;
}

export const riskKi = (): RiskKi | null => (ki ? ki() : null);
