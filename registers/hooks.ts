// Listeners other features hand in: the risk view's implementation table and the supplier
// overview redraw after row actions on their registers.
type RowsChanged = (nr: number) => void;
const rowListeners: RowsChanged[] = [];

/** Called after add, delete, restore and CSV import on any register (with its number). */
export function onRegRowsChanged(fn: RowsChanged): void {
  rowListeners.push(fn);
}

export function regRowsChanged(nr: number): void {
  for (const fn of rowListeners) {
    try {
      fn(nr);
    } catch (err) {
      console.error('register listener failed', err);
    }
  }
}
