// The one entry point of the report framework: the Reports view, the dispatch from an action to
// its builder (later features register theirs), printing and the on-screen window.
import { registerView } from '../core/views';
import { action } from '../core/dispatch';
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { downloadFile } from '../core/download';
import { docWordHtml } from '../documents';
import { registerReportKatalog } from './katalog';
import { renderReporting } from './view';
import {
  closeReportWeb,
  installReportWindow,
  onBackdropClick,
  openReportWeb,
  printReportWeb,
  setReportBuild,
} from './fenster';
import { buildComplianceReport, buildSoAReport } from './compliance';
import { buildNachweisReport } from './nachweis';
import { buildNotfallplanReport } from './notfallplan';

export { printReport } from './druck';
export { REPORT_TARGET } from './ziel';
export { openReportWeb, showReportWeb, closeReportWeb } from './fenster';
export { repHeadHTML, repMetaBoxHTML, repFootHTML, reportHTML, reportDateiname } from './rahmen';
export { computeReportStats } from './statistik';
export { repRegisterBlock, repRegisterTable } from './register-block';
export { soaShortText, nwShortText, nwHasNachweis } from './kurztexte';
export { buildComplianceReport, buildSoAReport } from './compliance';
export { buildNachweisReport } from './nachweis';
export { buildNotfallplanReport } from './notfallplan';

const builders = new Map<string, () => void>([
  ['compliance', buildComplianceReport],
  ['soa', buildSoAReport],
  ['nachweis', buildNachweisReport],
  ['notfallplan', buildNotfallplanReport],
]);

/** Later features add the builders of their reports here. */
export function registerReportBuilder(act: string, build: () => void): void {
  builders.set(act, build);
}

/** Runs the builder of an action; an action without one does nothing. */
export function buildReportByAction(act: string): void {
  builders.get(act)?.();
}

/** "Save for Word": the report shown in the window as a Word-readable file. */
function saveReportWord(): void {
  const body = document.querySelector<HTMLElement>('#repWeb .rep-web-body');
  const name = document.querySelector('#repWeb .rep-web-name')?.textContent?.trim() || 'Report';
  if (!body) return;
  void downloadFile(name + '.doc', docWordHtml(name, body.innerHTML), 'application/msword;charset=utf-8');
}

export function register(): void {
  registerReportKatalog();
  registerView('reporting', renderReporting, renderReporting);
  setReportBuild(buildReportByAction);
  if (typeof document !== 'undefined') installReportWindow();
  action('rep-open', (el) => {
    const act = el.dataset['act'] ?? '';
    if (!builders.has(act)) {
      toast(T('rep.view.pending', 'Dieser Bericht ist in dieser Version noch nicht verfügbar.'));
      return;
    }
    openReportWeb(act);
  });
  action('rep-web-close', () => closeReportWeb());
  action('rep-web-print', () => printReportWeb());
  action('rep-web-word', () => saveReportWord());
  action('rep-web-backdrop', onBackdropClick);
}
