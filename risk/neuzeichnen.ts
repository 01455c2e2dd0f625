// The redraw the risk view hands in, so that the editing modules need not import the view.
let redraw: () => void = () => undefined;

export function setRiskRedraw(fn: () => void): void {
  redraw = fn;
}

export function riskRedraw(): void {
  redraw();
}
