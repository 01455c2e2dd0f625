// Word-readable export and printing of documents. Both read the sanitised content only.
import { html, Markup } from '../core/html';
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { downloadFile } from '../core/download';
import { ensureKunde } from '../masterdata';
import { docByFile, docTitle } from './vorlagen';
import { getDocWork } from './arbeitskopien';
import { docHtmlMarkup } from './sanitize';
import { normName } from './register-port';
import { docDateiPraefix } from './edition';

const WORD_STYLE = [
  'body{font-family:Calibri,Arial,sans-serif;font-size:11pt;color:#1a202c}',
  'h1{font-size:18pt;color:#1a365d}',
  'h2{font-size:14pt;color:#2c5282}',
  'h3{font-size:12pt;color:#2c5282}',
  'table{border-collapse:collapse;width:100%}',
  'th,td{border:1px solid #999;padding:4pt 6pt;vertical-align:top}',
  'th{background:#eef2f7}',
  'blockquote{border-left:3px solid #158463;background:#eef7f3;padding:6pt 10pt;margin:6pt 0}',
  '.lvl-hoch{background:#fde8e8}',
  '.lvl-mittel{background:#fef3da}',
  '.lvl-niedrig{background:#e6f4ef}',
].join('\n');

/** The file a word processor opens: an Office-flavoured HTML document with the content as body. */
export function docWordHtml(title: string, content: string): string {
  const style = Markup.fromTrusted(WORD_STYLE);
  // Kept as written: the conditional block is read by the word processor, not by a browser.
  // prettier-ignore
  const doc = html`<html xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:w="urn:schemas-microsoft-com:office:word" xmlns="http://www.w3.org/TR/REC-html40">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>${title}</title>
<!--[if gte mso 9]><xml><w:WordDocument><w:View>Print</w:View><w:Zoom>100</w:Zoom></w:WordDocument></xml><![endif]-->
<style>
${style}
</style>
</head>
<body>
${docHtmlMarkup(content)}
</body>
</html>
`;
  return '\ufeff' + doc.text;
}

/** File name base: prefix + normalised title with "_" for white space, cut to `max` characters. */
export function docDateiBasis(title: string, max: number): string {
  return normName(title).replace(/\s+/g, '_').slice(0, max);
}

/** "NIS2_" + the title's file name part (60 characters, "dokument" when empty) + ".doc". */
export function docWordDateiname(title: string): string {
  return docDateiPraefix() + (docDateiBasis(title, 60) || 'dokument') + '.doc';
}

/** The content a document is exported with: the working copy, else the blank template. */
function exportInhalt(file: string): string {
  return getDocWork(file)?.html ?? docByFile(file)?.html_leer ?? '';
}

export function exportDocWord(file: string): void {
  const d = docByFile(file);
  if (!d) return;
  const title = docTitle(d);
  downloadFile(docWordDateiname(title), docWordHtml(title, exportInhalt(file)), 'application/msword;charset=utf-8');
  toast(T('doc.word.done'));
}

/** The printed document: product name and organisation above the sanitised content. */
export function docPrintHTML(title: string, content: string): Markup {
  const org = String(ensureKunde().organisation ?? '').trim();
  return html`<div class="doc-print">
    <div class="doc-print-head">
      <span class="doc-print-logo">QUORVEX RIV2 Ozeduza</span>
      ${org ? html`<span class="doc-print-org">${org}</span>` : ''}
    </div>
    <div class="doc-print-title">${title}</div>
    ${docHtmlMarkup(content)}
  </div>`;
}

type Drucker = (content: Markup, docName: string) => void;
let drucker: Drucker = () => toast(T('doc.print.failed'));

/** The report framework hands in its print path (it reads this feature, so it cannot be imported here). */
export function setDocDrucker(fn: Drucker): void {
  drucker = fn;
}

/** Prints through the application's print path under the document's file name. */
export function docPrint(title: string, content: string, dateiBasis: string): void {
  drucker(docPrintHTML(title, content), dateiBasis);
}

/** PDF of the working copy (or the blank template when not adopted). */
export function exportDocPDF(file: string): void {
  const d = docByFile(file);
  if (!d) return;
  const title = docTitle(d);
  docPrint(title, exportInhalt(file), docDateiPraefix() + docDateiBasis(title, 50));
}

/** PDF of the template or example as viewed. */
export function printDocView(file: string, mode: 'leer' | 'beispiel'): void {
  const d = docByFile(file);
  if (!d) return;
  const title = docTitle(d);
  docPrint(title, mode === 'beispiel' ? d.html_beispiel : d.html_leer, docDateiPraefix() + docDateiBasis(title, 50));
}
