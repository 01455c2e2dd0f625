import { describe, expect, it } from 'vitest';
import { DATA_ANFORDERUNGEN, itactIndex, type Anforderung, type ItactEintrag } from './katalog';
import { pct } from './bewertung';
import {
  OHNE_SCHLUESSEL,
  applyReqSort,
  filteredRequirements,
  getReqSort,
  groupRequirements,
  gruppeEingeklappt,
  isAnyFilterActive,
  kapOrder,
  kpiZahlen,
  nis2Categories,
  nis2ParseRefKey,
  nis2PrimaryGroup,
  nis2ShortLabels,
  nis2SortKey,
  reqGroupAnzeige,
  reqMatchesSearch,
  tierAuswahl,
  type ListenEinstellungen,
  type ListenKontext,
} from './liste-modell';

const ALLE: ListenEinstellungen = { search: '', filterStatus: 'alle', filterVerb: 'alle', filterTier: 'alle' };
const offen = (): string => 'Offen';
const edition = (statusOf: (id: string) => string = offen): ListenKontext => ({
  katalog: DATA_ANFORDERUNGEN,
  itact: new Map(),
  statusOf,
});

// ---- a small catalogue in the style of the guideline edition ----

const ITACT: ItactEintrag[] = [
  { nr: 1, kategorie: 'Risikomanagement', paragraph: '§30 (2) Nr. 1', text: 'Konzepte in Bezug auf die Risikoanalyse' },
  { nr: 2, kategorie: 'Bewältigung von Sicherheitsvorfällen', paragraph: '§30 (2) Nr. 2', text: 'Bewältigung' },
  { nr: 9, kategorie: 'Kryptografie', paragraph: '§30 (2) Nr. 9', text: 'Konzepte und Verfahren' },
  { nr: 12, kategorie: 'Risikomanagement', paragraph: 'Art. 21 Abs. 2 lit. a', text: 'Richtlinie' },
];

function zeile(id: string, kapitel: string, tier: string, verbindlichkeit: string, map_itact: string): Anforderung {
  return {
    id,
    kapitel,
    kapitel_titel: `Kapitel ${kapitel}`,
    abschnitt: `${kapitel}.1`,
    abschnitt_titel: `Abschnitt ${kapitel}.1`,
    gruppe: '',
    control: `Anforderung ${id}`,
    verbindlichkeit,
    modalwort: 'MUSS',
    tier,
    rolle: 'ISB',
    dokumente: [],
    verweise: [],
    map_bsig: '',
    map_itact,
  };
}

const LEITLINIE: Anforderung[] = [
  zeile('L-4.1', '4', 'Basisschutz', 'Pflicht', '9'),
  zeile('L-4.2', '4', 'Kritisch', 'Empfehlung', '2, 1'),
  zeile('L-5.1', '5', 'Allgemein', 'Optional', ''),
  zeile('L-5.2', '5', 'Sonderfall', 'Pflicht', '12'),
  zeile('L-6.1', '6', 'Wichtig', 'Pflicht', '1 , ,9'),
];
const leitlinie = (statusOf: (id: string) => string = offen): ListenKontext => ({
  katalog: LEITLINIE,
  itact: itactIndex(ITACT),
  statusOf,
});
const ids = (list: readonly Anforderung[]): string[] => list.map((r) => r.id);

describe('filtering and search', () => {
  it('searches the stored German tokens, not the translated labels', () => {
    expect(filteredRequirements({ ...ALLE, search: '  PFLICHT ' }, edition())).toHaveLength(161);
    const mandatory = filteredRequirements({ ...ALLE, search: 'mandatory' }, edition());
    expect(mandatory.length).toBeLessThan(161);
    expect(mandatory.every((r) => r.control.toLowerCase().includes('mandatory'))).toBe(true);
  });

  it.each([
    ['IR2024-2690-6.10', (r: Anforderung) => r.id.startsWith('IR2024-2690-6.10.')],
    ['multi-factor authentication', (r: Anforderung) => /multi-factor authentication/i.test(r.control)],
    ['incident handling', (r: Anforderung) => r.kapitel === 3 || /incident handling/i.test(r.control)],
  ])('search %s finds exactly the matching rows in catalogue order', (q, erwartet) => {
    const got = filteredRequirements({ ...ALLE, search: q }, edition());
    expect(got.length).toBeGreaterThan(0);
    expect(ids(got)).toEqual(ids(DATA_ANFORDERUNGEN.filter(erwartet)));
  });

  it('filters by status through the status lookup', () => {
    const status = (id: string): string => (id.endsWith('.1') ? 'Erfüllt' : 'Offen');
    const got = filteredRequirements({ ...ALLE, filterStatus: 'Erfüllt' }, edition(status));
    expect(got.length).toBeGreaterThan(0);
    expect(got.every((r) => r.id.endsWith('.1'))).toBe(true);
  });

  it('applies obligation and tier filters even when their sidebar groups are hidden', () => {
    expect(filteredRequirements({ ...ALLE, filterVerb: 'Empfehlung' }, edition())).toEqual([]);
    expect(filteredRequirements({ ...ALLE, filterTier: 'Requirement' }, edition())).toHaveLength(8);
  });

  it('combines filters and finds category names of the guideline catalogue', () => {
    const k = leitlinie();
    expect(ids(filteredRequirements({ ...ALLE, filterVerb: 'Pflicht', filterTier: 'Wichtig' }, k))).toEqual(['L-6.1']);
    expect(ids(filteredRequirements({ ...ALLE, search: 'kryptografie' }, k))).toEqual(['L-4.1', 'L-6.1']);
    expect(reqMatchesSearch(LEITLINIE[1]!, 'sicherheitsvorfällen', k.itact)).toBe(true);
  });

  it('finds what the user wrote on a card (comment and evidence), case-insensitively', () => {
    const k = {
      ...leitlinie(),
      eigeneTexte: (id: string) => (id === 'L-6.1' ? 'Reviewed with Kai\nTicket CHG-77' : ''),
    };
    expect(ids(filteredRequirements({ ...ALLE, search: 'chg-77' }, k))).toEqual(['L-6.1']);
    expect(ids(filteredRequirements({ ...ALLE, search: 'KAI' }, k))).toEqual(['L-6.1']);
    expect(filteredRequirements({ ...ALLE, search: 'chg-77' }, leitlinie())).toEqual([]);
  });

  it.each([
    [{}, false],
    [{ search: '   ' }, false],
    [{ search: 'x' }, true],
    [{ filterStatus: 'Offen' }, true],
    [{ filterVerb: 'Pflicht' }, true],
    [{ filterTier: 'Kritisch' }, true],
    [{ filterStatus: 'alle', filterVerb: 'alle', filterTier: 'alle' }, false],
  ])('isAnyFilterActive(%j) = %s', (s, aktiv) => {
    expect(isAnyFilterActive(s)).toBe(aktiv);
  });
});

describe('grouping keys and order', () => {
  it('groups this edition by chapter with "number|title" keys in chapter order', () => {
    const gruppen = groupRequirements(DATA_ANFORDERUNGEN, { ...ALLE, group: 'vds' }, edition());
    expect(gruppen).toHaveLength(13);
    expect(gruppen[2]).toMatchObject({ key: '3|Incident handling', label: '3. Incident handling', order: 3 });
    expect(gruppen[2]!.items).toHaveLength(22);
    expect(gruppen.map((g) => g.order)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]);
    expect(gruppen.some((g) => g.info)).toBe(false); // chapters 2 and 3 are real here
  });

  it('adds the information groups only without a filter and only for missing chapters', () => {
    const ohne = groupRequirements(LEITLINIE, ALLE, leitlinie());
    expect(ohne.map((g) => g.key)).toEqual([
      '2|Normative Verweisungen',
      '3|Begriffe',
      '4|Kapitel 4',
      '5|Kapitel 5',
      '6|Kapitel 6',
    ]);
    expect(ohne[0]).toMatchObject({ info: true, items: [] });
    const gefiltert = groupRequirements(LEITLINIE, { ...ALLE, search: 'L-' }, leitlinie());
    expect(gefiltert.some((g) => g.info)).toBe(false);
  });

  it.each([
    ['12', 12],
    [7, 7],
    ['A', 900 + 65],
    ['b', 900 + 66],
    ['', 999],
    [undefined, 999],
  ])('kapOrder(%s) = %i', (k, order) => {
    expect(kapOrder(k)).toBe(order);
  });

  it('sorts chapter groups by their order value; text chapters after numbers', () => {
    const rows = [
      zeile('x1', 'B', '', 'Pflicht', ''),
      zeile('x2', '10', '', 'Pflicht', ''),
      zeile('x3', '2', '', 'Pflicht', ''),
    ];
    const k = { katalog: rows, itact: new Map(), statusOf: offen };
    expect(groupRequirements(rows, { search: 'x' }, k).map((g) => g.key)).toEqual([
      '2|Kapitel 2',
      '10|Kapitel 10',
      'B|Kapitel B',
    ]);
  });
});

describe('edition switches', () => {
  it('reads a stored "nis2" grouping and sorting as "vds" without implementing-act mapping', () => {
    const s = { ...ALLE, group: 'nis2', reqSort: 'nis2' };
    expect(reqGroupAnzeige(s, DATA_ANFORDERUNGEN)).toBe('vds');
    expect(getReqSort(s, DATA_ANFORDERUNGEN)).toBe('vds');
    expect(s.group).toBe('nis2'); // never rewritten
    const gruppen = groupRequirements(DATA_ANFORDERUNGEN, s, edition());
    expect(gruppen[0]!.key).toBe('1|Policy on the security of network and information systems');
  });

  it('honours "nis2" with a catalogue that carries map_itact', () => {
    const s = { ...ALLE, group: 'nis2', reqSort: 'nis2' };
    expect(reqGroupAnzeige(s, LEITLINIE)).toBe('nis2');
    expect(getReqSort(s, LEITLINIE)).toBe('nis2');
  });

  it('groups by primary category; without one into the last group', () => {
    const gruppen = groupRequirements(LEITLINIE, { ...ALLE, group: 'nis2' }, leitlinie());
    expect(gruppen.map((g) => [g.key, ids(g.items)])).toEqual([
      ['Kryptografie', ['L-4.1']],
      ['Bewältigung von Sicherheitsvorfällen', ['L-4.2']],
      ['No mapping in this catalogue', ['L-5.1']],
      ['Risikomanagement', ['L-5.2', 'L-6.1']],
    ]);
    expect(gruppen[2]!.order).toBe(9999);
  });

  it('sorts groups and cards by legal reference in "NIS-2 ascending" mode', () => {
    const gruppen = groupRequirements(LEITLINIE, { ...ALLE, group: 'nis2', reqSort: 'nis2' }, leitlinie());
    // Art. 21 (0021…) before §30 Nr. 1 (0030.0002.0001…) before Nr. 2 and Nr. 9; no reference last.
    expect(gruppen.map((g) => [g.key, ids(g.items)])).toEqual([
      ['Risikomanagement', ['L-5.2', 'L-6.1']],
      ['Bewältigung von Sicherheitsvorfällen', ['L-4.2']],
      ['Kryptografie', ['L-4.1']],
      ['No mapping in this catalogue', ['L-5.1']],
    ]);
    const kapitel = groupRequirements(LEITLINIE, { ...ALLE, group: 'vds', reqSort: 'nis2' }, leitlinie());
    // Chapter 5 holds the Art. 21 reference; chapters 4 and 6 tie on §30 Nr. 1 and keep their order value.
    expect(kapitel.map((g) => g.key)).toEqual([
      '5|Kapitel 5',
      '4|Kapitel 4',
      '6|Kapitel 6',
      '2|Normative Verweisungen',
      '3|Begriffe',
    ]);
    expect(ids(kapitel[1]!.items)).toEqual(['L-4.2', 'L-4.1']);
  });

  it('keeps ties in list order and puts requirements without a reference last', () => {
    const itact = itactIndex(ITACT);
    expect(ids(applyReqSort(LEITLINIE, 'nis2', itact))).toEqual(['L-5.2', 'L-4.2', 'L-6.1', 'L-4.1', 'L-5.1']);
    expect(applyReqSort(LEITLINIE, 'vds', itact)).toBe(LEITLINIE);
  });

  it('reads categories, labels and keys from map_itact in its order, skipping unknown numbers', () => {
    const itact = itactIndex(ITACT);
    const r = zeile('x', '1', '', 'Pflicht', '77, 2, 1, 2');
    expect(nis2Categories(r, itact)).toEqual(['Bewältigung von Sicherheitsvorfällen', 'Risikomanagement']);
    expect(nis2ShortLabels(r, itact)).toEqual(['§30 (2) Nr. 2', '§30 (2) Nr. 1']);
    expect(nis2SortKey(r, itact)).toBe('0030.0002.0001.0000.0000');
    expect(nis2PrimaryGroup(zeile('y', '1', '', 'Pflicht', '77'), itact)).toBe('No mapping in this catalogue');
    expect(nis2SortKey(zeile('y', '1', '', 'Pflicht', ''), itact)).toBe(OHNE_SCHLUESSEL);
  });

  it('offers the known tiers first in fixed order, then others as first met', () => {
    expect(tierAuswahl(LEITLINIE)).toEqual(['Allgemein', 'Basisschutz', 'Wichtig', 'Kritisch', 'Sonderfall']);
    expect(tierAuswahl(DATA_ANFORDERUNGEN)).toEqual(['Point', 'Requirement']);
  });
});

describe('nis2ParseRefKey', () => {
  it.each([
    ['§30 (2) Nr. 9', '0030.0002.0009.0000.0000'],
    ['Art. 21 Abs. 2 lit. a', '0021.0002.0000.0001.0000'],
    ['art 21 abs 2 lit j', '0021.0002.0000.0010.0000'],
    ['§ 8a (1) Satz 2', '0008.0001.0000.0000.0002'],
    ['Art. 23 Abs. 4 Buchst. b', '0023.0004.0000.0002.0000'],
    ['Artikel 21 Absatz 2 litera c', '0000.0000.0000.0003.0000'], // only the abbreviations count,
    ['§30 Abs. 2 Nr.10', '0030.0002.0010.0000.0000'],
    ['no reference', '0000.0000.0000.0000.0000'],
  ])('%s → %s', (ref, key) => {
    expect(nis2ParseRefKey(ref)).toBe(key);
  });
});

describe('KPI figures and collapse state', () => {
  it('counts N.A. as complete and keeps it in the denominator', () => {
    const list = DATA_ANFORDERUNGEN.slice(0, 10);
    const statuses = [
      'Erfüllt',
      'Erfüllt',
      'Erfüllt',
      'Erfüllt',
      'N.A.',
      'In Arbeit',
      'Teilweise',
      'Nicht erfüllt',
      'Offen',
      'Erledigt',
    ];
    const byId = new Map(list.map((r, i) => [r.id, statuses[i]!]));
    const z = kpiZahlen(list, (id) => byId.get(id) ?? 'Offen', pct);
    expect(z).toEqual({
      gezeigt: 10,
      erfuellt: 4,
      na: 1,
      inArbeit: 1,
      teilweise: 1,
      nichtErfuellt: 1,
      offen: 2,
      quote: 50,
    });
    expect(kpiZahlen([], offen, pct).quote).toBe(0);
  });

  it.each([
    [{}, true],
    [{ collapsedGroups: {} }, true],
    [{ collapsedGroups: { g: true } }, true],
    [{ collapsedGroups: { g: false } }, false],
    [{ collapsedGroups: { g: true }, search: 'x' }, false],
    [{ collapsedGroups: { g: true }, filterStatus: 'Offen' }, false],
  ])('group "g" with %j collapsed: %s', (s, zu) => {
    expect(gruppeEingeklappt('g', s)).toBe(zu);
  });
});
