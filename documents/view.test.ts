import { state } from '../core/state';
import { assembleDocs, setDocKatalog } from './vorlagen';
import { docRegBreite, renderDokumente, setDocSearch } from './view';
import { setDocRegBreite } from './spaltenbreite';

// The generated template module imports the template files as text, which only the page build can load.
vi.mock('./katalog.gen', () => ({ DATA_DOCS_BASIS: [], DATA_DOCS_EXTRA: [], VORLAGEN_UNVOLLSTAENDIG: [] }));

const tpl = (file: string, title: string) => ({
  file,
  title,
  normbezug: 'NIS-2 Art. 21 · VdS 10000',
  html_leer: '<h1>x</h1>',
  html_beispiel: '',
});
const HOSTILE = '<img src=x onerror="window.__pwned=1">';

let root: HTMLElement;
const visibleRows = (): string[] =>
  Array.from(root.querySelectorAll<HTMLElement>('[data-doc-row], [data-reg-row]'))
    .filter((r) => !r.hidden)
    .map((r) => (r.hasAttribute('data-reg-row') ? 'reg:' : '') + (r.dataset['file'] ?? ''));
const group = (kat: string) => root.querySelector<HTMLDetailsElement>(`[data-doc-group][data-kat="${kat}"]`);

beforeEach(() => {
  document.getElementById('view-dokumente')?.remove();
  root = document.createElement('section');
  root.id = 'view-dokumente';
  document.body.appendChild(root);
  setDocKatalog(
    assembleDocs(
      [
        tpl('06_Richtlinie zur Datensicherung.md', 'Data Backup Policy'),
        tpl('Merkblatt_Passwoerter-MFA.md', 'Fact Sheet: Passwords'),
        tpl('Playbook_DDoS.md', 'DDoS playbook'),
      ],
      [],
    ),
  );
  state.docs = { 'Playbook_DDoS.md': { html: '<h1>x</h1>', updated: '2026-05-01T10:00:00.000Z' } };
  state.docMeta = {};
  state.customDocs = [{ key: 'custom-1-aaaaa.html', title: HOSTILE, updated: '' }];
  state.docs['custom-1-aaaaa.html'] = { html: '<p>x</p>', updated: '' };
  setDocSearch('');
  renderDokumente();
});

describe('documents view', () => {
  it('groups by category, shows the displayed norm line and lists adopted and own documents in the register', () => {
    expect(
      Array.from(root.querySelectorAll<HTMLElement>('[data-doc-group][data-kat]')).map((g) => g.dataset['kat']),
    ).toEqual(['Richtlinien', 'Merkblätter', 'Playbooks']);
    expect(root.querySelector('[data-file="06_Richtlinie zur Datensicherung.md"] .doc-norm')?.textContent).toBe(
      'NIS 2 Art. 21',
    );
    expect(Array.from(root.querySelectorAll<HTMLElement>('[data-reg-row]')).map((r) => r.dataset['file'])).toEqual([
      'Playbook_DDoS.md',
      'custom-1-aaaaa.html',
    ]);
    expect(Object.keys(state.docMeta)).toEqual(['Playbook_DDoS.md', 'custom-1-aaaaa.html']);
  });

  it('shows a hostile own-document title as text', () => {
    expect(root.querySelector('img')).toBeNull();
    expect(root.querySelector('[data-own-row] .doc-title')?.textContent).toBe(HOSTILE);
  });

  it.each([
    { q: 'MERKBLATT', rows: ['Merkblatt_Passwoerter-MFA.md'], open: 'Merkblätter', hidden: 'Richtlinien' },
    { q: 'ddos', rows: ['Playbook_DDoS.md', 'reg:Playbook_DDoS.md'], open: 'Playbooks', hidden: 'Merkblätter' },
    {
      q: 'nis 2 art',
      rows: ['06_Richtlinie zur Datensicherung.md', 'Merkblatt_Passwoerter-MFA.md', 'Playbook_DDoS.md'],
      open: 'Richtlinien',
      hidden: null,
    },
    { q: 'vds', rows: [], open: null, hidden: 'Playbooks' },
  ])('search "$q"', ({ q, rows, open, hidden }) => {
    setDocSearch(q);
    expect(visibleRows()).toEqual(rows);
    if (open) expect(group(open)?.open).toBe(true);
    if (hidden) expect(group(hidden)?.hidden).toBe(true);
    expect(root.querySelector('#docSearchCount')?.textContent).toBe(
      rows.length ? `${rows.length} matches` : '0 matches',
    );
    expect((root.querySelector('#docSearchNone') as HTMLElement).hidden).toBe(rows.length > 0);
  });

  it('reset shows everything again and keeps the search across a redraw until then', () => {
    setDocSearch('passwords');
    renderDokumente();
    expect(visibleRows()).toEqual(['Merkblatt_Passwoerter-MFA.md']);
    setDocSearch('');
    expect(visibleRows()).toHaveLength(6);
  });
});

describe('register column widths', () => {
  it.each([
    [0, 260, 260],
    [1, 5, 40],
    [2, 99999, 1200],
  ])('column %i set to %i is stored as %i', (idx, px, stored) => {
    expect(setDocRegBreite(idx, px)).toBe(stored);
    expect(docRegBreite(idx)).toBe(stored);
  });

  it('a missing or unusable stored width reads as the default', () => {
    (state.settings['regcolwidth'] as Record<string, unknown>)['__docreg'] = { '3': 'breit' };
    expect([docRegBreite(3), docRegBreite(6)]).toEqual([120, 150]);
  });
});
