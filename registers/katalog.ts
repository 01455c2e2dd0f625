// Register catalogue loader: the only importer of data/register-katalog.json and
// data/register-beispiele.json. Everything here is read-only; columns are found by key or role,
// never by header text or position.
import katalogRoh from '../data/register-katalog.json';
import beispieleRoh from '../data/register-beispiele.json';
import { beispieleAufHeute } from './beispiel-daten';

export type SpaltenArt = 'auswahl' | 'datum';
export type RegisterAnsicht = 'register' | 'risiko' | 'lieferanten' | 'verborgen';
export type Zeile = readonly string[];

/** Kind record of a select or date column; a column without one is free text. */
export interface SpaltenTyp {
  readonly art: SpaltenArt;
  /** Select only: valid stored tokens in menu order. */
  readonly optionen?: readonly string[];
  /** Select only: label group of the tokens. */
  readonly etikett?: string;
}

export interface Spalte extends Partial<SpaltenTyp> {
  readonly key: string;
  /** German header: source of the key, recognises CSV files of the German edition. */
  readonly de: string;
  /** English header: this edition's label. */
  readonly en: string;
}

export interface RegisterEintrag {
  readonly nr: number;
  /** Register name in the edition language. */
  readonly name: string;
  readonly nameDe: string;
  readonly ansicht: RegisterAnsicht;
  /** Column headers in catalogue order, edition language (after the header override). */
  readonly spalten: readonly string[];
  readonly spaltenDef: readonly Spalte[];
  readonly beispiele: readonly Zeile[];
  /** Classification a reference to this register is filtered to (R6 "wichtig", R8 "kritisch"). */
  readonly einstufungsfilter?: string;
  /** Register that carries the rows of a merged register (R8 → 6). */
  readonly traegerNr?: number;
}

type RegMap<T> = Readonly<Record<string, T>>;
type Rollen = RegMap<RegMap<RegMap<string>>>;

interface KatalogDatei {
  register: Array<{
    nr: number;
    name: string;
    nameDe: string;
    ansicht: RegisterAnsicht;
    beispielAnzahl: number;
    einstufungsfilter?: string;
    traegerNr?: number;
    spalten: Spalte[];
  }>;
  REG_ROLLEN: Rollen;
  REG_FRIST_KEYS: RegMap<readonly string[]>;
  REG_FRIST_KEYS_ALLE: RegMap<readonly string[]>;
  REG_SPALTEN_TEXTE: RegMap<readonly string[]>;
  optionslisten: { CK_OPT_STUFE: string[]; CK_OPT_BEHANDLUNG: string[]; CK_OPT_STATUS: string[] };
}

// Shapes are guaranteed by the schema check (tools/checks/registers.mjs).
const katalog = katalogRoh as unknown as KatalogDatei;
const beispieleDatei = beispieleRoh as unknown as { bezugstag: string; beispiele: RegMap<string[][]> };
const beispiele = beispieleDatei.beispiele;
/** The day the example dates describe ("YYYY-MM-DD"); seeding moves them to the day of seeding. */
export const BEISPIEL_BEZUGSTAG: string = beispieleDatei.bezugstag;

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const v of Object.values(value)) deepFreeze(v);
  }
  return value;
}

/** "reg_" + number: member name of a register in `state.register`. */
export const regKey = (nr: number | string): string => 'reg_' + String(nr);
const rKey = (nr: number | string): string => 'r' + String(nr);

/**
 * Header override: the override list replaces the catalogue headers only when it exists, is
 * non-empty and has exactly as many entries as the catalogue headers.
 */
export function spaltenMitUeberschreibung(
  spalten: readonly string[],
  ueberschreibung: readonly string[] | undefined,
): readonly string[] {
  return ueberschreibung && ueberschreibung.length > 0 && ueberschreibung.length === spalten.length
    ? [...ueberschreibung]
    : [...spalten];
}

/** The register catalogue: 32 records in ascending number order. */
export const DATA_REGISTER_BEISPIELE: readonly RegisterEintrag[] = deepFreeze(
  katalog.register.map((r): RegisterEintrag => {
    const eintrag: RegisterEintrag = {
      nr: r.nr,
      name: r.name,
      nameDe: r.nameDe,
      ansicht: r.ansicht,
      spalten: spaltenMitUeberschreibung(
        r.spalten.map((s) => s.en),
        katalog.REG_SPALTEN_TEXTE[rKey(r.nr)],
      ),
      spaltenDef: r.spalten,
      beispiele: beispiele[regKey(r.nr)] ?? [],
      ...(r.einstufungsfilter === undefined ? {} : { einstufungsfilter: r.einstufungsfilter }),
      ...(r.traegerNr === undefined ? {} : { traegerNr: r.traegerNr }),
    };
    return eintrag;
  }),
);

const perRegister = <T>(f: (r: RegisterEintrag) => T): RegMap<T> =>
  deepFreeze(Object.fromEntries(DATA_REGISTER_BEISPIELE.map((r) => [rKey(r.nr), f(r)])));

/** "r" + number → column keys, index-parallel with the headers. */
export const REG_SPALTEN_KEYS: RegMap<readonly string[]> = perRegister((r) => r.spaltenDef.map((s) => s.key));

/** "r" + number → key → kind record (select and date columns only). */
export const REG_SPALTEN_TYPEN: RegMap<RegMap<SpaltenTyp>> = perRegister((r) =>
  Object.fromEntries(
    r.spaltenDef.flatMap((s): Array<[string, SpaltenTyp]> =>
      s.art === 'auswahl'
        ? [[s.key, { art: s.art, optionen: s.optionen ?? [], etikett: s.etikett ?? '' }]]
        : s.art === 'datum'
          ? [[s.key, { art: s.art }]]
          : [],
    ),
  ),
);

/** Literal headers of both editions, used to recognise the header line of an imported CSV file. */
export const REG_SPALTEN_SPRACHEN: Readonly<Record<'de' | 'en', RegMap<readonly string[]>>> = deepFreeze({
  de: perRegister((r) => r.spaltenDef.map((s) => s.de)),
  en: perRegister((r) => r.spaltenDef.map((s) => s.en)),
});

export const REG_ROLLEN: Rollen = deepFreeze(katalog.REG_ROLLEN);
export const REG_FRIST_KEYS: RegMap<readonly string[]> = deepFreeze(katalog.REG_FRIST_KEYS);
export const REG_FRIST_KEYS_ALLE: RegMap<readonly string[]> = deepFreeze(katalog.REG_FRIST_KEYS_ALLE);
export const REG_SPALTEN_TEXTE: RegMap<readonly string[]> = deepFreeze(katalog.REG_SPALTEN_TEXTE);

export const CK_OPT_STUFE: readonly string[] = deepFreeze(katalog.optionslisten.CK_OPT_STUFE);
export const CK_OPT_BEHANDLUNG: readonly string[] = deepFreeze(katalog.optionslisten.CK_OPT_BEHANDLUNG);
export const CK_OPT_STATUS: readonly string[] = deepFreeze(katalog.optionslisten.CK_OPT_STATUS);

const byNr = new Map(DATA_REGISTER_BEISPIELE.map((r) => [String(r.nr), r]));

/** The catalogue record of a register; the number is compared as decimal text ("9" and 9 match). */
export function registerByNr(nr: number | string | null | undefined): RegisterEintrag | null {
  return nr === null || nr === undefined ? null : (byNr.get(String(nr)) ?? null);
}

/** The register's key list, or null when it has none or its length differs from the headers. */
export function spaltenKeys(reg: RegisterEintrag | null): readonly string[] | null {
  if (!reg) return null;
  const keys = REG_SPALTEN_KEYS[rKey(reg.nr)];
  return keys && keys.length === reg.spalten.length ? keys : null;
}

/** Catalogue index of the column with that key, or -1. */
export function spaltenIdx(reg: RegisterEintrag | null, key: string): number {
  const keys = spaltenKeys(reg);
  return keys && key ? keys.indexOf(key) : -1;
}

/** Catalogue index of the column that the role table names for register, group and role, or -1. */
export function rollenIdx(reg: RegisterEintrag | null, gruppe: string, rolle: string): number {
  if (!reg) return -1;
  const key = REG_ROLLEN[rKey(reg.nr)]?.[gruppe]?.[rolle];
  return key ? spaltenIdx(reg, key) : -1;
}

/** Kind record of the column at catalogue index `idx`, or null for free text. */
export function spaltenTyp(reg: RegisterEintrag | null, idx: number): SpaltenTyp | null {
  const key = spaltenKeys(reg)?.[idx];
  return reg && key ? (REG_SPALTEN_TYPEN[rKey(reg.nr)]?.[key] ?? null) : null;
}

/** True when the column at `idx` is a deadline column (standard set, or extended set when `alle`). */
export function istFristSpalte(reg: RegisterEintrag | null, idx: number, alle: boolean): boolean {
  const key = spaltenKeys(reg)?.[idx];
  if (!reg || !key) return false;
  const liste = (alle ? REG_FRIST_KEYS_ALLE : REG_FRIST_KEYS)[rKey(reg.nr)];
  return liste?.includes(key) ?? false;
}

/** A fresh, mutable copy of the register's example rows (every row a new list), dated around today. */
export function beispielKopie(reg: RegisterEintrag | null): string[][] {
  return reg
    ? beispieleAufHeute(
        reg.beispiele.map((z) => [...z]),
        BEISPIEL_BEZUGSTAG,
      )
    : [];
}

const ansichtVon = (nr: number | string): RegisterAnsicht | undefined => registerByNr(nr)?.ansicht;

/** R9 and R10: shown only in the risk view. */
export const isRiskRegNr = (nr: number | string): boolean => ansichtVon(nr) === 'risiko';
/** R27: shown only in the supplier view. */
export const isLieferantRegNr = (nr: number | string): boolean => ansichtVon(nr) === 'lieferanten';
/** R1 and R8: never shown as register tables. */
export const isMergedAwayRegNr = (nr: number | string): boolean => ansichtVon(nr) === 'verborgen';

/** The register carrying the rows of `nr` (6 for R8), else `nr` unchanged. */
export function mergedRegCarrier<T extends number | string>(nr: T): number | T {
  return registerByNr(nr)?.traegerNr ?? nr;
}

/** Classification to which a reference to that register number is filtered ("" when none). */
export function mergedRegEinstufung(nr: number | string): string {
  return registerByNr(nr)?.einstufungsfilter ?? '';
}
