// The redraw the risk view hands in, so that the editing modules need not import the view.
type Redraw = (riskId?: string) => void;
let redraw: Redraw = () => undefined;

export function setRiskRedraw(fn: Redraw): void {
  redraw = fn;
}

/** Redraws what shows the links of a risk (of every risk when none is named). */
export function riskRedraw(riskId?: string): void {
  redraw(riskId);
}
