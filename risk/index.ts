// The one entry point of the risk feature: the 3×3 method and statistics, the risk tile, the
// unified risk records, the implementation and Article 21 links, and the risk view.
import { registerView } from '../core/views';
import { action, onBlur, onChange, onFocus, onInput } from '../core/dispatch';
import { setMarkup } from '../core/dom';
import { fristJumpToRegister, onRegRowsChanged, onRegSprung } from '../registers/index';
import { docJumpByName, getDocWork, openDocEditor, openDocView } from '../documents/index';
import {
  renderRisiko,
  riskLiveUpdate,
  riskToggle,
  riskViewRedraw,
  rohOeffnen,
  umsetzungMehr,
  cockpitMehr,
} from './view';
import { setRiskRedraw } from './neuzeichnen';
import {
  ckFilterChange,
  ckSelectChange,
  ckTextBlur,
  ckTextFocus,
  ckTextInput,
  ckZeigerVerfolgen,
  istRisikoRegister,
} from './bearbeiten';
import {
  effRiskControls,
  rcAddDoc,
  rcAddReg,
  rcRemoveDoc,
  rcRemoveReg,
  rcResetRow,
  rnAdd,
  rnRemove,
  rnReset,
} from './umsetzung';
import { rcAuswahlOptionenHTML } from './chips';
import { html } from '../core/html';

export {
  riskScale,
  riskLevelFromWA,
  computeRiskStats,
  RISK_ZELLEN_STUFE,
  type RiskStats,
  type RiskStufe,
} from './skala';
export { riskModuleHTML } from './kachel';
export { riskUnified, riskSetCell, riskRowIndexById, riskEnsureR10Row, riskEnsureIds, type RiskRecord } from './modell';
export {
  effRiskControls,
  rcAddDoc,
  rcRemoveDoc,
  rcAddReg,
  rcRemoveReg,
  rcResetRow,
  effRiskNis2,
  rnAdd,
  rnRemove,
  rnReset,
  rnNormLetters,
} from './umsetzung';
export { riskControlsHTML } from './umsetzung-view';
export { renderRisiko } from './view';
export { DATA_RISK_CONTROLS, DATA_RISK_NIS2, RISK_VORLAGEN } from './katalog';
export { setRiskKi, type RiskKi } from './ki';
export { NIS2_ART21, NIS2_ART21_ORDER } from '../core/art21';

/** Redraws the implementation table and what depends on it (after row actions on R9/R10). */
export const refreshUmsetzung = (): void => riskLiveUpdate();

/** Opens a document: the editor of an adopted one, else the blank template, with its card revealed. */
function dokumentOeffnen(file: string): void {
  if (!file) return;
  docJumpByName(file);
  if (getDocWork(file)) openDocEditor(file);
  else openDocView(file, 'leer');
}

const riskOf = (el: HTMLElement): string => el.dataset['risk'] ?? '';
const wertOf = (el: HTMLElement): string => el.dataset['wert'] ?? '';
const idxOf = (el: HTMLElement): number => (wertOf(el) === '' ? NaN : Number(wertOf(el)));

function registerActions(): void {
  action('risk-jump-r9', () => fristJumpToRegister(9));
  action('risk-impl-more', () => umsetzungMehr());
  action('ck-more', () => cockpitMehr());
  action('risk-doc-open', (el) => dokumentOeffnen(el.dataset['file'] ?? ''));
  action('risk-reg-open', (el) => fristJumpToRegister(el.dataset['reg'] ?? ''));
  action('rc-doc-del', (el) => rcRemoveDoc(riskOf(el), idxOf(el)));
  action('rc-reg-del', (el) => rcRemoveReg(riskOf(el), idxOf(el)));
  action('rc-reset', (el) => rcResetRow(riskOf(el)));
  action('rn-del', (el) => rnRemove(riskOf(el), wertOf(el)));
  action('rn-reset', (el) => rnReset(riskOf(el)));
  const auswahl = (el: HTMLElement, run: (id: string, wert: string) => void): void => {
    const wert = (el as HTMLSelectElement).value;
    (el as HTMLSelectElement).value = '';
    if (wert) run(riskOf(el), wert);
  };
  onChange('rc-doc-add', (el) => auswahl(el, rcAddDoc));
  onChange('rc-reg-add', (el) => auswahl(el, rcAddReg));
  onChange('rn-add', (el) => auswahl(el, rnAdd));
  // The add selections get their entries when they are first used.
  onFocus('rc-fill', (el) => {
    if ((el as HTMLSelectElement).options.length > 1) return;
    const eff = effRiskControls(riskOf(el));
    const erste = (el as HTMLSelectElement).options[0];
    setMarkup(
      el,
      html`<option value="">${erste?.text ?? ''}</option>
        ${rcAuswahlOptionenHTML(el.dataset['art'] ?? '', eff.docs, eff.regs)}`,
    );
  });
  onChange('ck-sel', ckSelectChange);
  onChange('ck-filter', ckFilterChange);
  onFocus('ck-text', ckTextFocus);
  onInput('ck-text', ckTextInput);
  onBlur('ck-text', ckTextBlur);
}

/** Edits in the raw register cards update tiles, cockpit and implementation table, never the card itself. */
function rohBearbeitungVerfolgen(): void {
  if (typeof document === 'undefined') return;
  let geaendert = false;
  let geplant = false;
  const planen = (): void => {
    if (geplant) return;
    geplant = true;
    setTimeout(() => {
      geplant = false;
      geaendert = false;
      riskLiveUpdate();
    }, 0);
  };
  const inRohKarte = (t: EventTarget | null): HTMLElement | null =>
    t instanceof Element ? t.closest<HTMLElement>('#riskRawBody .reg-card') : null;
  document.addEventListener('input', (ev) => {
    const karte = inRohKarte(ev.target);
    if (karte && istRisikoRegister(karte.dataset['regCard']) && (ev.target as Element).matches('.reg-cell'))
      geaendert = true;
  });
  document.addEventListener('focusout', (ev) => {
    if (geaendert && inRohKarte(ev.target)) planen();
  });
  document.addEventListener('change', (ev) => {
    const karte = inRohKarte(ev.target);
    if (
      karte &&
      istRisikoRegister(karte.dataset['regCard']) &&
      (ev.target as Element).matches('.reg-sel, .reg-date-in')
    )
      planen();
  });
  // toggle does not bubble: caught on the way down.
  document.addEventListener(
    'toggle',
    (ev) => {
      const el = ev.target;
      if (el instanceof HTMLDetailsElement && el.closest('#view-risiko')) riskToggle(el);
    },
    true,
  );
}

/** The view is drawn on every visit; a visit right after a full redraw marked it draws it once, not twice. */
let eben = false;
function zeichnen(): void {
  renderRisiko();
  eben = true;
  queueMicrotask(() => (eben = false));
}

/** Registers the risk view, its actions and its links to the registers. */
export function register(): void {
  registerView('risiko', zeichnen, () => {
    if (!eben) zeichnen();
  });
  setRiskRedraw(riskViewRedraw);
  registerActions();
  rohBearbeitungVerfolgen();
  ckZeigerVerfolgen();
  onRegRowsChanged((nr) => {
    if (istRisikoRegister(nr)) riskLiveUpdate();
  });
  onRegSprung('risiko', () => rohOeffnen());
}
