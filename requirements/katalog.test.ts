import { describe, expect, it } from 'vitest';
import {
  DATA_ANFORDERUNGEN,
  DATA_NACHWEISE,
  DATA_NIS2_KATALOG,
  NIS2_ITEM_KURZTITEL,
  STATUS_COLORS,
  STATUS_LABELS_REP,
  STATUS_OPTIONS,
  datumsformatIso,
  grundschutzZeigen,
  itactEntries,
  itactIndex,
  itactNrs,
  itactWortlautZeigen,
  katalogFuehrtItact,
  nis2ItemTitle,
  nis2SectionShortTitle,
  nistSchichtZeigen,
  nkFeld,
  nkKatalogSprache,
  normProfileItems,
  normProfileSections,
  vdsSchichtZeigen,
  type Anforderung,
  type ItactEintrag,
  type Nis2Katalog,
  type NormProfil,
} from './katalog';
import type { LocaleSchalter } from './locale';

const EN: LocaleSchalter = { euKatalogSprache: 'en' };
const DE: LocaleSchalter = { euKatalogSprache: 'de' };

/** A small catalogue in the style of the guideline edition: graded obligations and implementing-act numbers. */
function leitlinienZeile(id: string, map_itact: string): Anforderung {
  return {
    id,
    kapitel: '4',
    kapitel_titel: 'Organisation',
    abschnitt: '4.1',
    abschnitt_titel: 'Organisation',
    gruppe: 'ISMS',
    control: 'Die Organisation muss eine Leitlinie festlegen.',
    verbindlichkeit: 'Empfehlung',
    modalwort: 'SOLLTE',
    tier: 'Basisschutz',
    rolle: 'ISB',
    dokumente: ['IS-Leitlinie'],
    verweise: [],
    map_bsig: '',
    map_itact,
  };
}

describe('edition switches', () => {
  const switches = [
    ['itactWortlautZeigen', itactWortlautZeigen, 'itactWortlaut'],
    ['vdsSchichtZeigen', vdsSchichtZeigen, 'vdsSchicht'],
    ['nistSchichtZeigen', nistSchichtZeigen, 'nistSchicht'],
    ['grundschutzZeigen', grundschutzZeigen, 'grundschutzSchicht'],
  ] as const;
  // Only the literal false hides a layer; absence and every other value leave it shown.
  const values: [string, LocaleSchalter | ((f: string) => LocaleSchalter), boolean][] = [
    ['absent', {}, true],
    ['false', (f) => ({ [f]: false }), false],
    ['true', (f) => ({ [f]: true }), true],
    ['the text "false"', (f) => ({ [f]: 'false' }), true],
    ['0', (f) => ({ [f]: 0 }), true],
    ['null', (f) => ({ [f]: null }), true],
  ];
  for (const [name, reader, field] of switches) {
    it.each(values)(`${name} with ${field} %s`, (_label, make, shown) => {
      const locale = typeof make === 'function' ? make(field) : make;
      expect(reader(locale)).toBe(shown);
    });
  }

  it.each([
    [{ datumsformat: 'iso' }, true],
    [{ datumsformat: 'de' }, false],
    [{ datumsformat: 'ISO' }, false],
    [{}, false],
  ] as [LocaleSchalter, boolean][])('datumsformatIso(%o) is %s', (locale, iso) => {
    expect(datumsformatIso(locale)).toBe(iso);
  });

  it('this edition hides the guideline, NIST and implementing-act wording layers and shows ISO dates', () => {
    expect([
      itactWortlautZeigen(),
      vdsSchichtZeigen(),
      nistSchichtZeigen(),
      grundschutzZeigen(),
      datumsformatIso(),
    ]).toEqual([false, false, false, true, true]);
  });
});

describe('catalogue language and texts', () => {
  it.each([
    [{ euKatalogSprache: 'en' }, 'en'],
    [{ euKatalogSprache: 'de' }, 'de'],
    [{}, 'de'],
    [{ euKatalogSprache: 7 }, 'de'],
  ] as [LocaleSchalter, string][])('nkKatalogSprache(%o) is %s', (locale, sprache) => {
    expect(nkKatalogSprache(locale)).toBe(sprache);
  });

  it.each([
    ['English text present', { text_en: 'Monitoring', text_de: 'Überwachung' }, EN, 'Monitoring'],
    ['English empty falls back to German', { text_en: '', text_de: 'Überwachung' }, EN, 'Überwachung'],
    ['English missing falls back to German', { text_de: 'Überwachung' }, EN, 'Überwachung'],
    ['German empty gives no English fallback', { text_en: 'Monitoring', text_de: '' }, DE, ''],
    ['both empty', { text_en: '', text_de: '' }, EN, ''],
    ['non-string field ignored', { text_en: 42, text_de: 'Überwachung' }, EN, 'Überwachung'],
    ['missing object', null, EN, ''],
  ] as [string, object | null, LocaleSchalter, string][])('nkFeld: %s', (_label, obj, locale, text) => {
    expect(nkFeld(obj, 'text', locale)).toBe(text);
  });

  it.each([
    ['4', 'Business continuity and crisis management'],
    [1, 'Policy on the security of network and information systems'],
    ['11', 'Access control'],
    ['13', 'Environmental and physical security'],
    ['14', ''],
    ['0', ''],
  ] as [string | number, string][])('nis2SectionShortTitle(%s) is "%s"', (nr, titel) => {
    expect(nis2SectionShortTitle(nr)).toBe(titel);
  });

  it.each([
    ['Cyber hygiene (Article 21(2), point (g))  ', 'Cyber hygiene'],
    ['Kryptografie (Artikel 21 Absatz 2 Buchstabe h)', 'Kryptografie'],
    ['Access control (see annex)', 'Access control (see annex)'],
    ['Crisis (Article 21) plan', 'Crisis (Article 21) plan'],
    ['Unbalanced Article 21(2))', 'Unbalanced Article 21(2))'],
  ])('short title of a section titled "%s" is "%s"', (titel, kurz) => {
    const katalog: Nis2Katalog = {
      meta: { quelle: '', celex: '', stand: '', hinweis: '' },
      sections: [{ nr: '1', titel_en: titel, titel_de: '', items: [] }],
    };
    expect(nis2SectionShortTitle('1', katalog, EN)).toBe(kurz);
  });

  it('a section with an empty English title shows the German title, still shortened', () => {
    const katalog: Nis2Katalog = {
      meta: { quelle: '', celex: '', stand: '', hinweis: '' },
      sections: [
        {
          nr: '3',
          titel_en: '',
          titel_de: 'Bewältigung von Sicherheitsvorfällen (Artikel 21 Absatz 2 Buchstabe b)',
          items: [],
        },
      ],
    };
    expect(nis2SectionShortTitle('3', katalog, EN)).toBe('Bewältigung von Sicherheitsvorfällen');
  });

  it.each([
    ['3.2', 'Monitoring and logging'],
    ['6.10', 'Vulnerability handling and disclosure'],
    ['3.2.4', ''],
    ['99.1', ''],
  ])('nis2ItemTitle(%s) is "%s"', (id, titel) => {
    expect(nis2ItemTitle(id)).toBe(titel);
  });

  it('an item without children is titled by its point text, which starts with its heading line', () => {
    expect(nis2ItemTitle('5.2').split('\n')[0]).toBe('Directory of suppliers and service providers');
    expect(nis2ItemTitle('7.1')).toMatch(/^For the purpose of Article 21\(2\), point \(f\)/);
  });
});

describe('implementing-act mapping', () => {
  it.each([
    [' 12 , , 7 ', ['12', '7']],
    ['', []],
    ['  ', []],
    [',,', []],
    ['3', ['3']],
    ['30,4 ,  5', ['30', '4', '5']],
  ])('itactNrs("%s")', (map_itact, nrs) => {
    expect(itactNrs({ map_itact })).toEqual(nrs);
  });

  it('a requirement without map_itact has no numbers', () => {
    expect(itactNrs({})).toEqual([]);
  });

  const eintraege: ItactEintrag[] = [
    { nr: 7, kategorie: 'Risikomanagement', paragraph: '§30 (2) Nr. 1', text: 'alt' },
    { nr: '12', kategorie: 'Kryptografie', paragraph: '§30 (2) Nr. 8', text: 'Kryptografie' },
    { nr: '7', kategorie: 'Risikomanagement', paragraph: '§30 (2) Nr. 1', text: 'neu' },
  ];

  it('itactEntries follows map_itact order, skips unknown numbers and lets later entries replace earlier ones', () => {
    const index = itactIndex(eintraege);
    const found = itactEntries({ map_itact: '12, 99, 7' }, index);
    expect(found.map((e) => e.text)).toEqual(['Kryptografie', 'neu']);
  });

  it('the guideline-style fixture carries the mapping, and one mapped row is enough', () => {
    const ohne = [leitlinienZeile('A-1', ''), leitlinienZeile('A-2', ' , ')];
    const mit = [...ohne, leitlinienZeile('A-3', '12')];
    expect(katalogFuehrtItact(ohne)).toBe(false);
    expect(katalogFuehrtItact(mit)).toBe(true);
  });

  it('this edition carries no implementing-act mapping', () => {
    expect(katalogFuehrtItact()).toBe(false);
    expect(DATA_ANFORDERUNGEN.every((a) => itactEntries(a).length === 0)).toBe(true);
  });
});

describe('mapping profile', () => {
  const profil: NormProfil = {
    profil: 'Leitlinie',
    stand: '2025-01-01',
    by_section: {},
    by_id: { 'A-1': ['10', '2', '1', 10 - 7] },
    by_item: { 'A-1': ['10.1', '2.10', '2.9', '1.2'] },
  };

  it('sorts chapter numbers by integer value and item ids by chapter, then item', () => {
    expect(normProfileSections('A-1', profil)).toEqual(['1', '2', 3, '10']);
    expect(normProfileItems('A-1', profil)).toEqual(['1.2', '2.9', '2.10', '10.1']);
  });

  it('never changes the profile', () => {
    const vorher = JSON.stringify(profil);
    normProfileSections('A-1', profil);
    normProfileItems('A-1', profil);
    expect(JSON.stringify(profil)).toBe(vorher);
  });

  it.each([
    ['unknown id', 'A-9', profil],
    ['profile without by_item', 'A-1', { profil: '', stand: '', by_section: {}, by_id: {} }],
    ['missing profile', 'A-1', null],
    ['this edition', 'IR2024-2690-1.1.1', undefined],
  ] as [string, string, NormProfil | null | undefined][])('%s gives empty lists', (_label, id, p) => {
    expect(normProfileSections(id, p)).toEqual([]);
    expect(normProfileItems(id, p)).toEqual([]);
  });
});

describe('loaded catalogue of this edition', () => {
  const punkt = (nr: string) => DATA_ANFORDERUNGEN.find((a) => a.id === `IR2024-2690-${nr}`);

  it('point 5.2 is both a section and a requirement', () => {
    const a = punkt('5.2');
    expect(a?.abschnitt).toBe('5.2');
    expect(a?.tier).toBe('Requirement');
    expect(DATA_ANFORDERUNGEN.filter((r) => r.abschnitt === '5.2')).toHaveLength(1);
  });

  it('keeps Annex order with 6.10 after 6.9', () => {
    const ids = DATA_ANFORDERUNGEN.map((a) => a.id);
    expect(ids.indexOf('IR2024-2690-6.10.1')).toBe(ids.indexOf('IR2024-2690-6.9.2') + 1);
    expect(ids).toHaveLength(161);
  });

  it('has an evidence entry and a short title where the data model promises one', () => {
    for (const a of DATA_ANFORDERUNGEN) expect(DATA_NACHWEISE[a.id]?.evidenz.length).toBeGreaterThanOrEqual(3);
    const ohneKinder = DATA_NIS2_KATALOG.sections.flatMap((s) =>
      s.items.filter((it) => !it.children).map((it) => it.id),
    );
    expect(Object.keys(NIS2_ITEM_KURZTITEL)).toEqual(ohneKinder);
  });

  it('is frozen all the way down', () => {
    const a = DATA_ANFORDERUNGEN[0];
    expect(Object.isFrozen(DATA_ANFORDERUNGEN)).toBe(true);
    expect(Object.isFrozen(a?.dokumente)).toBe(true);
    expect(Object.isFrozen(DATA_NIS2_KATALOG.sections[0]?.items[0])).toBe(true);
    expect(() => {
      (DATA_NACHWEISE['IR2024-2690-1.1.1']?.evidenz as string[]).push('x');
    }).toThrow(TypeError);
  });
});

describe('status vocabulary', () => {
  it('has a colour for every status and reports every status exactly once', () => {
    expect(Object.keys(STATUS_COLORS).sort()).toEqual([...STATUS_OPTIONS].sort());
    expect([...STATUS_LABELS_REP].sort()).toEqual([...STATUS_OPTIONS].sort());
    expect(STATUS_OPTIONS[0]).toBe('Offen');
  });
});
