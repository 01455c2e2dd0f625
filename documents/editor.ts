// The document dialog: read-only view of a template or example, and the editor of a working copy
// with its toolbar, the 600 ms save after every input, and sanitising of everything pasted.
import { html } from '../core/html';
import { byId, setMarkup, setText } from '../core/dom';
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { saveState } from '../core/persist';
import { onPageClose } from '../core/close';
import { auditCoalesced } from '../core/audit';
import { istLeseModus, lesemodusWache } from '../core/lesemodus';
import { openExternal } from '../core/shell';
import { safeUrl } from '../core/html';
import { fmtDateTimeShort } from '../masterdata';
import { docByFile, docTitle } from './vorlagen';
import { docEnsureWork, docWriteWork, getDocWork } from './arbeitskopien';
import { docHtmlMarkup, sanitizeDocHtml } from './sanitize';
import { closeDocModalFrame, docModalRoot, docPrompt, showDocModal } from './dialog';
import { renderDokumente } from './view';

export const DOC_EDITOR_SAVE_MS = 600;

let _docEditorFile: string | null = null;
let saveTimer: ReturnType<typeof setTimeout> | null = null;

export const docEditorFile = (): string | null => _docEditorFile;

/** The editing area when the editor shows `file`, else null. */
export function docEditorArea(file?: string): HTMLElement | null {
  if (_docEditorFile === null || (file !== undefined && file !== _docEditorFile)) return null;
  return byId('docEditorArea');
}

const statusZeit = (iso: string | undefined): string => (iso ? fmtDateTimeShort(iso) : '–');

function setStatusLine(text: string, highlight = false): void {
  const el = byId('docEditorStatus');
  setText(el, text);
  if (highlight && el) {
    el.classList.add('doc-flash');
    setTimeout(() => el.classList.remove('doc-flash'), 1400);
  }
}

/** Links in a read-only document open outside the page, never inside it. */
function linksNachAussen(root: HTMLElement): void {
  root.addEventListener('click', (ev) => {
    const a = (ev.target as Element | null)?.closest('a');
    if (!a || a.closest('[contenteditable="true"]')) return;
    ev.preventDefault();
    const url = safeUrl(a.getAttribute('href'));
    if (url) openExternal(url);
  });
}

/** View dialog: the blank template or the completed example, read-only. */
export function openDocView(file: string, mode: 'leer' | 'beispiel'): void {
  const d = docByFile(file);
  if (!d) return;
  const adopted = getDocWork(file) !== null;
  const modeLabel = mode === 'beispiel' ? T('doc.mode.beispiel') : T('doc.mode.leer');
  const root = showDocModal(
    html`<div class="doc-modal-head">
        <h3>${docTitle(d)} <span class="muted">· ${modeLabel}</span></h3>
        <div class="doc-modal-tools">
          ${
            adopted
              ? html`<button type="button" class="btn btn-small btn-primary" data-action="doc-edit" data-file="${file}">
                  ${T('doc.view.editBtn')}
                </button>`
              : html`<button
                  type="button"
                  class="btn btn-small btn-primary lm-hide"
                  data-action="doc-adopt"
                  data-file="${file}"
                >
                  ${T('doc.view.adoptBtn')}
                </button>`
          }
          ${
            adopted
              ? html`<button
                  type="button"
                  class="btn btn-small lm-hide"
                  data-action="doc-fill"
                  data-file="${file}"
                  data-open-editor="1"
                  title="${T('doc.fill.tip')}"
                >
                  📝 ${T('doc.fill.btn')}
                </button>`
              : ''
          }
          <button
            type="button"
            class="btn btn-small"
            data-action="doc-print-view"
            data-file="${file}"
            data-mode="${mode}"
          >
            ${T('doc.view.print')}
          </button>
          <button type="button" class="btn btn-small" data-action="doc-close" aria-label="${T('doc.close')}">✕</button>
        </div>
      </div>
      <div class="doc-body doc-view-body" data-doc-view="${mode}">
        ${docHtmlMarkup(mode === 'beispiel' ? d.html_beispiel : d.html_leer)}
      </div>`,
    null,
  );
  const body = root.querySelector<HTMLElement>('.doc-view-body');
  if (body) linksNachAussen(body);
  _docEditorFile = null;
}

interface Werkzeug {
  cmd: string;
  caption: string;
  tip: string;
}
const WERKZEUGE: readonly Werkzeug[] = [
  { cmd: 'h2', caption: 'H2', tip: 'doc.tb.h2' },
  { cmd: 'h3', caption: 'H3', tip: 'doc.tb.h3' },
  { cmd: 'p', caption: '¶', tip: 'doc.tb.p' },
  { cmd: 'bold', caption: 'B', tip: 'doc.tb.bold' },
  { cmd: 'italic', caption: 'I', tip: 'doc.tb.italic' },
  { cmd: 'underline', caption: 'U', tip: 'doc.tb.underline' },
  { cmd: 'ul', caption: '• ' + T('doc.tb.list'), tip: 'doc.tb.ul' },
  { cmd: 'ol', caption: '1. ' + T('doc.tb.list'), tip: 'doc.tb.ol' },
  { cmd: 'link', caption: '🔗 ' + T('doc.tb.linkCaption'), tip: 'doc.tb.link' },
  { cmd: 'table', caption: '▦ ' + T('doc.tb.tableCaption'), tip: 'doc.tb.table' },
  { cmd: 'undo', caption: '↶', tip: 'doc.tb.undo' },
  { cmd: 'redo', caption: '↷', tip: 'doc.tb.redo' },
];

/** Editor dialog of a working copy (created from the blank template when missing). */
export function openDocEditor(file: string): void {
  const d = docByFile(file);
  if (!d) return;
  let work = getDocWork(file);
  if (!work) {
    if (istLeseModus()) {
      openDocView(file, 'leer');
      return;
    }
    work = docEnsureWork(file);
    saveState();
  }
  const readOnly = istLeseModus();
  const root = showDocModal(
    html`<div class="doc-modal-head">
        <h3>${docTitle(d)} <span class="muted">· ${T('doc.ed.editing')}</span></h3>
        <div class="doc-modal-tools">
          <button
            type="button"
            class="btn btn-small lm-hide"
            data-action="doc-fill"
            data-file="${file}"
            title="${T('doc.fill.tip')}"
          >
            📝 ${T('doc.fill.btn')}
          </button>
          <button type="button" class="btn btn-small" data-action="doc-word" data-file="${file}">
            ${T('doc.ed.word')}
          </button>
          <button type="button" class="btn btn-small" data-action="doc-pdf" data-file="${file}">
            ${T('doc.ed.pdf')}
          </button>
          <button type="button" class="btn btn-small" data-action="doc-close" aria-label="${T('doc.close')}">✕</button>
        </div>
      </div>
      <div class="doc-toolbar" role="toolbar" aria-label="${T('doc.ed.editing')}">
        ${WERKZEUGE.map(
          (w) =>
            html`<button
              type="button"
              class="btn btn-small doc-tb"
              data-action="doc-cmd"
              data-cmd="${w.cmd}"
              title="${T(w.tip)}"
              aria-label="${T(w.tip)}"
              data-lm-lock
            >
              ${w.caption}
            </button>`,
        )}
        <button
          type="button"
          id="docEditorSave"
          class="btn btn-small btn-primary doc-tb"
          data-action="doc-save"
          title="${T('doc.tb.save')}"
          data-lm-lock
        >
          ${T('doc.tb.saveCaption')}
        </button>
      </div>
      <div
        id="docEditorArea"
        class="doc-body doc-editor-area"
        contenteditable="${readOnly ? 'false' : 'true'}"
        spellcheck="true"
        data-file="${file}"
        data-lm-lock
      ></div>
      <div id="docEditorStatus" class="doc-editor-status muted small">
        ${T('doc.ed.status', 'Automatisch gespeichert. Zuletzt gespeichert: {zeit}', { zeit: statusZeit(work.updated) })}
      </div>`,
    () => {
      if (_docEditorFile !== null) saveDocEditor(true);
      _docEditorFile = null;
    },
  );
  _docEditorFile = file;
  const area = root.querySelector<HTMLElement>('#docEditorArea');
  if (!area) return;
  // Filled apart from the dialog's markup, so no indentation of the dialog enters the document.
  setMarkup(area, docHtmlMarkup(work.html));
  try {
    document.execCommand('defaultParagraphSeparator', false, 'p');
  } catch {
    /* older engines keep their own separator; the sanitiser turns div into p */
  }
  letzteAuswahl = null;
  area.addEventListener('input', () => scheduleDocSave());
  area.addEventListener('keyup', auswahlMerken);
  area.addEventListener('mouseup', auswahlMerken);
  area.addEventListener('blur', auswahlMerken);
  // Toolbar buttons must not take the focus (and with it the caret) away from the area.
  root.querySelector('.doc-toolbar')?.addEventListener('mousedown', (ev) => ev.preventDefault());
  area.addEventListener('paste', (ev) => onPaste(ev));
  area.addEventListener('drop', (ev) => onDrop(ev));
  linksNachAussen(area);
  area.focus();
}

// Closing or reloading the page writes what was typed since the last auto-save.
onPageClose(() => {
  if (saveTimer) saveDocEditor(true);
});

/** Every input restarts the 600 ms wait before the save. */
export function scheduleDocSave(): void {
  if (saveTimer) clearTimeout(saveTimer);
  saveTimer = setTimeout(() => {
    saveTimer = null;
    saveDocEditor(true);
  }, DOC_EDITOR_SAVE_MS);
}

const insertSanitized = (markupText: string): void => {
  document.execCommand('insertHTML', false, markupText);
};

/** Pasted HTML is parsed only inside the sanitiser (an inert document, handler names broken first); plain text is inserted as text. */
function onPaste(ev: ClipboardEvent): void {
  ev.preventDefault();
  if (lesemodusWache()) return;
  const data = ev.clipboardData;
  if (!data) return;
  const rich = data.getData('text/html');
  if (rich) insertSanitized(sanitizeDocHtml(rich));
  else document.execCommand('insertText', false, data.getData('text/plain'));
  scheduleDocSave();
}

/** Dropped content takes the same road as pasted content. */
function onDrop(ev: DragEvent): void {
  const data = ev.dataTransfer;
  if (!data) return;
  ev.preventDefault();
  if (lesemodusWache()) return;
  const rich = data.getData('text/html');
  if (rich) insertSanitized(sanitizeDocHtml(rich));
  else if (data.getData('text/plain')) document.execCommand('insertText', false, data.getData('text/plain'));
  scheduleDocSave();
}

/** The table the toolbar inserts: three header cells, two empty rows, then an empty paragraph. */
function tabelleHTML(): string {
  const kopf = [1, 2, 3].map((n) => html`<th>${T('doc.tb.col', 'Spalte {n}', { n })}</th>`);
  // One line on purpose: inserted markup must not carry indentation into the document.
  // prettier-ignore
  return html`<table class="doctbl"><thead><tr>${kopf}</tr></thead><tbody><tr><td><br></td><td><br></td><td><br></td></tr><tr><td><br></td><td><br></td><td><br></td></tr></tbody></table><p><br></p>`.text;
}

let letzteAuswahl: Range | null = null;

/** Remembers where the caret was in the area, so a toolbar command acts there and not at the start. */
function auswahlMerken(): void {
  const area = docEditorArea();
  const sel = window.getSelection();
  if (!area || !sel || sel.rangeCount === 0) return;
  const r = sel.getRangeAt(0);
  if (area.contains(r.commonAncestorContainer)) letzteAuswahl = r.cloneRange();
}

/** Gives the area the focus back with the remembered caret. */
function fokusZurueck(area: HTMLElement): void {
  if (document.activeElement === area) return;
  area.focus();
  const sel = window.getSelection();
  if (letzteAuswahl && sel && area.contains(letzteAuswahl.commonAncestorContainer)) {
    sel.removeAllRanges();
    sel.addRange(letzteAuswahl);
  }
}

/** Runs a toolbar command on the editing area. */
export function docEditorCommand(cmd: string): void {
  if (lesemodusWache()) return;
  const area = docEditorArea();
  if (!area) return;
  fokusZurueck(area);
  switch (cmd) {
    case 'h2':
    case 'h3':
    case 'p':
      document.execCommand('formatBlock', false, cmd);
      break;
    case 'bold':
    case 'italic':
    case 'underline':
    case 'undo':
    case 'redo':
      document.execCommand(cmd);
      break;
    case 'ul':
      document.execCommand('insertUnorderedList');
      break;
    case 'ol':
      document.execCommand('insertOrderedList');
      break;
    case 'table':
      insertSanitized(tabelleHTML());
      break;
    case 'link':
      linkEinfuegen(area);
      return;
    default:
      return;
  }
  scheduleDocSave();
}

/** Asks for the address in an in-page dialog, then links the selection kept from before. */
function linkEinfuegen(area: HTMLElement): void {
  auswahlMerken();
  const range = letzteAuswahl ? letzteAuswahl.cloneRange() : null;
  docPrompt({ title: T('doc.tb.link'), label: T('doc.tb.linkPrompt'), value: 'https://' }, (value) => {
    const raw = value.trim();
    if (!raw) return;
    const url = safeUrl(raw);
    if (!url) {
      toast(T('doc.tb.linkBad'));
      return;
    }
    area.focus();
    const s = window.getSelection();
    if (range && s && area.contains(range.commonAncestorContainer)) {
      s.removeAllRanges();
      s.addRange(range);
    }
    if (range && !range.collapsed) document.execCommand('createLink', false, url);
    else insertSanitized(html`<a href="${url}">${url}</a>`.text);
    scheduleDocSave();
  });
}

/** Stores the area's content in the working copy. Silent saves skip the toast and the button feedback. */
export function saveDocEditor(silent: boolean): void {
  if (saveTimer) {
    clearTimeout(saveTimer);
    saveTimer = null;
  }
  const file = _docEditorFile;
  const area = docEditorArea();
  if (!file || !area) return;
  if (istLeseModus()) {
    if (!silent) lesemodusWache();
    return;
  }
  const d = docByFile(file);
  if (!d) return;
  const work = docWriteWork(file, area.innerHTML.trim());
  auditDocEdit(docTitle(d));
  saveState();
  setStatusLine(
    T('doc.ed.status', 'Automatisch gespeichert. Zuletzt gespeichert: {zeit}', { zeit: statusZeit(work.updated) }),
    !silent,
  );
  renderDokumente();
  if (!silent) {
    toast(T('doc.ed.saved'));
    const btn = byId('docEditorSave');
    if (btn) {
      setText(btn, T('doc.ed.savedBtn'));
      setTimeout(() => setText(btn, T('doc.tb.saveCaption')), 1500);
    }
  }
}

/** One log entry per burst of edits of the same document (within 60 s). */
export function auditDocEdit(title: string): void {
  auditCoalesced('Dokumente', 'Dokument bearbeitet', title);
}

/** Replaces the area's content after a fill from master data and reports it in the status line. */
export function docEditorShowFilled(file: string, htmlText: string, n: number, updated: string): void {
  const area = docEditorArea(file);
  if (!area) return;
  setMarkup(area, docHtmlMarkup(htmlText));
  setStatusLine(
    T('doc.ed.filledStatus', 'Aus Stammdaten ausgefüllt ({n}). Zuletzt gespeichert: {datum}', {
      n,
      datum: statusZeit(updated),
    }),
    true,
  );
}

/** Closes the dialog; an open editor saves silently first. */
export function closeDocModal(): void {
  closeDocModalFrame();
  _docEditorFile = null;
}

export const docDialogRoot = docModalRoot;
