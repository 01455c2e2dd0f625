// The organisation's master-data record `settings.kunde` and the date formatters that
// reports and documents share. Every reader goes through ensureKunde().
import { zeigeZeitpunkt } from '../core/datum';
import { state } from '../core/state';
import { LP } from '../core/texte';

export const KUNDE_FIELDS = [
  'organisation',
  'strasse',
  'plz',
  'ort',
  'land',
  'branche',
  'mitarbeiter',
  'ansprechpartner',
  'rolle',
  'email',
  'telefon',
  'isb',
  'geltungsbereich',
  'logo',
] as const;
export type KundeField = (typeof KUNDE_FIELDS)[number];
export type Kunde = Record<KundeField, string> & Record<string, unknown>;

/** The fields of a country pack that master data reads (the pack is built into the page, or absent). */
export interface LandPack {
  land?: unknown;
  name_de?: unknown;
  name_en?: unknown;
  sprache?: unknown;
  norm_profil?: unknown;
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

/** The country pack of the build, or null in a build without one. */
export function kundeLandPack(): LandPack | null {
  const p = LP<unknown>('DATA_COUNTRY_PACK', null);
  return typeof p === 'object' && p !== null && !Array.isArray(p) ? (p as LandPack) : null;
}

/** Display name of a pack: the English name for an English pack, else the German name, else the code. */
export function landPackName(pack: LandPack | null): string {
  if (!pack) return '';
  if (text(pack.sprache) === 'en' && text(pack.name_en)) return text(pack.name_en);
  return text(pack.name_de) || text(pack.land);
}

/** Country default of a fresh record: the pack's name, empty for the neutral "EU" pack or without a pack. */
export function kundeLandVorgabe(pack: LandPack | null = kundeLandPack()): string {
  if (!pack || text(pack.land) === 'EU') return '';
  return landPackName(pack);
}

export function blankKunde(): Kunde {
  const k = {} as Kunde;
  for (const f of KUNDE_FIELDS) k[f] = '';
  k.land = kundeLandVorgabe();
  return k;
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** The live record: created when missing or damaged, absent fields filled, present ones untouched. */
export function ensureKunde(settings: Record<string, unknown> = state.settings): Kunde {
  if (!isObject(settings['kunde'])) settings['kunde'] = blankKunde();
  const k = settings['kunde'] as Record<string, unknown>;
  let blank: Kunde | null = null;
  for (const f of KUNDE_FIELDS) {
    if (k[f] !== undefined) continue;
    blank ??= blankKunde();
    k[f] = blank[f];
  }
  return k as Kunde;
}

/** Address lines for reports: street; postcode and town; country — each only when non-empty (blanks count). */
export function kundeAddrLines(k: Kunde = ensureKunde()): string[] {
  const lines: string[] = [];
  if (text(k.strasse)) lines.push(text(k.strasse));
  const town = [text(k.plz), text(k.ort)].filter((p) => p !== '').join(' ');
  if (town) lines.push(town);
  if (text(k.land)) lines.push(text(k.land));
  return lines;
}

const two = (n: number): string => String(n).padStart(2, '0');

/** DD.MM.YYYY in local time; today without an argument. A value that is no date gives an empty text. */
export function fmtDateDE(value: Date | string | number = new Date()): string {
  const d = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(d.getTime())) return '';
  return `${two(d.getDate())}.${two(d.getMonth() + 1)}.${String(d.getFullYear()).padStart(4, '0')}`;
}

/** An ISO time stamp as day and minute in the edition's date format (local time); empty → now; unparsable → unchanged. */
export function fmtDateTimeShort(iso?: string | null): string {
  if (iso === undefined || iso === null || iso === '') return fmtDateTimeShort(new Date().toISOString());
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return String(iso);
  return zeigeZeitpunkt(d);
}

// ---- logo ----

export const LOGO_MAX_BYTES = 1_500_000;

const IMAGE_DATA_URL = /^data:image\/[a-z0-9.+-]+(;[a-z0-9=.+-]+)*;base64,[a-z0-9+/\s]*={0,2}$/i;

/** True for a data URL of an image in Base64 (the only form a logo is stored in). */
export const isLogoDataUrl = (v: unknown): v is string => typeof v === 'string' && IMAGE_DATA_URL.test(v);

/** The stored logo when it is an image data URL, else ''. Anything else is never put into a `src`. */
export function kundeLogoSrc(k: Kunde = ensureKunde()): string {
  return isLogoDataUrl(k.logo) ? k.logo : '';
}

/** A logo is set when the field holds anything but the empty text (a damaged value can be removed too). */
export const kundeHatLogo = (k: Kunde = ensureKunde()): boolean =>
  k.logo !== '' && k.logo !== null && k.logo !== undefined;
