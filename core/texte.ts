// Text lookup of the language edition: interface texts (T), texts with markup (TD),
// data catalogues (LP) and the labels of stored tokens (etikett). Stored values never
// change with the language; only their labels do.
import uiTexte from '../data/lang/ui.en.json';
import docTexte from '../data/lang/docs.en.json';
import uiRequirements from '../data/lang/ui-requirements.en.json';
import uiRegisters from '../data/lang/ui-registers.en.json';
import uiDocuments from '../data/lang/ui-documents.en.json';
import uiMasterdata from '../data/lang/ui-masterdata.en.json';
import uiDashboard from '../data/lang/ui-dashboard.en.json';
import uiReports from '../data/lang/ui-reports.en.json';
import uiBia from '../data/lang/ui-bia.en.json';
import uiRisk from '../data/lang/ui-risk.en.json';
import uiSuggestions from '../data/lang/ui-suggestions.en.json';
import docsRequirements from '../data/lang/docs-requirements.en.json';
import docsRegisters from '../data/lang/docs-registers.en.json';
import docsDocuments from '../data/lang/docs-documents.en.json';
import docsMasterdata from '../data/lang/docs-masterdata.en.json';
import docsBia from '../data/lang/docs-bia.en.json';
import etiketten from '../data/etiketten.json';
import { Markup, fillPlaceholders } from './html';

export interface LanguagePack {
  ui: Record<string, string>;
  docs: Record<string, string>;
  data: Record<string, unknown>;
}

type Texts = Record<string, string>;
/** The pack is kept in one file per area (so that areas can be edited independently); keys are unique across files. */
export const LANGPACK: LanguagePack = {
  ui: Object.assign(
    {},
    uiTexte,
    uiRequirements,
    uiRegisters,
    uiDocuments,
    uiMasterdata,
    uiDashboard,
    uiReports,
    uiBia,
    uiRisk,
    uiSuggestions,
  ) as Texts,
  docs: Object.assign({}, docTexte, docsRequirements, docsRegisters, docsDocuments, docsMasterdata, docsBia) as Texts,
  data: {},
};

type LabelTable = Readonly<Record<string, Readonly<Record<string, string>>>>;
/** group → stored token → label (the data file carries a header beside the table). */
export const ETIKETTEN: LabelTable = (etiketten as unknown as { ETIKETTEN: LabelTable }).ETIKETTEN;

type Params = Readonly<Record<string, unknown>> | undefined;

/** Placeholder filling alone: {name} is replaced when a value is supplied. */
export function _tSub(text: string, values?: Params): string {
  return fillPlaceholders(text, values);
}

/** Interface text of `key`, or the German default when the pack lacks it. */
export function T(key: string, de = key, params?: Params): string {
  const t = LANGPACK.ui[key];
  return _tSub(typeof t === 'string' ? t : de, params);
}

/** Text with markup from the pack. The pack is shipped, trusted data; parameters are escaped by the caller. */
export function TD(key: string, de = '', params?: Params): Markup {
  const t = LANGPACK.docs[key];
  return Markup.fromTrusted(_tSub(typeof t === 'string' ? t : de, params));
}

/** A data catalogue of the pack, or the default. */
export function LP<V>(name: string, de: V): V {
  return Object.prototype.hasOwnProperty.call(LANGPACK.data, name) ? (LANGPACK.data[name] as V) : de;
}

/** Feature catalogue loaders put their catalogues into the pack here. */
export function registerCatalogue(name: string, catalogue: unknown): void {
  LANGPACK.data[name] = catalogue;
}

/** Label of a stored token; an unknown group or token is shown as stored. */
export function etikett(group: string, token: unknown): string {
  const t = token === null || token === undefined ? '' : String(token);
  const g = ETIKETTEN[group];
  if (!g || !Object.prototype.hasOwnProperty.call(g, t)) return t;
  return g[t] ?? t;
}

/** Rounded percentage; 0 for an empty total. */
export function pct(part: number, total: number): number {
  if (!total) return 0;
  return Math.round((part * 100) / total);
}
