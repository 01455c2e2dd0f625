// Working copies (state.docs) and the document register's metadata (state.docMeta): reading,
// creating with defaults and listing. No handler here asks for read mode; the callers do.
import { state } from '../core/state';
import { ensureKunde } from '../masterdata';
import { customDocMeta, dataDocs, docByFile, docTitle } from './vorlagen';
import { zeigeDatum } from '../core/datum';
import { sanitizeDocHtml } from './sanitize';

export interface DocWork {
  html: string;
  updated: string;
}

export const DOC_META_STATUS = ['Entwurf', 'Erfüllt', 'Teilweise', 'N.A.'] as const;
export type DocMetaStatus = (typeof DOC_META_STATUS)[number];
export const DOC_META_FELDER = ['version', 'status', 'letztePruefung', 'naechstePruefung', 'verantwortlich'] as const;
export type DocMetaFeld = (typeof DOC_META_FELDER)[number];
export type DocMeta = Record<DocMetaFeld, string>;

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
export const gueltigerDocStatus = (v: unknown): v is DocMetaStatus => DOC_META_STATUS.includes(v as DocMetaStatus);

/** The working copy, or null. A stored record with a non-text html reads as empty text. */
export function getDocWork(file: string): DocWork | null {
  const rec = state.docs[file];
  if (!isObject(rec)) return null;
  if (typeof rec['html'] !== 'string') rec['html'] = '';
  if (typeof rec['updated'] !== 'string') rec['updated'] = '';
  return rec as unknown as DocWork;
}

/** Writes the (sanitised) content of a working copy and stamps it; an own document's record too. */
export function docWriteWork(file: string, html: string, now: string = new Date().toISOString()): DocWork {
  const rec: DocWork = { html: sanitizeDocHtml(html), updated: now };
  state.docs[file] = rec;
  const custom = customDocMeta(file);
  if (custom) custom.updated = now;
  return rec;
}

/** The working copy, created from the blank template (empty without one) when missing. */
export function docEnsureWork(file: string): DocWork {
  const work = getDocWork(file);
  if (work) return work;
  return docWriteWork(file, docByFile(file)?.html_leer ?? '');
}

/** Today plus one year (same day and month) in the edition's date format; 29 February becomes 28 February. */
export function inEinemJahrText(d: Date = new Date()): string {
  const next = new Date(d.getFullYear() + 1, d.getMonth(), d.getDate());
  if (next.getMonth() !== d.getMonth()) next.setDate(0);
  return zeigeDatum(next);
}

function defaultVerantwortlich(): string {
  const k = ensureKunde();
  const isb = typeof k.isb === 'string' ? k.isb.trim() : '';
  if (isb) return isb;
  return typeof k.ansprechpartner === 'string' ? k.ansprechpartner.trim() : '';
}

function metaDefaults(now: Date): DocMeta {
  return {
    version: '1.0',
    status: 'Entwurf',
    letztePruefung: zeigeDatum(now),
    naechstePruefung: inEinemJahrText(now),
    verantwortlich: defaultVerantwortlich(),
  };
}

/** The metadata record, created and completed with the defaults; for an empty key a detached default record. */
export function ensureDocMeta(file: string, now: Date = new Date()): DocMeta {
  const defaults = metaDefaults(now);
  if (!file) return defaults;
  if (!isObject(state.docMeta)) state.docMeta = {};
  let rec = state.docMeta[file];
  if (!isObject(rec)) {
    rec = {};
    state.docMeta[file] = rec;
  }
  const r = rec as Record<string, unknown>;
  for (const f of DOC_META_FELDER) {
    const v = r[f];
    if (v === undefined || v === null || v === '') r[f] = defaults[f];
    else if (typeof v !== 'string') r[f] = String(v);
  }
  if (!gueltigerDocStatus(r['status'])) r['status'] = 'Entwurf';
  return r as DocMeta;
}

/** The valid stored status or "Entwurf"; never creates a record. */
export function docMetaStatusPeek(file: string): DocMetaStatus {
  const rec = isObject(state.docMeta) ? state.docMeta[file] : undefined;
  const s = isObject(rec) ? rec['status'] : undefined;
  return gueltigerDocStatus(s) ? s : 'Entwurf';
}

export function docIsGefuehrt(file: string): boolean {
  return getDocWork(file) !== null || customDocMeta(file) !== null;
}

/** The own-document records that are well formed, in list order. */
export function customDocs(): { key: string; title: string; updated: string }[] {
  return state.customDocs.filter(
    (c): c is { key: string; title: string; updated: string } => isObject(c) && typeof c['key'] === 'string',
  );
}

/** Keys listed in the document register: adopted templates in catalogue order, then own documents. */
export function docListGefuehrt(): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  for (const d of dataDocs()) {
    if (getDocWork(d.file) && !seen.has(d.file)) {
      out.push(d.file);
      seen.add(d.file);
    }
  }
  for (const c of customDocs()) {
    if (!seen.has(c.key)) {
      out.push(c.key);
      seen.add(c.key);
    }
  }
  return out;
}

/** The display title of a listed document. */
export function docMetaTitle(file: string): string {
  const d = docByFile(file);
  return d ? docTitle(d) : file;
}
