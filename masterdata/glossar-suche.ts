// The glossary group of the global search: a fixed list of terms with their sub-titles, as
// stored in the German catalogue vocabulary; a hit opens the glossary.
import { gsMatch, type SearchGroup, type SearchHit } from '../core/search';
import { switchTab } from '../core/views';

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

export const GLOSSAR_SUCHGRUPPE: SearchGroup = {
  id: 'glossar',
  order: 40,
  heading: 'Glossar',
  search(q: string, limit: number): SearchHit[] {
    const hits: SearchHit[] = [];
    for (const [term, sub] of GLOSSAR_SUCHBEGRIFFE) {
      if (hits.length >= limit) break;
      if (gsMatch(term, q) || gsMatch(sub, q)) hits.push({ label: term, sub, ref: term });
    }
    return hits;
  },
  jump(): void {
    switchTab('glossar');
  },
};
