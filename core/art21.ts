// The ten points (a)–(j) of Article 21(2) of the NIS 2 Directive: the stored letters and their labels.
import { T } from './texte';

export const NIS2_ART21_ORDER = Object.freeze(['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'] as const);
export type Art21Buchstabe = (typeof NIS2_ART21_ORDER)[number];

const DE: Readonly<Record<Art21Buchstabe, string>> = {
  a: 'Konzepte zur Risikoanalyse',
  b: 'Bewältigung von Sicherheitsvorfällen',
  c: 'BCM/Backup/Krisenmanagement',
  d: 'Sicherheit der Lieferkette',
  e: 'Sicherheit bei Erwerb, Entwicklung und Wartung; Schwachstellen',
  f: 'Bewertung der Wirksamkeit',
  g: 'Cyberhygiene und Schulungen',
  h: 'Kryptografie/Verschlüsselung',
  i: 'Personalsicherheit/Zugriffskontrolle/Asset-Management',
  j: 'MFA/gesicherte Kommunikation',
};

/** Letter → label of the edition. */
export const NIS2_ART21: Readonly<Record<Art21Buchstabe, string>> = Object.freeze(
  Object.fromEntries(NIS2_ART21_ORDER.map((l) => [l, T('art21.' + l, DE[l])])) as Record<Art21Buchstabe, string>,
);

export const istArt21Buchstabe = (v: unknown): v is Art21Buchstabe =>
  typeof v === 'string' && (NIS2_ART21_ORDER as readonly string[]).includes(v);
