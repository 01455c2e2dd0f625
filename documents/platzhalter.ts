// Placeholders in square brackets that the organisation's master data can fill.
import { esc } from '../core/html';

export interface KundeQuelle {
  readonly [field: string]: unknown;
}

interface StammEintrag {
  readonly woerter: readonly string[];
  readonly wert: (k: KundeQuelle, heute: string) => string;
}

const feld =
  (name: string) =>
  (k: KundeQuelle): string =>
    typeof k[name] === 'string' ? (k[name] as string).trim() : '';

function anschrift(k: KundeQuelle): string {
  const ort = [feld('plz')(k), feld('ort')(k)].filter((p) => p !== '').join(' ');
  return [feld('strasse')(k), ort].filter((p) => p !== '').join(', ');
}

/** The known placeholders in table order: words (any one) and the value they take. */
export const docStammMap: readonly StammEintrag[] = [
  { woerter: ['Unternehmen', 'Firma', 'Organisation', 'Company'], wert: feld('organisation') },
  { woerter: ['Name', 'Ansprechpartner', 'Ansprechpartner/in', 'Contact'], wert: feld('ansprechpartner') },
  { woerter: ['Rolle', 'Funktion'], wert: feld('rolle') },
  { woerter: ['E-Mail', 'E-Mail-Adresse', 'Email'], wert: feld('email') },
  // The English templates write [Phone] and [Address]; they take the same values.
  { woerter: ['Telefon', 'Telefonnummer', 'Tel.', 'Phone'], wert: feld('telefon') },
  {
    woerter: [
      'Information Security Officer',
      'ISB',
      'Informationssicherheitsbeauftragte/r',
      'Informationssicherheitsbeauftragter',
      'Informationssicherheitsbeauftragte',
    ],
    wert: feld('isb'),
  },
  { woerter: ['Ort'], wert: feld('ort') },
  { woerter: ['Anschrift', 'Adresse', 'Address'], wert: anschrift },
  { woerter: ['Datum', 'Date'], wert: (_k, heute) => heute },
];

const reEsc = (s: string): string => s.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');
const platzhalterRe = (wort: string, flags: string): RegExp => new RegExp(`\\[\\s*${reEsc(wort)}\\s*\\]`, flags);

/** Today as DD.MM.YYYY. */
export function heuteDE(d: Date = new Date()): string {
  const two = (n: number): string => String(n).padStart(2, '0');
  return `${two(d.getDate())}.${two(d.getMonth() + 1)}.${d.getFullYear()}`;
}

/**
 * Replaces every known placeholder whose value is set, in one pass (an inserted value is never
 * searched again); the value is inserted with HTML special characters escaped. Placeholders with
 * an empty value and unknown ones stay as they are.
 */
export function docFillPlaceholders(
  html: string,
  kunde: KundeQuelle,
  heute: string = heuteDE(),
): { html: string; replaced: number } {
  const text = typeof html === 'string' ? html : '';
  const werte = new Map<string, string>();
  for (const eintrag of docStammMap) {
    const wert = eintrag.wert(kunde, heute);
    if (!wert) continue;
    for (const wort of eintrag.woerter) if (!werte.has(wort.toLowerCase())) werte.set(wort.toLowerCase(), esc(wert));
  }
  if (werte.size === 0) return { html: text, replaced: 0 };
  const re = new RegExp(`\\[\\s*(${[...werte.keys()].map(reEsc).join('|')})\\s*\\]`, 'gi');
  let replaced = 0;
  const out = text.replace(re, (whole, wort: string) => {
    const wert = werte.get(wort.toLowerCase());
    if (wert === undefined) return whole;
    replaced += 1;
    return wert;
  });
  return { html: out, replaced };
}

/** The placeholder words of the table still present, in table order and without repeats. */
export function docOpenPlaceholders(html: string): string[] {
  const text = typeof html === 'string' ? html : '';
  const out: string[] = [];
  for (const eintrag of docStammMap) {
    for (const wort of eintrag.woerter) {
      if (!out.includes(wort) && platzhalterRe(wort, 'i').test(text)) out.push(wort);
    }
  }
  return out;
}
