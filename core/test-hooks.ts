// A small handle for the browser tests, installed only when the page is opened with
// ?e2e in its address outside the desktop host. It exposes nothing a user could not do.
import { IS_HOST } from './bridge';
import { state } from './state';
import { uiConfirm, type ConfirmOptions } from './confirm';
import { saveState, saveStats } from './persist';
import { switchTab, viewHistory } from './views';
import { toast } from './toast';
import { istLeseModus } from './lesemodus';
import { pushUndo, undoMemoryBytes } from './undo';

export function installTestHooks(): void {
  if (IS_HOST || !/[?&]e2e\b/.test(location.search)) return;
  const api = {
    state: () => state,
    confirm: (opts: ConfirmOptions) =>
      new Promise<string>((resolve) => {
        uiConfirm({ ...opts, onCancel: () => resolve('cancel') }, () => resolve('confirm'));
      }),
    saveState,
    saveCount: saveStats,
    switchTab,
    history: viewHistory,
    toast,
    readMode: istLeseModus,
    pushUndo,
    undoMemoryBytes,
  };
  Object.defineProperty(window, 'qzwTest', { value: Object.freeze(api) });
}
