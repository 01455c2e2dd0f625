// The requirement catalogue: the only importer of the requirement data files. Everything exported here
// is frozen and shared by reference; no caller copies or changes it. The functions are pure readers;
// those that depend on the edition take the settings (and, for tests, the catalogue) as parameters
// with this edition's objects as defaults.
import anforderungenDatei from '../data/anforderungen.json';
import nachweiseDatei from '../data/nachweise.json';
import katalogDatei from '../data/nis2-katalog.json';
import kurztitelDatei from '../data/nis2-item-kurztitel.json';
import vorlagenIndexDatei from '../data/vorlagen/index.json';
import { LOCALE, type LocaleSchalter } from './locale';

// ---- types ---------------------------------------------------------------------------------------

export type Verbindlichkeit = 'Pflicht' | 'Empfehlung' | 'Optional';

export interface Anforderung {
  readonly id: string;
  /** Chapter number; a string of digits is accepted as well. */
  readonly kapitel: number | string;
  readonly kapitel_titel: string;
  readonly abschnitt: string;
  readonly abschnitt_titel: string;
  readonly gruppe: string;
  readonly control: string;
  readonly verbindlichkeit: Verbindlichkeit | string;
  readonly modalwort: string;
  /** Protection tier of the guideline catalogue, or the level in the Annex ("Point", "Requirement"). */
  readonly tier: string;
  readonly rolle: string;
  /** Template file keys or free document names. */
  readonly dokumente: readonly string[];
  readonly verweise: readonly unknown[];
  readonly map_bsig: string;
  /** Comma-separated entry numbers of the implementing act. */
  readonly map_itact: string;
  readonly nis2?: string;
  readonly nis2_ref?: string;
  readonly map_iso27001?: string | readonly string[];
  readonly map_iso?: string | readonly string[];
  readonly iso27001?: string | readonly string[];
  readonly iso?: string | readonly string[];
  readonly annexA?: string | readonly string[];
  readonly annex_a?: string | readonly string[];
}

export interface NachweisRegister {
  /** Register number 1–32; absent for a plain name without a register behind it. */
  readonly nr?: number;
  readonly name: string;
}

export interface Nachweis {
  readonly evidenz: readonly string[];
  readonly dokumente: readonly string[];
  readonly register: readonly NachweisRegister[];
}

/** A child point of the regulation text ("3.2.4"). */
export interface Nis2Kind {
  readonly id: string;
  readonly text_en: string;
  readonly text_de: string;
}

/** An item of the regulation text ("3.2"); without children it is itself a point. */
export interface Nis2Item extends Nis2Kind {
  readonly children?: readonly Nis2Kind[];
}

export interface Nis2Section {
  readonly nr: string;
  readonly titel_en: string;
  readonly titel_de: string;
  readonly items: readonly Nis2Item[];
}

export interface Nis2Katalog {
  readonly meta: { readonly quelle: string; readonly celex: string; readonly stand: string; readonly hinweis: string };
  readonly sections: readonly Nis2Section[];
}

export interface ItactEintrag {
  readonly nr: number | string;
  readonly kategorie: string;
  readonly paragraph: string;
  readonly text: string;
}

export interface NormProfil {
  readonly profil: string;
  readonly stand: string;
  readonly by_section: Readonly<Record<string, readonly string[]>>;
  readonly by_id: Readonly<Record<string, readonly (string | number)[]>>;
  readonly by_item?: Readonly<Record<string, readonly string[]>>;
}

// ---- frozen data ---------------------------------------------------------------------------------

function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const v of Object.values(value)) deepFreeze(v);
  }
  return value;
}

// The casts are guarded by the schema checks in tools/checks/requirements.mjs.
export const DATA_ANFORDERUNGEN: readonly Anforderung[] = deepFreeze(
  anforderungenDatei.anforderungen as unknown as Anforderung[],
);
export const DATA_NACHWEISE: Readonly<Record<string, Nachweis>> = deepFreeze(
  nachweiseDatei.nachweise as unknown as Record<string, Nachweis>,
);
export const DATA_NIS2_KATALOG: Nis2Katalog = deepFreeze(katalogDatei as unknown as Nis2Katalog);
export const NIS2_ITEM_KURZTITEL: Readonly<Record<string, string>> = deepFreeze(
  kurztitelDatei.kurztitel as Record<string, string>,
);

/** One shipped document template as the template index lists it. */
export interface VorlageEintrag {
  readonly file: string;
  readonly title: string;
  readonly kategorie: string;
}

/** The template index (file key, title, category), in catalogue order. */
export const VORLAGEN_INDEX: readonly VorlageEintrag[] = deepFreeze(
  (vorlagenIndexDatei as unknown as { vorlagen: VorlageEintrag[] }).vorlagen.map((v) => ({
    file: v.file,
    title: v.title,
    kategorie: v.kategorie,
  })),
);

/** The template file keys (`TEMPLATE_FILES`) in catalogue order. */
export const TEMPLATE_FILES: readonly string[] = Object.freeze(VORLAGEN_INDEX.map((v) => v.file));

/** Implementing-act entries; empty in this edition. */
export const DATA_ITACT: readonly ItactEintrag[] = Object.freeze([]);
/** Paraphrases by requirement id; empty in this edition. */
export const DATA_GAPDETAILS: Readonly<Record<string, string>> = Object.freeze({});
/** Mapping profile of a guideline catalogue onto the regulation; the empty profile in this edition. */
export const DATA_NORM_PROFILE: NormProfil = deepFreeze({ profil: '', stand: '', by_section: {}, by_id: {} });

/** Indexes implementing-act entries by number; a later entry with the same number replaces an earlier one. */
export function itactIndex(eintraege: readonly ItactEintrag[]): ReadonlyMap<string, ItactEintrag> {
  const index = new Map<string, ItactEintrag>();
  for (const e of eintraege) index.set(String(e.nr).trim(), e);
  return index;
}

export const ITACT_BY_NR: ReadonlyMap<string, ItactEintrag> = itactIndex(DATA_ITACT);

// ---- status vocabulary ---------------------------------------------------------------------------

export const STATUS_OPTIONS = ['Offen', 'In Arbeit', 'Erfüllt', 'Teilweise', 'Nicht erfüllt', 'N.A.'] as const;
export type Status = (typeof STATUS_OPTIONS)[number];

export { STATUS_COLORS } from '../core/status-badge';

/** Order of the status tokens in reports. */
export const STATUS_LABELS_REP: readonly Status[] = Object.freeze([
  'Erfüllt',
  'Teilweise',
  'In Arbeit',
  'Nicht erfüllt',
  'Offen',
  'N.A.',
] as const);

// ---- implementing-act mapping --------------------------------------------------------------------

const itactCache = new WeakMap<readonly Anforderung[], boolean>();

/** True when at least one requirement carries implementing-act numbers; decided once per catalogue. */
export function katalogFuehrtItact(katalog: readonly Pick<Anforderung, 'map_itact'>[] = DATA_ANFORDERUNGEN): boolean {
  const key = katalog as readonly Anforderung[];
  let result = itactCache.get(key);
  if (result === undefined) {
    result = katalog.some((a) => itactNrs(a).length > 0);
    itactCache.set(key, result);
  }
  return result;
}

/** `map_itact` split at commas, each part trimmed, empty parts dropped. */
export function itactNrs(anforderung: Partial<Pick<Anforderung, 'map_itact'>>): string[] {
  const roh = typeof anforderung.map_itact === 'string' ? anforderung.map_itact : '';
  return roh
    .split(',')
    .map((p) => p.trim())
    .filter((p) => p !== '');
}

/** The implementing-act entries of a requirement in `map_itact` order; unknown numbers are skipped. */
export function itactEntries(
  anforderung: Partial<Pick<Anforderung, 'map_itact'>>,
  index: ReadonlyMap<string, ItactEintrag> = ITACT_BY_NR,
): ItactEintrag[] {
  const out: ItactEintrag[] = [];
  for (const nr of itactNrs(anforderung)) {
    const e = index.get(nr);
    if (e) out.push(e);
  }
  return out;
}

// ---- regulation text -----------------------------------------------------------------------------

/** Language of the regulation text: the edition's `euKatalogSprache` when it is a string, else "de". */
export function nkKatalogSprache(locale: LocaleSchalter = LOCALE): string {
  return typeof locale.euKatalogSprache === 'string' ? locale.euKatalogSprache : 'de';
}

/**
 * Text of a regulation-text object in the catalogue language: `<basis>_<lang>` when non-empty,
 * otherwise `<basis>_de`, otherwise "". There is no fallback from German to another language.
 */
export function nkFeld(obj: object | null | undefined, basis: string, locale: LocaleSchalter = LOCALE): string {
  if (!obj) return '';
  const felder = obj as Record<string, unknown>;
  const inSprache = felder[`${basis}_${nkKatalogSprache(locale)}`];
  if (typeof inSprache === 'string' && inSprache !== '') return inSprache;
  const deutsch = felder[`${basis}_de`];
  return typeof deutsch === 'string' ? deutsch : '';
}

/** Removes a trailing "(Article …)" or "(Artikel …)" with the blanks around it; other titles stay as they are. */
function ohneArtikelKlammer(titel: string): string {
  const ende = titel.trimEnd();
  if (!ende.endsWith(')')) return titel;
  let tiefe = 0;
  for (let i = ende.length - 1; i >= 0; i -= 1) {
    const c = ende[i];
    if (c === ')') tiefe += 1;
    else if (c === '(') {
      tiefe -= 1;
      if (tiefe === 0) {
        const inhalt = ende.slice(i + 1, -1);
        return /^(Article|Artikel)/.test(inhalt) ? ende.slice(0, i).trimEnd() : titel;
      }
    }
  }
  return titel;
}

/** Section title in the catalogue language without its Article suffix; "" for an unknown section. */
export function nis2SectionShortTitle(
  nr: string | number,
  katalog: Nis2Katalog = DATA_NIS2_KATALOG,
  locale: LocaleSchalter = LOCALE,
): string {
  const section = katalog.sections.find((s) => s.nr === String(nr));
  return section ? ohneArtikelKlammer(nkFeld(section, 'titel', locale)) : '';
}

/** Item text in the catalogue language (the heading for items with children); "" for an unknown item. */
export function nis2ItemTitle(
  itemId: string,
  katalog: Nis2Katalog = DATA_NIS2_KATALOG,
  locale: LocaleSchalter = LOCALE,
): string {
  for (const section of katalog.sections) {
    const item = section.items.find((it) => it.id === itemId);
    if (item) return nkFeld(item, 'text', locale);
  }
  return '';
}

// ---- mapping profile -----------------------------------------------------------------------------

/** Integer value of a number text; texts without one sort last. */
const ganzzahl = (v: string | number): number => {
  const n = Number.parseInt(String(v), 10);
  return Number.isNaN(n) ? Number.POSITIVE_INFINITY : n;
};
const vergleiche = (a: number, b: number): number => (a === b ? 0 : a < b ? -1 : 1);

/** Chapter numbers of the profile for a requirement, ascending by integer value; never changes the profile. */
export function normProfileSections(
  id: string,
  profil: NormProfil | null | undefined = DATA_NORM_PROFILE,
): (string | number)[] {
  const eintrag = profil?.by_id?.[id];
  if (!Array.isArray(eintrag)) return [];
  return [...eintrag].sort((a, b) => vergleiche(ganzzahl(a), ganzzahl(b)));
}

/** Item ids of the profile for a requirement, by chapter then item number; never changes the profile. */
export function normProfileItems(id: string, profil: NormProfil | null | undefined = DATA_NORM_PROFILE): string[] {
  const eintrag = profil?.by_item?.[id];
  if (!Array.isArray(eintrag)) return [];
  const teile = (s: string): [number, number] => {
    const [vor = '', nach = ''] = String(s).split('.');
    return [ganzzahl(vor), ganzzahl(nach)];
  };
  return [...eintrag].sort((a, b) => {
    const [a1, a2] = teile(a);
    const [b1, b2] = teile(b);
    return vergleiche(a1, b1) || vergleiche(a2, b2);
  });
}

// ---- edition switches ----------------------------------------------------------------------------

export const itactWortlautZeigen = (locale: LocaleSchalter = LOCALE): boolean => locale.itactWortlaut !== false;
export const vdsSchichtZeigen = (locale: LocaleSchalter = LOCALE): boolean => locale.vdsSchicht !== false;
export const nistSchichtZeigen = (locale: LocaleSchalter = LOCALE): boolean => locale.nistSchicht !== false;
export const grundschutzZeigen = (locale: LocaleSchalter = LOCALE): boolean => locale.grundschutzSchicht !== false;
export const datumsformatIso = (locale: LocaleSchalter = LOCALE): boolean => locale.datumsformat === 'iso';
