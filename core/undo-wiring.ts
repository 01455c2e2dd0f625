// Connects undo/redo and the change log to the shell: header buttons, menu entries,
// keyboard, the edit-burst focus rules and the change-log view.
import { action } from './dispatch';
import { registerMenuEntry } from './shell';
import { setUndoRedoKeys } from './keyboard';
import { burstBlur, burstFocus, redo, redoCount, undo, undoCount, undoRedoKeys, updateUndoUI } from './undo';
import { currentView, registerView } from './views';
import { installAuditView, renderAudit } from './audit-view';
import { T } from './texte';

export function installUndoAndAudit(): void {
  action('undo', () => undo());
  action('redo', () => redo());
  registerMenuEntry({
    id: 'undo',
    order: 50,
    section: 2,
    label: () => T('menu.undo', '↰ Rückgängig') + (undoCount() > 0 ? ` (${undoCount()})` : ''),
    run: undo,
    disabled: () => undoCount() === 0,
    title: () => T('undo.tip', 'Letzte Änderung rückgängig (Strg+Z)'),
  });
  registerMenuEntry({
    id: 'redo',
    order: 60,
    section: 2,
    label: () => T('menu.redo', '↱ Wiederholen'),
    run: redo,
    disabled: () => redoCount() === 0,
    title: () => T('redo.tip', 'Wiederholen (Strg+Y)'),
  });
  setUndoRedoKeys(undoRedoKeys);
  document.addEventListener('focusin', (ev) => {
    if ((ev.target as Element | null)?.closest?.('[data-burst]')) burstFocus();
  });
  document.addEventListener('focusout', (ev) => {
    if ((ev.target as Element | null)?.closest?.('[data-burst]')) burstBlur();
  });
  // The log is rebuilt each time it is opened; a full redraw only touches it while it is shown.
  registerView(
    'audit',
    () => {
      if (currentView() === 'audit') renderAudit();
    },
    renderAudit,
  );
  installAuditView();
  updateUndoUI();
}
