import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { LANGPACK } from '../core/texte';
import { currentView, buildTabsAndViews } from '../core/views';
import {
  GLOSSAR_SEKTIONEN,
  GLOSSAR_TIP_KEYS,
  glossarHTML,
  glossItem,
  registerGlossarTips,
  tipFor,
} from './glossar-view';
import { nis2KatalogHTML } from './regulation-text';
import { DATA_NIS2_KATALOG, type Nis2Katalog } from './regulation-source';
import { GLOSSAR_SUCHBEGRIFFE, GLOSSAR_SUCHGRUPPE } from './glossar-suche';

const dom = (markup: { text: string }): HTMLElement => {
  const div = document.createElement('div');
  div.innerHTML = markup.text;
  return div;
};

beforeAll(() => registerGlossarTips());

describe('glossary tips', () => {
  it('has a one-sentence tip for every key', () => {
    for (const k of GLOSSAR_TIP_KEYS) expect(tipFor(k)).toMatch(/^[A-Z].+\.$/);
  });

  it.each([['Mandatory'], ['pflicht'], [''], ['constructor'], ['__proto__'], ['toString'], [undefined], [7]])(
    'gives no tip for %j',
    (key) => {
      expect(tipFor(key)).toBe('');
    },
  );
});

describe('glossItem', () => {
  it('escapes every part and adds the tooltip only for a term the tips know', () => {
    const evil = '<img src=x onerror=alert(1)>';
    const el = dom(glossItem(evil, evil + '"', evil, evil));
    expect(el.querySelector('img')).toBeNull();
    expect(el.querySelector('.gloss-term')?.textContent).toBe(evil);
    expect(el.querySelector('.gloss-sub')?.textContent).toBe(evil + '"');
    expect(el.querySelector('.gloss-term')?.hasAttribute('title')).toBe(false);
    const opt = dom(glossItem('Optional', 'Modal verb: MAY', 'def'));
    expect(opt.querySelector('.gloss-term')?.getAttribute('title')).toBe(tipFor('Optional'));
    expect(opt.querySelector('.gloss-ex')).toBeNull();
  });
});

describe('glossary view', () => {
  let view: HTMLElement;
  let sections: HTMLElement[];
  beforeAll(() => {
    view = dom(glossarHTML());
    sections = [...view.querySelectorAll<HTMLElement>('.gloss-sec')];
  });

  it('shows the sections in order, without the layers this edition switches off', () => {
    expect(sections.map((s) => s.dataset['gloss'])).toEqual(
      GLOSSAR_SEKTIONEN.map((s) => s.id).filter((id) => id !== 'nist'),
    );
    expect(sections.slice(0, 4).map((s) => s.querySelector('h3')?.textContent)).toEqual([
      'Obligation level of the requirements',
      'Scope / tier',
      'Terms relating to the ISMS',
      'Standards and frameworks',
    ]);
    expect(view.textContent).not.toContain('VdS 10100');
  });

  it('every entry has its English term and definition from the pack', () => {
    for (const s of GLOSSAR_SEKTIONEN) {
      for (const id of s.eintraege) {
        if (s.id === 'nist') continue;
        expect(LANGPACK.ui[`gloss.${id}.term`], id).toBeTruthy();
        expect(LANGPACK.ui[`gloss.${id}.def`]?.length ?? 0, id).toBeGreaterThan(40);
      }
    }
    const items = view.querySelectorAll('.gloss-item');
    expect(items.length).toBe(GLOSSAR_SEKTIONEN.filter((s) => s.id !== 'nist').flatMap((s) => s.eintraege).length);
    // the obligation entries: only "Optional" carries a tooltip, "Mandatory" has its example
    const terms = [...sections[0]!.querySelectorAll<HTMLElement>('.gloss-term')];
    expect(terms.map((t) => [t.textContent, t.hasAttribute('title')])).toEqual([
      ['Mandatory', false],
      ['Recommendation', false],
      ['Optional', true],
    ]);
    expect(sections[0]!.querySelectorAll('.gloss-ex')).toHaveLength(1);
    expect(sections[1]!.querySelectorAll('.gloss-sub')).toHaveLength(0);
  });

  it('ends with the regulation text', () => {
    expect(view.lastElementChild?.id).toBe('glossNis2Katalog');
  });
});

describe('regulation text', () => {
  afterEach(() => delete LANGPACK.data['DATA_COUNTRY_PACK']);

  it('has one collapsed disclosure per chapter with every item and point of the Annex', () => {
    const el = dom(nis2KatalogHTML(DATA_NIS2_KATALOG, null));
    const details = [...el.querySelectorAll('details')];
    expect(details).toHaveLength(13);
    expect(details.every((d) => !d.open)).toBe(true);
    expect(details[2]?.querySelector('summary')?.textContent).toBe(
      '3 · Incident handling (Article 21(2), point (b), of Directive (EU) 2022/2555)',
    );
    expect(el.querySelectorAll('.nk-item')).toHaveLength(53);
    expect(el.querySelectorAll('li')).toHaveLength(153);
    expect(el.querySelector('.nk-profil')).toBeNull();
  });

  const fixture = (text: string): Nis2Katalog =>
    ({
      meta: { quelle: '', celex: '', stand: '', hinweis: '<i>note</i>' },
      sections: [
        {
          nr: '1',
          titel_en: '',
          titel_de: 'Nur deutsch <b>',
          items: [{ id: '1.1', text_en: text, text_de: '', children: [{ id: '1.1.1', text_en: 'a\nb', text_de: '' }] }],
        },
      ],
    }) as Nis2Katalog;

  it('escapes all text, shows line breaks and falls back to the German title', () => {
    const el = dom(nis2KatalogHTML(fixture('Heading\n<script>x()</script>'), null));
    expect(el.querySelector('script')).toBeNull();
    expect(el.querySelector('i')).toBeNull();
    expect(el.querySelector('summary')?.textContent).toBe('1 · Nur deutsch <b>');
    expect(el.querySelector('.nk-item p')?.innerHTML).toBe('<b>1.1</b> Heading<br>&lt;script&gt;x()&lt;/script&gt;');
    expect(el.querySelector('li')?.querySelectorAll('br')).toHaveLength(1);
  });

  it.each([
    ['a missing catalogue', null],
    ['no sections', { meta: {}, sections: [] }],
    ['sections that are not a list', { meta: {}, sections: 'x' }],
  ])('is empty for %s', (_name, katalog) => {
    expect(nis2KatalogHTML(katalog as unknown as Nis2Katalog, null).text).toBe('');
  });

  it.each([
    [
      'English pack',
      { land: 'BE', sprache: 'en', name_en: 'Belgium', name_de: 'Belgien', norm_profil: { name: 'CyFun' } },
      'Aktives Norm-Profil: CyFun (Belgium)',
    ],
    [
      'German pack',
      { land: 'AT', sprache: 'de', name_de: 'Österreich', norm_profil: { name: 'P' } },
      'Aktives Norm-Profil: P (Österreich)',
    ],
    ['pack without names', { norm_profil: { name: 'P' } }, 'Aktives Norm-Profil: P'],
    [
      'hostile profile name',
      { land: 'BE', norm_profil: { name: '<img src=x>' } },
      'Aktives Norm-Profil: <img src=x> (BE)',
    ],
  ])('shows the active norm profile of the %s', (_name, pack, line) => {
    const el = dom(nis2KatalogHTML(fixture('t'), pack));
    expect(el.querySelector('.nk-profil img')).toBeNull();
    expect(el.querySelector('.nk-profil')?.textContent?.replace(/\s+/g, ' ').trim()).toBe(line);
  });

  it('shows no profile line for a profile without name', () => {
    expect(
      dom(nis2KatalogHTML(fixture('t'), { land: 'BE', norm_profil: { id: 'x' } })).querySelector('.nk-profil'),
    ).toBeNull();
  });
});

describe('glossary search group', () => {
  it('holds 18 distinct terms, among them the stored German ones', () => {
    expect(GLOSSAR_SUCHBEGRIFFE).toHaveLength(18);
    expect(new Set(GLOSSAR_SUCHBEGRIFFE.map(([t]) => t)).size).toBe(18);
    expect(GLOSSAR_SUCHBEGRIFFE).toContainEqual(['Pflicht', 'Modalwort: MUSS']);
    expect(GLOSSAR_SUCHBEGRIFFE).toContainEqual(['ISB', 'Informationssicherheitsbeauftragter']);
    expect(GLOSSAR_SUCHBEGRIFFE.map(([t]) => t)).toContain('NIS 2 implementing act');
    expect([GLOSSAR_SUCHGRUPPE.heading, GLOSSAR_SUCHGRUPPE.order]).toEqual(['Glossar', 40]);
  });

  it.each([
    ['pfl', 9, ['Pflicht']],
    ['muss', 9, ['Pflicht']],
    ['implementing', 9, ['NIS 2 implementing act']],
    ['2024/2690', 9, ['NIS 2 implementing act']],
    ['tier', 9, ['Allgemein', 'Basisschutz', 'Mobil', 'Wichtig', 'Kritisch']],
    ['tier', 2, ['Allgemein', 'Basisschutz']],
    ['isb', 9, ['ISB']],
    ['quantum', 9, []],
    // The terms the glossary view shows, as Help promises.
    ['early warn', 9, ['Early warning']],
    ['recovery time', 9, ['RTO']],
    ['residual', 9, ['Residual risk']],
    ['csirt', 9, ['CSIRT']],
  ])('%j (limit %i) finds %j', (q, limit, terms) => {
    expect(GLOSSAR_SUCHGRUPPE.search(q, limit).map((h) => h.label)).toEqual(terms);
  });

  it('jumps to the glossary view', () => {
    vi.spyOn(window, 'scrollTo').mockImplementation(() => undefined);
    document.body.innerHTML = '<nav id="tabs"></nav><main id="views"></main>';
    buildTabsAndViews();
    GLOSSAR_SUCHGRUPPE.jump('ISB');
    expect(currentView()).toBe('glossar');
    expect(document.getElementById('view-glossar')?.hidden).toBe(false);
  });
});
