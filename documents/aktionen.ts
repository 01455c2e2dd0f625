// Changing handlers of the documents feature. Each follows the one road: read-mode guard, undo
// point, change, audit entry, save — then the views that show the change are redrawn.
import { zeigeDatum } from '../core/datum';
import { state } from '../core/state';
import { T, etikett } from '../core/texte';
import { toast } from '../core/toast';
import { uiConfirm } from '../core/confirm';
import { audit } from '../core/audit';
import { pushUndo } from '../core/undo';
import { debounceSave, saveState } from '../core/persist';
import { lesemodusWache } from '../core/lesemodus';
import { html, joinMarkup } from '../core/html';
import { ensureKunde } from '../masterdata';
import { customDocMeta, dataDocs, docByFile, docTitle, docVorlage, isCustomDoc } from './vorlagen';
import {
  DOC_META_FELDER,
  docEnsureWork,
  docWriteWork,
  ensureDocMeta,
  getDocWork,
  gueltigerDocStatus,
  type DocMetaFeld,
} from './arbeitskopien';
import { docFillPlaceholders } from './platzhalter';
import { docPrompt } from './dialog';
import { closeDocModal, docEditorArea, docEditorShowFilled, openDocEditor } from './editor';
import { renderDokumente } from './view';
import { renderFristen } from './register-port';

function redraw(fristen = false): void {
  renderDokumente();
  if (fristen) renderFristen();
}

/** Creates (or replaces) the working copy from the chosen version, then opens the editor. */
export function adoptDocAs(file: string, variante: 'leer' | 'beispiel'): void {
  if (lesemodusWache()) return;
  const d = docVorlage(file);
  if (!d) return;
  const beispiel = variante === 'beispiel' && d.html_beispiel !== '';
  pushUndo();
  docWriteWork(file, beispiel ? d.html_beispiel : d.html_leer);
  audit('Dokumente', 'Dokument übernommen', d.title + ' (' + (beispiel ? 'Example' : 'empty template') + ')');
  saveState();
  redraw();
  openDocEditor(file);
  toast(T('doc.adopt.done'));
}

/**
 * Asks which version to start from. The two version buttons decide; "Cancel", Escape or a click
 * beside the question adopt nothing.
 */
export function adoptDoc(file: string): void {
  if (lesemodusWache()) return;
  const d = docVorlage(file);
  if (!d) return;
  uiConfirm(
    {
      title: T('doc.adopt.title'),
      message: T('doc.adopt.msg', 'Dokument „{p1}“ ins System übernehmen.', { p1: d.title }),
      confirmText: T('doc.adopt.blank'),
      alternative: d.html_beispiel
        ? { text: T('doc.adopt.example'), run: () => adoptDocAs(file, 'beispiel') }
        : undefined,
    },
    () => adoptDocAs(file, 'leer'),
  );
}

const randomSuffix = (): string => {
  const chars = '0123456789abcdefghijklmnopqrstuvwxyz';
  const bytes = new Uint8Array(5);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => chars[b % 36]).join('');
};

/** A new own-document key: "custom-" + milliseconds + "-" + five characters + ".html". */
export function newCustomKey(now: number = Date.now()): string {
  let key = '';
  do key = `custom-${now}-${randomSuffix()}.html`;
  while (customDocMeta(key) || state.docs[key]);
  return key;
}

/** Creates an own document with the given title; blank titles create nothing. */
export function createCustomDoc(rawTitle: string): string | null {
  if (lesemodusWache()) return null;
  const title = rawTitle.trim();
  if (!title) return null;
  pushUndo();
  const key = newCustomKey();
  const now = new Date().toISOString();
  state.customDocs.push({ key, title, updated: now });
  docWriteWork(key, joinMarkup([html`<h1>${title}</h1>`, html`<p></p>`]).text, now);
  audit('Dokumente', 'Dokument angelegt', title);
  saveState();
  redraw();
  openDocEditor(key);
  toast(T('doc.own.created'));
  return key;
}

export function addCustomDoc(): void {
  if (lesemodusWache()) return;
  docPrompt({ title: T('doc.own.promptTitle'), label: T('doc.own.prompt') }, (value) => void createCustomDoc(value));
}

function removeCustomRecord(key: string): void {
  state.customDocs = state.customDocs.filter(
    (c) => !(typeof c === 'object' && c !== null && (c as Record<string, unknown>)['key'] === key),
  );
}

export function delCustomDoc(key: string): void {
  if (lesemodusWache()) return;
  const d = docByFile(key);
  if (!d || !isCustomDoc(key)) return;
  const nm = docTitle(d);
  uiConfirm(
    {
      title: T('doc.own.delTitle'),
      message: T('doc.own.delMsg', 'Eigenes Dokument „{nm}“ wirklich löschen?', { nm }),
      confirmText: T('doc.own.delYes'),
      danger: true,
    },
    () => {
      if (lesemodusWache()) return;
      pushUndo();
      if (docEditorArea(key)) closeDocModal();
      removeCustomRecord(key);
      delete state.docs[key];
      audit('Dokumente', 'Dokument gelöscht', nm);
      saveState();
      redraw();
      toast(T('doc.own.deleted'));
    },
  );
}

const istMetaFeld = (f: string): f is DocMetaFeld => (DOC_META_FELDER as readonly string[]).includes(f);

/** A keystroke in a register field: stored at once, saved debounced; no audit, no redraw. */
export function docMetaInput(file: string, field: string, value: string): void {
  if (lesemodusWache()) return;
  if (!istMetaFeld(field) || field === 'status' || !docByFile(file)) return;
  ensureDocMeta(file)[field] = value;
  debounceSave();
}

/** Leaving a register field or changing the status: stored, logged, saved; review dates refresh the deadlines. */
export function docMetaSet(file: string, field: string, value: unknown): void {
  if (lesemodusWache()) return;
  if (!istMetaFeld(field) || !docByFile(file)) return;
  const text = value === null || value === undefined ? '' : String(value);
  const stored = field === 'status' ? (gueltigerDocStatus(text) ? text : 'Entwurf') : text;
  const meta = ensureDocMeta(file);
  meta[field] = stored;
  audit(
    'Dokumente',
    'Register-Metadaten geändert',
    docTitle(docByFile(file) ?? { file }) +
      ' · ' +
      T('doc.reg.col.' + field, field) +
      ': ' +
      (field === 'status' ? etikett('dokstatus', stored) : stored),
  );
  saveState();
  if (field === 'letztePruefung' || field === 'naechstePruefung') renderFristen();
}

export function docRegisterDelete(file: string): void {
  if (lesemodusWache()) return;
  const d = docByFile(file);
  if (!d) return;
  const nm = docTitle(d);
  const own = isCustomDoc(file) && !docVorlage(file);
  uiConfirm(
    {
      title: own ? T('doc.del.ownTitle') : T('doc.del.tplTitle'),
      message: own
        ? T('doc.del.ownMsg', '„{nm}“ entfernen?', { nm })
        : T('doc.del.tplMsg', 'Übernahme von „{nm}“ aufheben?', { nm }),
      confirmText: T('doc.del.yes'),
      danger: true,
    },
    () => {
      if (lesemodusWache()) return;
      pushUndo();
      if (docEditorArea(file)) closeDocModal();
      if (own) removeCustomRecord(file);
      delete state.docs[file];
      delete state.docMeta[file];
      audit('Dokumente', own ? 'Dokument gelöscht' : 'Übernahme aufgehoben', nm);
      saveState();
      redraw(true);
      toast(own ? T('doc.del.ownDone') : T('doc.del.tplDone'));
    },
  );
}

/** Fills the placeholders of one document from the master data (creating its working copy when missing). */
export function docFillFromStammdaten(file: string, openEditorAfter = false): void {
  if (lesemodusWache()) return;
  const d = docByFile(file);
  if (!d) return;
  const hadWork = getDocWork(file) !== null;
  const work = docEnsureWork(file);
  const area = docEditorArea(file);
  if (area && area.innerHTML.trim() !== '') docWriteWork(file, area.innerHTML.trim(), work.updated);
  const current = getDocWork(file)?.html ?? '';
  const { html: filled, replaced } = docFillPlaceholders(current, ensureKunde(), zeigeDatum(new Date()));
  if (replaced === 0) {
    if (!hadWork) saveState();
    toast(T('doc.fill.none'));
    if (openEditorAfter && !area) openDocEditor(file);
    return;
  }
  pushUndo();
  const rec = docWriteWork(file, filled);
  const title = docTitle(d);
  audit(
    'Dokumente',
    'Mit Stammdaten ausgefüllt',
    title + ' · ' + T('doc.fill.audit', '{n} Platzhalter ersetzt', { n: replaced }),
  );
  saveState();
  docEditorShowFilled(file, rec.html, replaced, rec.updated);
  redraw();
  toast(T('doc.fill.done', '{replaced} Platzhalter ausgefüllt', { replaced }));
  if (openEditorAfter && !area) openDocEditor(file);
}

/** Adopts every template (missing working copies from the blank template) and fills all placeholders. */
export function docsAdoptAllFill(): { neu: number; filled: number } {
  if (lesemodusWache()) return { neu: 0, filled: 0 };
  pushUndo();
  const kunde = ensureKunde();
  let neu = 0;
  let filled = 0;
  for (const d of dataDocs()) {
    const area = docEditorArea(d.file);
    if (area) docWriteWork(d.file, area.innerHTML.trim());
    if (!getDocWork(d.file)) neu += 1;
    const work = docEnsureWork(d.file);
    const r = docFillPlaceholders(work.html, kunde, zeigeDatum(new Date()));
    filled += r.replaced;
    const rec = docWriteWork(d.file, r.html);
    if (area) docEditorShowFilled(d.file, rec.html, r.replaced, rec.updated);
    ensureDocMeta(d.file);
  }
  audit(
    'Dokumente',
    'Alle Vorlagen übernommen',
    T('doc.all.audit', '{n} Vorlagen übernommen · {filled} Platzhalter', { n: dataDocs().length, filled }),
  );
  saveState();
  redraw(true);
  toast(
    neu > 0
      ? T('doc.all.done', '{a} Vorlage(n) neu übernommen', { a: neu })
      : T('doc.all.doneNone', 'Alle Vorlagen aktualisiert'),
  );
  return { neu, filled };
}

export function docsAdoptAllFillConfirm(): void {
  if (lesemodusWache()) return;
  const k = ensureKunde();
  const set = (v: unknown): boolean => typeof v === 'string' && v.trim() !== '';
  if (!set(k.organisation) && !set(k.ansprechpartner) && !set(k.isb)) toast(T('doc.all.noData'));
  uiConfirm(
    {
      title: T('doc.all.title'),
      message: T('doc.all.msg', 'Alle ~{n} Vorlagen übernehmen?', { n: dataDocs().length }),
      confirmText: T('doc.all.yes'),
    },
    () => void docsAdoptAllFill(),
  );
}
