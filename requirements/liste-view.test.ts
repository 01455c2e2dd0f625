import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { registerCatalogue } from '../core/texte';
import { state } from '../core/state';
import { DATA_ANFORDERUNGEN, DATA_ITACT, type Anforderung, type ItactEintrag } from './katalog';
import { renderAnforderungenView, setAllGroupsCollapsed, setFilter } from './liste-view';

const ITACT: ItactEintrag[] = [
  { nr: 9, kategorie: 'Kryptografie', paragraph: '§30 (2) Nr. 9', text: 'Konzepte und Verfahren' },
  { nr: 3, kategorie: 'Aufrechterhaltung des Betriebs', paragraph: '§30 (2) Nr. 3', text: 'Backup' },
];

const zeile = (id: string, tier: string, verbindlichkeit: string, map_itact: string): Anforderung => ({
  id,
  kapitel: '4',
  kapitel_titel: 'Organisation',
  abschnitt: '4.1',
  abschnitt_titel: 'Organisation',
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
});

const LEITLINIE = [zeile('L-1', 'Basisschutz', 'Pflicht', '9'), zeile('L-2', 'Kritisch', 'Empfehlung', '3')];

function laden(katalog: readonly Anforderung[], itact: readonly ItactEintrag[]): void {
  registerCatalogue('DATA_ANFORDERUNGEN', katalog);
  registerCatalogue('DATA_ITACT', itact);
  document.body.innerHTML = '<section id="view-anforderungen"></section><div id="toast"></div>';
  renderAnforderungenView();
  // Cards are built when their group is opened.
  expect(document.querySelectorAll('.req-card')).toHaveLength(0);
  setAllGroupsCollapsed(false);
}

const sidebarFilter = (): string[] => [
  ...new Set([...document.querySelectorAll<HTMLElement>('#reqSidebar [data-filter]')].map((b) => b.dataset['filter']!)),
];
const buttons = (sel: string): string[] =>
  [...document.querySelectorAll<HTMLElement>(sel)].map((b) => b.dataset['modus']!);
const badges = (id: string): string[] =>
  [...document.querySelectorAll(`.req-card[data-req="${id}"] .req-badge`)].map((b) => b.textContent!.trim());

beforeEach(() => {
  state.assessments = {};
  state.settings.filterStatus = 'alle';
  state.settings.filterVerb = 'alle';
  state.settings.filterTier = 'alle';
  state.settings.search = '';
  delete state.settings.collapsedGroups;
});
afterEach(() => {
  registerCatalogue('DATA_ANFORDERUNGEN', DATA_ANFORDERUNGEN);
  registerCatalogue('DATA_ITACT', DATA_ITACT);
});

// Parsing the full list of 161 cards takes a few seconds in jsdom.
describe('edition switches in the view', { timeout: 30_000 }, () => {
  it('without implementing-act mapping: no nis2 toggles, no obligation or tier filter, regulation badges', () => {
    laden(DATA_ANFORDERUNGEN, DATA_ITACT);
    expect(sidebarFilter()).toEqual(['filterStatus']);
    expect(buttons('#reqSidebar .req-group-mode')).toEqual(['vds']);
    expect(buttons('#reqSidebar .req-sort-mode')).toEqual(['vds']);
    expect(badges('IR2024-2690-3.2.1')).toEqual([
      'Mandatory',
      'SHALL',
      'Art. 21(2), point b',
      'IR (EU) 2024/2690, point 3.2.1',
    ]);
    expect(document.querySelectorAll('.req-card')).toHaveLength(161);
  });

  it('a guideline-style catalogue with map_itact brings all of them back', () => {
    laden(LEITLINIE, ITACT);
    expect(sidebarFilter()).toEqual(['filterStatus', 'filterVerb', 'filterTier']);
    expect(buttons('#reqSidebar .req-group-mode')).toEqual(['vds', 'nis2']);
    expect(buttons('#reqSidebar .req-sort-mode')).toEqual(['vds', 'nis2']);
    expect(badges('L-1')).toEqual([
      'Mandatory',
      'Basisschutz',
      'MUSS',
      'Role: Security officer',
      'NIS-2 §30 (2) Nr. 9',
      'IT-ACT: 9',
    ]);
    const tiers = [...document.querySelectorAll<HTMLElement>('#reqSidebar [data-filter="filterTier"]')].map(
      (b) => `${b.dataset['wert']}=${b.querySelector('.req-cnt')!.textContent}`,
    );
    expect(tiers).toEqual(['alle=2', 'Basisschutz=1', 'Kritisch=1']);
  });

  it('filters by obligation and shows the empty message when nothing matches', () => {
    laden(LEITLINIE, ITACT);
    setFilter('filterVerb', 'Empfehlung');
    expect([...document.querySelectorAll<HTMLElement>('.req-card')].map((c) => c.dataset['req'])).toEqual(['L-2']);
    setFilter('filterStatus', 'Erfüllt');
    expect(document.querySelector('#reqList')!.textContent).toContain('No requirements match the current filters.');
    expect(document.querySelector('[data-kpi="quote"]')!.textContent).toBe('0%');
  });
});

describe('hostile stored text', () => {
  it('shows comment, evidence, link labels and image names as text', () => {
    const boese = '<img src=x onerror="window.__pwned=1"><script>window.__pwned=2</script>';
    state.assessments['L-1'] = {
      status: '<b>x</b>',
      kommentar: boese,
      evidenz: '</textarea>' + boese,
      evAttach: [{ type: 'img', data: 'javascript:alert(1)', name: boese }],
      evLinks: [{ url: 'javascript:alert(1)', label: boese }],
    };
    laden(LEITLINIE, ITACT);
    const card = document.querySelector('.req-card[data-req="L-1"]')!;
    expect(card.querySelectorAll('script, img[onerror], [onerror], .req-status-label b, option b')).toHaveLength(0);
    expect(card.querySelector<HTMLTextAreaElement>('textarea[data-feld="evidenz"]')!.value).toBe('</textarea>' + boese);
    expect(card.querySelector('.ev-link')!.textContent!.trim()).toBe(boese);
    expect(card.querySelector('.ev-thumb img')).toBeNull(); // a non-image address is not shown as a picture
    expect(card.querySelector('.req-status-label')!.textContent).toBe('<b>x</b>');
  });
});
