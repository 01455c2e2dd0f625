// Master data, help and glossary: the one feature entry point other folders import.
import { registerView } from '../core/views';
import { onInput } from '../core/dispatch';
import { registerInitialSettings, registerSettingsRepair } from '../core/state';
import { blankKunde, ensureKunde } from './kunde';
import { onStammInput, renderStammdaten, setStammEditHooks, updateHdrMandant } from './stammdaten-view';
import { burstCommit, setUndoHooks } from '../core/undo';
import { auditStammField } from '../core/audit';

export { blankKunde, ensureKunde, kundeAddrLines, fmtDateDE, fmtDateTimeShort } from './kunde';
export { updateHdrMandant, commitStammField, setStammEditHooks, STAMM_FIELDS } from './stammdaten-view';

export function register(): void {
  registerInitialSettings((s) => {
    s.kunde = blankKunde();
  });
  registerSettingsRepair((s) => {
    ensureKunde(s);
  });
  registerView('stammdaten', renderStammdaten);
  setStammEditHooks(
    () => burstCommit(),
    (key) => auditStammField(key),
  );
  setUndoHooks(() => void ensureKunde(), updateHdrMandant);
  onInput('stamm', (el) => onStammInput(el));
}
