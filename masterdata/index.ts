// Master data, help and glossary: the one feature entry point other folders import.
import { registerView, switchTab } from '../core/views';
import { action, onChange, onInput } from '../core/dispatch';
import { registerInitialSettings, registerSettingsRepair } from '../core/state';
import { setUndoHooks } from '../core/undo';
import { registerMenuEntry, openExternal } from '../core/shell';
import { registerSearchGroup } from '../core/search';
import { byId } from '../core/dom';
import { T } from '../core/texte';
import { blankKunde, ensureKunde } from './kunde';
import { onStammInput, renderStammdaten, updateHdrMandant } from './stammdaten-view';
import { handleStammLogo, removeStammLogo, setLogoRedraw } from './logo';
import { renderHilfe, startUpdateCheck } from './hilfe-view';
import { registerGlossarTips, renderGlossar } from './glossar-view';
import { GLOSSAR_SUCHGRUPPE } from './glossar-suche';

export {
  blankKunde,
  ensureKunde,
  kundeAddrLines,
  kundeLogoSrc,
  kundeLandVorgabe,
  landPackName,
  fmtDateDE,
  fmtDateTimeShort,
  LOGO_MAX_BYTES,
  type Kunde,
  type KundeField,
} from './kunde';
export { updateHdrMandant, commitStammField, renderStammdaten, STAMM_FIELDS } from './stammdaten-view';
export { handleStammLogo, removeStammLogo } from './logo';
export { renderHilfe, hilfeTip, setUpdateCheck, startUpdateCheck } from './hilfe-view';
export { renderGlossar, glossItem, tipFor } from './glossar-view';
export { nis2KatalogHTML } from './regulation-text';

/** Scrolls the update status into the middle of the help view once the view is drawn. */
function updateMenu(): void {
  switchTab('hilfe');
  startUpdateCheck();
  setTimeout(() => byId('updateStatus')?.scrollIntoView({ block: 'center' }), 90);
}

export function register(): void {
  registerGlossarTips();
  registerInitialSettings((s) => {
    s.kunde = blankKunde();
  });
  registerSettingsRepair((s) => {
    ensureKunde(s);
  });

  registerView('stammdaten', renderStammdaten);
  registerView('hilfe', renderHilfe, renderHilfe);
  // The glossary depends only on the edition's texts: drawn once, not on every visit.
  registerView('glossar', renderGlossar);
  setUndoHooks(() => void ensureKunde(), updateHdrMandant);
  setLogoRedraw(renderStammdaten);

  onInput('stamm', (el) => onStammInput(el));
  onChange('stamm-logo-file', (el) => {
    const input = el as HTMLInputElement;
    const file = input.files?.[0];
    input.value = ''; // the same file can be chosen again
    void handleStammLogo(file);
  });
  action('stamm-logo-select', () => byId<HTMLInputElement>('stammLogoFile')?.click());
  action('stamm-logo-remove', () => removeStammLogo());
  action('hilfe-link', (el, ev) => {
    ev.preventDefault();
    openExternal(el.dataset['url'] ?? '');
  });
  action('hilfe-update-check', () => startUpdateCheck());

  registerMenuEntry({
    id: 'update-check',
    order: 140,
    section: 5,
    label: () => T('menu.updateCheck', '↻ Nach Updates suchen'),
    run: updateMenu,
  });
  registerSearchGroup(GLOSSAR_SUCHGRUPPE);
}
