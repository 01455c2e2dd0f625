// Document templates and working copies: the one entry point other folders import.
import { registerExampleRemover } from '../core/beispiele';
import { DOC_BEISPIEL_ENTFERNER } from './beispiele-entfernen';
import { registerView, switchTab } from '../core/views';
import { registerMenuEntry } from '../core/shell';
import { action, onBlur, onChange, onFocus, onInput } from '../core/dispatch';
import { registerMigration } from '../core/state';
import { persistState } from '../core/persist';
import { registerSearchGroup } from '../core/search';
import { TEXT_REF, docSuche } from './suche';
import { registerEscapeHandler } from '../core/keyboard';
import { toast } from '../core/toast';
import { T } from '../core/texte';
import { DATA_DOCS } from './katalog';
import { dataDocs, docByFile, setDocKatalog } from './vorlagen';
import { getDocWork } from './arbeitskopien';
import { matchTemplate } from './namen';
import {
  addCustomDoc,
  adoptDoc,
  delCustomDoc,
  docFillFromStammdaten,
  docMetaInput,
  docMetaSet,
  docRegisterDelete,
  docsAdoptAllFillConfirm,
} from './aktionen';
import { closeDocModal, docEditorArea, docEditorCommand, openDocEditor, openDocView, saveDocEditor } from './editor';
import { closeDocPrompt, docModalOpen, docPromptOpen } from './dialog';
import { exportDocPDF, exportDocWord, printDocView } from './export';
import { docCard, renderDokumente, revealDocCard, setDocSearch } from './view';
import { docSanitizeStored, migrateR1ToDocMeta } from './migration';
import { registerFristProvider } from './register-port';
import { docFristen } from './fristen';
import { installDocRegResize } from './spaltenbreite';

export {
  dataDocs,
  docByFile,
  docKategorie,
  docTitle,
  docsAvailable,
  isCustomDoc,
  customDocMeta,
  normbezugAnzeige,
  DOC_KATEGORIE_ORDER,
  type DocVorlage,
  type DocDescriptor,
} from './vorlagen';
export {
  DOC_META_STATUS,
  docEnsureWork,
  docIsGefuehrt,
  docListGefuehrt,
  docMetaStatusPeek,
  docMetaTitle,
  ensureDocMeta,
  getDocWork,
} from './arbeitskopien';
export { DOC_ALIAS, TEMPLATE_FILES, matchTemplate, resolveReqDoc } from './namen';
export { docFillPlaceholders, docOpenPlaceholders } from './platzhalter';
export {
  addCustomDoc,
  adoptDoc,
  delCustomDoc,
  docFillFromStammdaten,
  docMetaSet,
  docRegisterDelete,
  docsAdoptAllFill,
  docsAdoptAllFillConfirm,
} from './aktionen';
export { closeDocModal, openDocEditor, openDocView, saveDocEditor } from './editor';
export { exportDocPDF, exportDocWord, printDocView, docWordHtml, setDocDrucker } from './export';
export { renderDokumente, revealDocCard, docRegisterHTML } from './view';
export { migrateR1ToDocMeta } from './migration';
export { docFristen, markFristDocDone } from './fristen';
export { sanitizeDocHtml } from './sanitize';
export { setDocVdsSchicht } from './edition';
export { DATA_DOCS };

/** Switches to the documents view and reveals the template a name or key stands for. */
export function docJumpByName(nameOrFile: string): void {
  switchTab('dokumente');
  setTimeout(() => {
    const name = String(nameOrFile ?? '').trim();
    let file: string | null = null;
    if (docByFile(name)) file = name;
    else if (docByFile(name + '.md')) file = name + '.md';
    else {
      const m = matchTemplate(name);
      if (m && docByFile(m)) file = m;
    }
    let card = file ? docCard(file) : null;
    if (!card && name) {
      const q = name.toLowerCase();
      card =
        Array.from(document.querySelectorAll<HTMLElement>('#view-dokumente .doc-catalogue [data-doc-row]')).find((el) =>
          (el.textContent ?? '').toLowerCase().includes(q),
        ) ?? null;
    }
    if (card) revealDocCard(card);
    else toast(T('doc.jump.none'));
  }, 90);
}

const fileOf = (el: HTMLElement): string => el.dataset['file'] ?? '';

function registerActions(): void {
  action('doc-view', (el) => openDocView(fileOf(el), el.dataset['mode'] === 'beispiel' ? 'beispiel' : 'leer'));
  action('doc-print-view', (el) => printDocView(fileOf(el), el.dataset['mode'] === 'beispiel' ? 'beispiel' : 'leer'));
  action('doc-adopt', (el) => {
    const file = fileOf(el);
    if (docModalOpen()) closeDocModal();
    adoptDoc(file);
  });
  action('doc-edit', (el) => openDocEditor(fileOf(el)));
  // An export from the open editor takes the text as it stands, not as of the last save.
  const flush = (file: string): string => {
    if (docEditorArea(file)) saveDocEditor(true);
    return file;
  };
  action('doc-word', (el) => exportDocWord(flush(fileOf(el))));
  action('doc-pdf', (el) => exportDocPDF(flush(fileOf(el))));
  action('doc-fill', (el) => docFillFromStammdaten(fileOf(el), el.dataset['openEditor'] === '1'));
  action('doc-close', () => closeDocModal());
  action('doc-cmd', (el) => docEditorCommand(el.dataset['cmd'] ?? ''));
  action('doc-save', () => saveDocEditor(false));
  action('doc-custom-add', () => addCustomDoc());
  action('doc-custom-del', (el) => delCustomDoc(fileOf(el)));
  action('doc-reg-open', (el) => {
    const file = fileOf(el);
    if (getDocWork(file)) openDocEditor(file);
    else openDocView(file, 'leer');
  });
  action('doc-reg-del', (el) => docRegisterDelete(fileOf(el)));
  action('doc-adopt-all', () => docsAdoptAllFillConfirm());
  registerMenuEntry({
    id: 'doc-adopt-all',
    order: 90,
    section: 3,
    mutating: true,
    label: () => T('doc.menu.adoptAll', '📄 Alle Dokumente übernehmen & mit Stammdaten füllen'),
    run: () => {
      switchTab('dokumente');
      docsAdoptAllFillConfirm();
    },
  });
  action('doc-search-reset', () => {
    const input = document.getElementById('docSearch') as HTMLInputElement | null;
    if (input) input.value = '';
    setDocSearch('');
  });
  onInput('doc-search', (el) => setDocSearch((el as HTMLInputElement).value));
  onInput('doc-meta', (el) => docMetaInput(fileOf(el), el.dataset['feld'] ?? '', (el as HTMLInputElement).value));
  // Leaving a field logs and saves only what changed since it received the focus.
  let fokusWert: { el: HTMLElement; value: string } | null = null;
  onFocus('doc-meta-focus', (el) => {
    fokusWert = { el, value: (el as HTMLInputElement).value };
  });
  onBlur('doc-meta-commit', (el) => {
    const value = (el as HTMLInputElement).value;
    const unchanged = fokusWert?.el === el && fokusWert.value === value;
    fokusWert = null;
    if (!unchanged) docMetaSet(fileOf(el), el.dataset['feld'] ?? '', value);
  });
  onChange('doc-meta-commit', (el) => {
    if (el.tagName === 'SELECT') docMetaSet(fileOf(el), el.dataset['feld'] ?? '', (el as HTMLSelectElement).value);
  });
}

function registerSearch(): void {
  registerSearchGroup({
    id: 'dokumente',
    order: 30,
    heading: 'Dokumente',
    search: docSuche,
    jump(ref) {
      if (ref.startsWith(TEXT_REF)) {
        switchTab('dokumente');
        openDocEditor(ref.slice(TEXT_REF.length));
      } else if (getDocWork(ref) && !dataDocs().some((d) => d.file === ref)) {
        switchTab('dokumente');
        openDocEditor(ref);
      } else docJumpByName(ref);
    },
  });
}

/** Registers the feature's views, actions, search group and loader hooks. */
export function register(): void {
  setDocKatalog(DATA_DOCS);
  registerView('dokumente', renderDokumente);
  registerActions();
  registerSearch();
  installDocRegResize();
  registerEscapeHandler(() => {
    if (docPromptOpen()) {
      closeDocPrompt();
      return true;
    }
    if (docModalOpen()) {
      closeDocModal();
      return true;
    }
    return false;
  });
  // Working copies from a stored or imported document are cleaned before anything shows them.
  registerMigration(29, () => {
    if (docSanitizeStored()) persistState();
  });
  registerMigration(30, () => migrateR1ToDocMeta());
  registerExampleRemover(DOC_BEISPIEL_ENTFERNER);
  registerFristProvider(docFristen);
}
