// The print path of every report: the finished HTML goes into the print root (invisible on
// screen), the window title becomes the document name for the print-to-PDF dialog, and the web
// view's print function starts shortly after. On-screen builds are handed to the report window.
import { setMarkup, byId } from '../core/dom';
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { html, type Markup } from '../core/html';
import { REPORT_TARGET } from './ziel';

const PRINT_DELAY_MS = 60;
const TITLE_RESTORE_MS = 1500;

type ShowWeb = (report: Markup, name: string) => void;
let showWeb: ShowWeb = () => undefined;

/** The report window registers itself here (it imports this module, not the other way round). */
export function setShowReportWeb(fn: ShowWeb): void {
  showWeb = fn;
}

/**
 * The page has no margin of its own (so the web view adds no header or footer); the 14 mm border
 * comes from spacer rows that the table repeats at the top and bottom of every printed page.
 */
function druckRahmen(report: Markup): Markup {
  return html`<table class="print-frame">
    <thead>
      <tr>
        <td><div class="print-spacer"></div></td>
      </tr>
    </thead>
    <tfoot>
      <tr>
        <td><div class="print-spacer"></div></td>
      </tr>
    </tfoot>
    <tbody>
      <tr>
        <td class="print-body">${report}</td>
      </tr>
    </tbody>
  </table>`;
}

let titleTimer: ReturnType<typeof setTimeout> | null = null;
let savedTitle: string | null = null;

function restoreTitle(): void {
  if (titleTimer) clearTimeout(titleTimer);
  titleTimer = null;
  if (savedTitle !== null) document.title = savedTitle;
  savedTitle = null;
  window.removeEventListener('afterprint', restoreTitle);
}

/** Outputs one finished report: printed, or shown on screen while the target is "web". */
export function printReport(report: Markup, docName: string): void {
  if (REPORT_TARGET.value === 'web') {
    showWeb(report, docName);
    return;
  }
  const root = byId('printRoot');
  if (!root) {
    toast(T('rep.print.unavailable', 'Drucken ist nicht verfügbar'));
    return;
  }
  setMarkup(root, druckRahmen(report));
  if (savedTitle === null) savedTitle = document.title;
  document.title = docName || savedTitle;
  window.addEventListener('afterprint', restoreTitle);
  if (titleTimer) clearTimeout(titleTimer);
  titleTimer = setTimeout(restoreTitle, TITLE_RESTORE_MS);
  setTimeout(() => window.print(), PRINT_DELAY_MS);
}
