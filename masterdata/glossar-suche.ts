// The glossary group of the global search: a fixed list of terms with their sub-titles, as
// stored in the German catalogue vocabulary; a hit opens the glossary.
import { gsMatch, type SearchGroup, type SearchHit } from '../core/search';
import { switchTab } from '../core/views';
import { T } from '../core/texte';
import { GLOSSAR_SEKTIONEN } from './glossar-view';

/** Term and sub-title pairs, searched in this order. */
export const GLOSSAR_SUCHBEGRIFFE: readonly (readonly [term: string, sub: string])[] = Object.freeze([
  ['Pflicht', 'Modalwort: MUSS'],
  ['Empfehlung', 'Modalwort: SOLLTE'],
  ['Optional', 'Modalwort: KANN'],
  ['Allgemein', 'Geltungsbereich / Tier'],
  ['Basisschutz', 'Geltungsbereich / Tier'],
  ['Mobil', 'Geltungsbereich / Tier'],
  ['Wichtig', 'Geltungsbereich / Tier'],
  ['Kritisch', 'Geltungsbereich / Tier'],
  ['ISMS', 'Informationssicherheits-Managementsystem'],
  ['ISB', 'Informationssicherheitsbeauftragter'],
  ['SoA', 'Erklärung zur Anwendbarkeit (Statement of Applicability)'],
  ['Risiko', 'Eintrittswahrscheinlichkeit × Auswirkung'],
  ['Eintrittswahrscheinlichkeit', 'Wie wahrscheinlich ein Schadensereignis ist'],
  ['Auswirkung', 'Schadenshöhe bei Eintritt'],
  ['Evidenz', 'Nachweis der Umsetzung'],
  ['VdS 10100', 'Leitfaden-Katalog'],
  ['NIS2', 'Richtlinie (EU) 2022/2555'],
  ['NIS 2 implementing act', 'Durchführungsverordnung (EU) 2024/2690'],
]);

/** The terms the glossary view shows, with their sub-titles, in its order. */
function glossarAnsichtBegriffe(): [term: string, sub: string][] {
  const out: [string, string][] = [];
  for (const sek of GLOSSAR_SEKTIONEN) {
    if (sek.zeigen && !sek.zeigen()) continue;
    for (const id of sek.eintraege) out.push([T(`gloss.${id}.term`, '') || id, T(`gloss.${id}.sub`, '')]);
  }
  return out;
}

export function glossarSuche(q: string, limit: number): SearchHit[] {
  const hits: SearchHit[] = [];
  const schon = new Set<string>();
  for (const [term, sub] of [...GLOSSAR_SUCHBEGRIFFE, ...glossarAnsichtBegriffe()]) {
    if (hits.length >= limit) break;
    const key = term.toLowerCase();
    if (schon.has(key)) continue;
    if (gsMatch(term, q) || gsMatch(sub, q)) {
      hits.push({ label: term, sub, ref: term });
      schon.add(key);
    }
  }
  return hits;
}

/** Opens the glossary at the entry of the term (the term as the glossary shows it), marked briefly. */
export function glossarSprung(term: string): void {
  switchTab('glossar');
  const t = term.trim().toLowerCase();
  const eintrag = Array.from(document.querySelectorAll<HTMLElement>('#view-glossar .gloss-term'))
    .find((el) => (el.textContent ?? '').trim().toLowerCase() === t)
    ?.closest<HTMLElement>('.gloss-item');
  if (!eintrag) return;
  eintrag.scrollIntoView({ block: 'center' });
  eintrag.style.outline = '3px solid var(--accent)';
  setTimeout(() => (eintrag.style.outline = ''), 1600);
}

export const GLOSSAR_SUCHGRUPPE: SearchGroup = {
  id: 'glossar',
  order: 40,
  heading: 'Glossar',
  search: glossarSuche,
  jump: glossarSprung,
};
