// The glossary view: the terms the application uses, grouped in sections, each entry with
// term, sub-title, definition and an optional example from the language pack; at its end
// the regulation text of the Annex. Also the glossary tooltips (`GLOSSAR_TIPS`, `tipFor`).
import { html, type Markup } from '../core/html';
import { byId, setMarkup } from '../core/dom';
import { LP, T, registerCatalogue } from '../core/texte';
import { nistSchichtZeigen, vdsSchichtZeigen } from './regulation-source';
import { nis2KatalogHTML } from './regulation-text';

/** The stored tokens (and two headings) that carry a glossary tooltip. */
export const GLOSSAR_TIP_KEYS = [
  'verbindlichkeit',
  'Pflicht',
  'Empfehlung',
  'Optional',
  'tier',
  'Allgemein',
  'Basisschutz',
  'Mobil',
  'Wichtig',
  'Kritisch',
] as const;

/** Puts the tooltip catalogue into the language pack (its texts live with the interface texts). */
export function registerGlossarTips(): void {
  const tips: Record<string, string> = {};
  for (const k of GLOSSAR_TIP_KEYS) {
    const t = T('glossar.tip.' + k, '');
    if (t) tips[k] = t;
  }
  registerCatalogue('GLOSSAR_TIPS', Object.freeze(tips));
}

/** The tooltip of a stored token, or '' for a key without one. */
export function tipFor(key: unknown): string {
  const tips = LP<Record<string, unknown>>('GLOSSAR_TIPS', {});
  const k = typeof key === 'string' ? key : '';
  if (!k || typeof tips !== 'object' || tips === null || !Object.prototype.hasOwnProperty.call(tips, k)) return '';
  const t = tips[k];
  return typeof t === 'string' ? t : '';
}

/** One glossary row; the displayed term carries its tooltip when the tips know it. */
export function glossItem(term: string, sub?: string, def?: string, ex?: string): Markup {
  const tip = tipFor(term);
  return html`<div class="gloss-item">
    <div class="gloss-head">
      <span class="gloss-term" ${tip ? html`title="${tip}"` : ''}>${term}</span>
      ${sub ? html`<span class="gloss-sub">${sub}</span>` : ''}
    </div>
    ${def ? html`<div class="gloss-def">${def}</div>` : ''}
    ${ex ? html`<div class="gloss-ex"><span class="gloss-ex-label">${T('gloss.beispiel', 'Beispiel:')}</span> ${ex}</div>` : ''}
  </div>`;
}

/** A glossary row from the pack keys gloss.<id>.term, .sub, .def and .ex. */
export function glossEntry(id: string): Markup {
  const t = (part: string): string => T(`gloss.${id}.${part}`, '');
  return glossItem(t('term') || id, t('sub'), t('def'), t('ex'));
}

interface GlossSektion {
  id: string;
  de: string;
  eintraege: readonly string[];
  /** The VdS entry of the guideline layer (German text, shown only with that layer). */
  vorab?: () => Markup | '';
  zeigen?: () => boolean;
}

const vdsEintrag = (): Markup | '' =>
  vdsSchichtZeigen()
    ? glossItem(
        'VdS 10100',
        T('gloss.vds.sub', 'Leitfaden-Katalog'),
        T(
          'gloss.vds.def',
          'Anforderungskatalog der Leitfaden-Ausgabe mit abgestuften Verbindlichkeiten (Pflicht, Empfehlung, Optional) und Schutzstufen; Grundlage der Leitfaden-Schicht dieser Anwendung.',
        ),
      )
    : '';

/** The sections in order. The first five follow the catalogue's vocabulary; the rest explain the application's terms. */
export const GLOSSAR_SEKTIONEN: readonly GlossSektion[] = [
  { id: 'verbindlichkeit', de: 'Verbindlichkeit der Anforderungen', eintraege: ['pflicht', 'empfehlung', 'optional'] },
  { id: 'tier', de: 'Geltungsbereich / Tier', eintraege: ['allgemein', 'basisschutz', 'mobil', 'wichtig', 'kritisch'] },
  {
    id: 'isms',
    de: 'Begriffe rund um das ISMS',
    eintraege: ['isms', 'isb', 'soa', 'risiko', 'eintrittswahrscheinlichkeit', 'auswirkung', 'evidenz'],
  },
  { id: 'normen', de: 'Normen und Rahmenwerke', eintraege: ['nis2', 'itact'], vorab: vdsEintrag },
  {
    id: 'nist',
    de: 'NIST CSF 2.0 Reifegrad (Tiers)',
    eintraege: ['nistcsf20tier0', 'nistcsf20tier1', 'nistcsf20tier2', 'nistcsf20tier3', 'nistcsf20tier4'],
    zeigen: () => nistSchichtZeigen(),
  },
  {
    id: 'status',
    de: 'Bewertungsstatus',
    eintraege: [
      'statusOffen',
      'statusInArbeit',
      'statusErfuellt',
      'statusTeilweise',
      'statusNichtErfuellt',
      'statusNA',
    ],
  },
  {
    id: 'einrichtungen',
    de: 'Einrichtungen, Leitung und Behörden',
    eintraege: ['einrichtungWesentlich', 'einrichtungWichtig', 'leitungsorgan', 'behoerde', 'csirt'],
  },
  {
    id: 'meldung',
    de: 'Meldung von Sicherheitsvorfällen',
    eintraege: [
      'vorfallErheblich',
      'fruehwarnung',
      'vorfallmeldung',
      'zwischenbericht',
      'abschlussbericht',
      'dsgvoMeldung',
    ],
  },
  {
    id: 'behandlung',
    de: 'Risikobewertung und -behandlung',
    eintraege: [
      'risikomatrix',
      'risikoVermeiden',
      'risikoReduzieren',
      'risikoUebertragen',
      'risikoAkzeptieren',
      'restrisiko',
      'behandlungsplan',
    ],
  },
  { id: 'bcm', de: 'Business Continuity', eintraege: ['bia', 'rto', 'rpo', 'mtpd', 'wiederanlauf', 'bcm'] },
  {
    id: 'lieferanten',
    de: 'Lieferanten und Lieferkette',
    eintraege: ['lieferkette', 'lfKritikalitaet', 'lfBewertung'],
  },
  {
    id: 'anwendung',
    de: 'Register, Dokumente und Arbeiten mit der Anwendung',
    eintraege: ['art21', 'register', 'vorlage', 'dokstatus', 'frist', 'aenderungsprotokoll', 'lesemodus'],
  },
];

export function glossarHTML(): Markup {
  return html`<div class="card gloss-kopf">
      <h2>${T('gloss.title', 'Glossar')}</h2>
      <p class="muted">${T('gloss.intro', '')}</p>
    </div>
    ${GLOSSAR_SEKTIONEN.filter((s) => !s.zeigen || s.zeigen()).map(
      (s) =>
        html`<section class="card gloss-sec" data-gloss="${s.id}">
          <h3>${T('gloss.sec.' + s.id, s.de)}</h3>
          <div class="gloss-list">${s.vorab ? s.vorab() : ''}${s.eintraege.map(glossEntry)}</div>
        </section>`,
    )}
    ${nis2KatalogHTML()}`;
}

export function renderGlossar(): void {
  setMarkup(byId('view-glossar'), glossarHTML());
}
