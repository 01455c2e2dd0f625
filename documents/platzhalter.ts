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

/** The words of the contact person's phone number. */
const TELEFON_WOERTER = new Set(
  (docStammMap.find((e) => e.woerter.includes('Telefon'))?.woerter ?? []).map((w) => w.toLowerCase()),
);

/** A block (paragraph, list item, table row, heading) that names a line answered around the clock. */
const RUND_UM_DIE_UHR = /24\s*\/\s*7|rund um die Uhr|around the clock/i;
const BLOCK_ENDE = /(<\/(?:p|li|tr|h[1-6]|blockquote)\s*>)/i;

/**
 * Replaces every known placeholder whose value is set, in one pass (an inserted value is never
 * searched again); the value is inserted with HTML special characters escaped. Placeholders with
 * an empty value and unknown ones stay as they are. A phone placeholder in a block about a 24/7
 * line stays open too: an emergency number is not the contact person's office number.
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
  const out = text
    .split(BLOCK_ENDE)
    .map((block) => {
      const notruf = RUND_UM_DIE_UHR.test(block);
      return block.replace(re, (whole, wort: string) => {
        const key = wort.toLowerCase();
        const wert = werte.get(key);
        if (wert === undefined || (notruf && TELEFON_WOERTER.has(key))) return whole;
        replaced += 1;
        return wert;
      });
    })
    .join('');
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
