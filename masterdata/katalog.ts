// The publisher's details shown in the help view (web site, support address, legal notice):
// a build-time configuration file. Readers get plain texts; a field that is missing or not
// a text reads as empty, so a damaged file shows blanks rather than breaking the view.
import publisherDatei from '../data/publisher.json';

export interface Impressum {
  readonly firma: string;
  readonly strasse: string;
  readonly ort: string;
  readonly land: string;
  readonly geschaeftsfuehrung: string;
  readonly telefon: string;
  readonly email: string;
  readonly registergericht: string;
  readonly registernummer: string;
  readonly ustId: string;
  readonly verantwortlich: string;
}

export interface Publisher {
  readonly website: string;
  readonly supportEmail: string;
  readonly impressum: Impressum;
}

export const IMPRESSUM_FELDER = [
  'firma',
  'strasse',
  'ort',
  'land',
  'geschaeftsfuehrung',
  'telefon',
  'email',
  'registergericht',
  'registernummer',
  'ustId',
  'verantwortlich',
] as const satisfies readonly (keyof Impressum)[];

const text = (v: unknown): string => (typeof v === 'string' ? v.trim() : '');
const obj = (v: unknown): Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Record<string, unknown>) : {};

/** Reads a publisher configuration object into plain texts. */
export function publisherAus(roh: unknown): Publisher {
  const r = obj(roh);
  const i = obj(r['impressum']);
  const impressum = Object.fromEntries(IMPRESSUM_FELDER.map((f) => [f, text(i[f])])) as unknown as Impressum;
  return Object.freeze({
    website: text(r['website']),
    supportEmail: text(r['supportEmail']),
    impressum: Object.freeze(impressum),
  });
}

export const PUBLISHER: Publisher = publisherAus(publisherDatei);
