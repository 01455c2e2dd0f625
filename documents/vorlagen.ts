// The template catalogue: assembled once at start from the base list and the supplementary list,
// then read by every part of the documents feature. Own documents are described alongside it.
import { state } from '../core/state';

/** A record of either list as shipped; null fields of an override record leave the base value. */
export interface DocRohsatz {
  readonly file: string;
  readonly title: string | null;
  readonly normbezug: string | null;
  readonly html_leer: string | null;
  readonly html_beispiel: string | null;
  readonly __override?: boolean;
}

/** A template of the assembled catalogue. */
export interface DocVorlage {
  readonly file: string;
  readonly title: string;
  readonly normbezug: string;
  readonly html_leer: string;
  readonly html_beispiel: string;
}

/** What docByFile gives: a template, or the descriptor of an own document. */
export interface DocDescriptor {
  readonly file: string;
  readonly title: string;
  readonly titel?: string;
  readonly normbezug?: string;
  readonly html_leer: string;
  readonly html_beispiel: string;
  readonly custom?: boolean;
}

export const DOC_ANLEITUNG = '00_Anleitung.md';

const text = (v: string | null | undefined): string => (typeof v === 'string' ? v : '');

/**
 * Catalogue assembly: the base list without the instructions record, then the supplementary list in
 * order — an override record replaces the present (non-null) title and HTML of the base record with
 * the same key; every other record is appended.
 */
export function assembleDocs(basis: readonly DocRohsatz[], extra: readonly DocRohsatz[]): DocVorlage[] {
  const out: DocVorlage[] = basis
    .filter((d) => d.file !== DOC_ANLEITUNG)
    .map((d) => ({
      file: d.file,
      title: text(d.title),
      normbezug: text(d.normbezug),
      html_leer: text(d.html_leer),
      html_beispiel: text(d.html_beispiel),
    }));
  for (const d of extra) {
    if (d.__override === true) {
      const i = out.findIndex((b) => b.file === d.file);
      const base = out[i];
      if (!base) continue; // an override without its base record has nothing to change
      out[i] = {
        ...base,
        title: d.title ?? base.title,
        html_leer: d.html_leer ?? base.html_leer,
        html_beispiel: d.html_beispiel ?? base.html_beispiel,
      };
      continue;
    }
    out.push({
      file: d.file,
      title: text(d.title),
      normbezug: text(d.normbezug),
      html_leer: text(d.html_leer),
      html_beispiel: text(d.html_beispiel),
    });
  }
  return out;
}

let katalog: readonly DocVorlage[] = [];
let byFile: Map<string, DocVorlage> | null = null;

/** Installs the assembled catalogue (at start; tests install their own). */
export function setDocKatalog(docs: readonly DocVorlage[]): void {
  katalog = Object.freeze([...docs]);
  byFile = null;
}

/** The template catalogue `DATA_DOCS`. */
export const dataDocs = (): readonly DocVorlage[] => katalog;

export const docsAvailable = (): boolean => katalog.length > 0;

export function docVorlage(file: string): DocVorlage | null {
  if (!byFile) byFile = new Map(katalog.map((d) => [d.file, d]));
  return byFile.get(file) ?? null;
}

// ---- own documents ----

export interface CustomDoc {
  key: string;
  title: string;
  updated: string;
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** The own-document record of that key, or null. */
export function customDocMeta(key: string): CustomDoc | null {
  const rec = state.customDocs.find((c) => isObject(c) && c['key'] === key);
  return rec ? (rec as CustomDoc) : null;
}

export function isCustomDoc(key: string): boolean {
  return String(key).startsWith('custom-') || customDocMeta(key) !== null;
}

/** An own document's descriptor, or the catalogue record with that key, or null. */
export function docByFile(file: string): DocDescriptor | null {
  const key = String(file ?? '');
  if (!key) return null;
  const tpl = docVorlage(key);
  if (tpl) return tpl;
  if (!isCustomDoc(key)) return null;
  const rec = customDocMeta(key);
  if (!rec && !isObject(state.docs[key])) return null;
  const title = typeof rec?.title === 'string' && rec.title !== '' ? rec.title : key;
  return { file: key, title, titel: title, html_leer: '', html_beispiel: '', custom: true };
}

/** The title of a descriptor, else its key. */
export function docTitle(d: { title?: unknown; titel?: unknown; file: string }): string {
  if (typeof d.title === 'string' && d.title !== '') return d.title;
  if (typeof d.titel === 'string' && d.titel !== '') return d.titel;
  return d.file;
}

// ---- categories ----

export const DOC_KATEGORIE_ORDER = [
  'Leitlinien',
  'Richtlinien',
  'Merkblätter',
  'Checklisten',
  'Konzepte',
  'Verfahren',
  'Playbooks',
  'Reports',
  'Verträge',
  'Sonstige',
] as const;
export type DocKategorie = (typeof DOC_KATEGORIE_ORDER)[number];

export const DOC_KATEGORIE_AUSNAHME: Readonly<Record<string, DocKategorie>> = {
  '08_Richtlinie zur Informationssicherheit.md': 'Leitlinien',
  'Playbook_NIS-2-Meldepflicht.md': 'Playbooks',
};

/** Ordered rules over the lower-cased title + " " + file; the first that matches decides. A "word" ends at any non-letter. */
const KATEGORIE_REGELN: readonly [RegExp, DocKategorie][] = [
  [/leitlinie/, 'Leitlinien'],
  [/richtlinie/, 'Richtlinien'],
  [/merkblatt/, 'Merkblätter'],
  [/checkliste|triage|prüfbogen|erhebungsbogen/, 'Checklisten'],
  [/risikoakzeptanz|akzeptanz-erkl/, 'Reports'],
  [/verfahrensanweisung|verfahren|anweisung|prozess|(?<![a-zäöüß])sop(?![a-zäöüß])/, 'Verfahren'],
  [
    /kryptokonzept|berechtigungskonzept|datensicherungskonzept|l(?:ö|oe)schkonzept|konzept|netzwerkplan|netzplan|logging|protokollierung|patch|segmentierung/,
    'Konzepte',
  ],
  [
    /auftragsverarbeitung|sicherheitsvereinbarung|vereinbarung|vertraulichkeit|vertrag|(?<![a-zäöüß])(?:nda|avv)(?![a-zäöüß])/,
    'Verträge',
  ],
  [/beschluss|billigung/, 'Reports'],
  [/managementbewertung|management-review|auditbericht|report|bericht|review/, 'Reports'],
  [/playbook|runbook|wiederanlauf|notfallplan|incident|krisen|recovery/, 'Playbooks'],
];

/** The category token of a template (or any record with a file key and a title). */
export function docKategorie(d: { file: string; title?: unknown }): DocKategorie {
  const ausnahme = DOC_KATEGORIE_AUSNAHME[d.file];
  if (ausnahme) return ausnahme;
  const probe = (String(d.title ?? '') + ' ' + d.file).toLowerCase();
  for (const [re, kat] of KATEGORIE_REGELN) if (re.test(probe)) return kat;
  return 'Sonstige';
}

// ---- norm reference line ----

/** The norm line as displayed; with the guideline layer on it stays unchanged. */
export function normbezugAnzeige(line: unknown, vdsSchicht = false): string {
  const s = typeof line === 'string' ? line : '';
  if (vdsSchicht) return s;
  return s
    .split('\u00b7')
    .map((p) => p.trim())
    .filter((p) => !/vds/i.test(p))
    .map((p) =>
      p
        .replace(/\s*\(\s*BSIG[^)]*\)/g, '')
        .replace(/\bBSIG\b/g, '')
        .replace(/NIS-2/g, 'NIS 2')
        .replace(/\s{2,}/g, ' ')
        .trim(),
    )
    .filter((p) => p !== '')
    .join(' · ');
}
