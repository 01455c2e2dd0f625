// The on-screen report window: a full-window overlay with the document name, "Print as PDF" (which
// builds the report afresh for print) and "Close"; Escape and a click beside the page close it.
import { html, type Markup } from '../core/html';
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { setMarkup } from '../core/dom';
import { registerEscapeHandler } from '../core/keyboard';
import { mitZiel } from './ziel';
import { setShowReportWeb } from './druck';

type Build = (act: string) => void;
let build: Build = () => undefined;
let letzteAktion = '';

/** The dispatch from an action to its builder (set by the reports feature at start). */
export function setReportBuild(fn: Build): void {
  build = fn;
}

const overlay = (): HTMLElement | null => document.getElementById('repWeb');

export function closeReportWeb(): void {
  overlay()?.remove();
}

/** Shows a finished report in the window (replacing one that is open). */
export function showReportWeb(report: Markup, docName: string): void {
  closeReportWeb();
  const el = document.createElement('div');
  el.id = 'repWeb';
  el.className = 'rep-web';
  el.dataset['action'] = 'rep-web-backdrop';
  const springt = /data-action="(?:rep-jump|dash-req|rep-doc|rep-reg)"/.test(report.text);
  setMarkup(
    el,
    html`<div
      class="rep-web-page"
      role="dialog"
      aria-modal="true"
      aria-label="${docName || T('rep.web.report', 'Bericht')}"
    >
      <div class="rep-web-bar">
        <strong class="rep-web-name">${docName || T('rep.web.report', 'Bericht')}</strong>
        <span class="rep-web-actions">
          <button type="button" class="btn btn-primary" data-action="rep-web-print">
            ${T('rep.web.print', 'Als PDF drucken')}
          </button>
          <button type="button" class="btn" data-action="rep-web-word">
            ${T('rep.web.word', 'Für Word speichern')}
          </button>
          <button type="button" class="btn" data-action="rep-web-close">${T('rep.web.close', 'Schließen')}</button>
        </span>
      </div>
      ${springt ? html`<p class="rep-web-tip">${T('rep.web.tip', '')}</p>` : ''}
      <div class="rep-web-body report">${report}</div>
    </div>`,
  );
  document.body.append(el);
  el.querySelector<HTMLElement>('[data-action="rep-web-close"]')?.focus();
}

/** Builds the report of an action for the screen. */
export function openReportWeb(act: string): void {
  letzteAktion = act;
  try {
    mitZiel('web', () => build(act));
  } catch (err) {
    console.error('report failed', err);
    toast(T('rep.web.failed', 'Der Bericht konnte nicht angezeigt werden'));
  }
}

/** "Print as PDF": the same action built afresh from the current state, for print. */
export function printReportWeb(): void {
  if (!letzteAktion) return;
  try {
    mitZiel('print', () => build(letzteAktion));
  } catch (err) {
    console.error('report failed', err);
    toast(T('rep.web.failed', 'Der Bericht konnte nicht angezeigt werden'));
  }
}

/** A click on the dimmed background (not on the page) closes the window. */
export function onBackdropClick(el: HTMLElement, ev: Event): void {
  if (ev.target === el) closeReportWeb();
}

export function installReportWindow(): void {
  setShowReportWeb(showReportWeb);
  registerEscapeHandler(() => {
    if (!overlay()) return false;
    closeReportWeb();
    return true;
  });
}
