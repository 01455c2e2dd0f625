// The one entry point of the business impact analysis for the rest of the page: its view,
// actions, review deadlines, and the process list the emergency plan and reports read.
import { registerView } from '../core/views';
import { action, onChange, onFocus, onInput } from '../core/dispatch';
import { registerFristProvider } from './register-port';
import { renderBIA } from './view';
import {
  biaAddProcess,
  biaFieldInput,
  biaImpactChange,
  biaImportFromR5,
  biaJumpR5,
  biaResAdd,
  biaResFill,
  biaResJump,
  biaResRemove,
  exportBIACSV,
} from './aktionen';
import { biaFristen } from './fristen';

export { biaProcessList, ensureBia, biaHours, biaIsZentral } from './modell';
export { renderBIA } from './view';
export { exportBIACSV } from './aktionen';

/** Registers the view, its actions and the review deadlines. */
export function register(): void {
  registerView('bia', renderBIA, renderBIA);
  registerFristProvider(biaFristen);
  onInput('bia-field', biaFieldInput);
  onChange('bia-impact', biaImpactChange);
  onFocus('bia-res-fill', biaResFill);
  onChange('bia-res-add', biaResAdd);
  action('bia-res-remove', biaResRemove);
  action('bia-res-jump', biaResJump);
  action('bia-jump-r5', biaJumpR5);
  action('bia-adopt-r5', (el) => biaImportFromR5(el.dataset['proc'] ?? ''));
  action('bia-add', () => biaAddProcess());
  action('bia-export', () => exportBIACSV());
}
