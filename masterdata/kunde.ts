// The organisation's master-data record `settings.kunde` and the date formatters that
// reports and documents share. Every reader goes through ensureKunde().
import { state } from '../core/state';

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

/** The country default comes from the country pack; without a pack it is empty. */
let countryDefault: () => string = () => '';
export function setKundeCountryDefault(fn: () => string): void {
  countryDefault = fn;
}

export function blankKunde(): Kunde {
  const k = {} as Kunde;
  for (const f of KUNDE_FIELDS) k[f] = '';
  k.land = countryDefault();
  return k;
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** The live record: created when missing, absent fields filled, present ones untouched. */
export function ensureKunde(settings: Record<string, unknown> = state.settings): Kunde {
  if (!isObject(settings['kunde'])) settings['kunde'] = blankKunde();
  const k = settings['kunde'] as Record<string, unknown>;
  const blank = blankKunde();
  for (const f of KUNDE_FIELDS) if (k[f] === undefined) k[f] = blank[f];
  return k as Kunde;
}

/** Address lines for reports: street; postcode and town; country — each only when non-empty. */
export function kundeAddrLines(k: Kunde = ensureKunde()): string[] {
  const s = (v: unknown): string => (typeof v === 'string' ? v : '');
  const lines: string[] = [];
  if (s(k.strasse)) lines.push(s(k.strasse));
  const town = [s(k.plz), s(k.ort)].filter((p) => p !== '').join(' ');
  if (town) lines.push(town);
  if (s(k.land)) lines.push(s(k.land));
  return lines;
}

const two = (n: number): string => String(n).padStart(2, '0');

/** DD.MM.YYYY in local time; today without an argument. */
export function fmtDateDE(d: Date = new Date()): string {
  return `${two(d.getDate())}.${two(d.getMonth() + 1)}.${d.getFullYear()}`;
}

/** An ISO time stamp as DD.MM.YYYY HH:MM; empty → now; unparsable → returned unchanged. */
export function fmtDateTimeShort(iso?: string | null): string {
  const d = iso ? new Date(iso) : new Date();
  if (Number.isNaN(d.getTime())) return String(iso);
  return `${fmtDateDE(d)} ${two(d.getHours())}:${two(d.getMinutes())}`;
}
