// Keyboard rules of the shell. Undo/redo and Escape targets are provided by features.
type KeyHook = (ev: KeyboardEvent) => boolean;
const escapeHandlers: KeyHook[] = [];
let undoRedo: KeyHook | null = null;

/** An Escape handler returns true when it closed something (first one wins). */
export function registerEscapeHandler(fn: KeyHook): void {
  escapeHandlers.push(fn);
}
/** The undo module handles Ctrl/Cmd+Z, Y and Shift+Z. */
export function setUndoRedoKeys(fn: KeyHook): void {
  undoRedo = fn;
}

export function installKeyboard(): void {
  document.addEventListener('keydown', (ev) => {
    if (ev.defaultPrevented) return;
    const mod = ev.ctrlKey || ev.metaKey;
    if (mod && undoRedo && ['z', 'y', 'Z', 'Y'].includes(ev.key)) {
      if (undoRedo(ev)) ev.preventDefault();
      return;
    }
    if (ev.key === 'Escape') {
      for (const h of escapeHandlers) if (h(ev)) return;
    }
  });
}
