import { state } from '../core/state';
import { ensureKunde } from '../masterdata';
import { assembleDocs, setDocKatalog } from './vorlagen';
import {
  docEnsureWork,
  docListGefuehrt,
  docMetaStatusPeek,
  ensureDocMeta,
  getDocWork,
  inEinemJahrText,
} from './arbeitskopien';

// The generated template module imports the template files as text, which only the page build can load.
vi.mock('./katalog.gen', () => ({ DATA_DOCS_BASIS: [], DATA_DOCS_EXTRA: [], VORLAGEN_UNVOLLSTAENDIG: [] }));

const NOW = new Date(2026, 5, 1);

beforeEach(() => {
  setDocKatalog(
    assembleDocs(
      ['A.md', 'B.md', 'C.md'].map((file) => ({
        file,
        title: 'Titel ' + file,
        normbezug: '',
        html_leer: `<h1>${file}</h1><script>x()</script>`,
        html_beispiel: '',
      })),
      [],
    ),
  );
  state.docs = {};
  state.docMeta = {};
  state.customDocs = [];
  const k = ensureKunde();
  k.isb = '';
  k.ansprechpartner = '';
});

describe('ensureDocMeta', () => {
  it.each([
    { isb: '  Jana Albers ', ansprechpartner: 'Eva', want: 'Jana Albers' },
    { isb: '   ', ansprechpartner: ' Eva Brandt', want: 'Eva Brandt' },
    { isb: '', ansprechpartner: '', want: '' },
  ])('responsible person from ISB, else contact: $want', ({ isb, ansprechpartner, want }) => {
    Object.assign(ensureKunde(), { isb, ansprechpartner });
    expect(ensureDocMeta('A.md', NOW)).toEqual({
      version: '1.0',
      status: 'Entwurf',
      letztePruefung: '2026-06-01',
      naechstePruefung: '2027-06-01',
      verantwortlich: want,
    });
  });

  it.each([
    [{ status: 'Freigegeben' }, { status: 'Entwurf' }],
    [
      { status: 'Teilweise', version: '' },
      { status: 'Teilweise', version: '1.0' },
    ],
    [
      { version: 2, naechstePruefung: null },
      { version: '2', naechstePruefung: '2027-06-01' },
    ],
  ])('repairs %j', (stored, want) => {
    state.docMeta['A.md'] = { ...stored };
    expect(ensureDocMeta('A.md', NOW)).toMatchObject(want);
    expect(state.docMeta['A.md']).toMatchObject(want);
  });

  it('an empty key gives a detached record', () => {
    expect(ensureDocMeta('', NOW).status).toBe('Entwurf');
    expect(state.docMeta).toEqual({});
  });

  it('peeking never creates a record and reads invalid status as draft', () => {
    expect(docMetaStatusPeek('A.md')).toBe('Entwurf');
    state.docMeta['B.md'] = { status: 'Erfüllt' };
    state.docMeta['C.md'] = { status: 'in Kraft' };
    expect([docMetaStatusPeek('B.md'), docMetaStatusPeek('C.md')]).toEqual(['Erfüllt', 'Entwurf']);
    expect(Object.keys(state.docMeta)).toEqual(['B.md', 'C.md']);
  });
});

describe('working copies', () => {
  it('are created from the sanitised blank template', () => {
    const w = docEnsureWork('B.md');
    expect(w.html).toBe('<h1>B.md</h1>');
    expect(getDocWork('B.md')).toBe(w);
    expect(Date.parse(w.updated)).not.toBeNaN();
  });

  it('the register lists adopted templates in catalogue order, then own documents, without repeats', () => {
    state.docs = {
      'C.md': { html: '', updated: '' },
      'A.md': { html: '', updated: '' },
      'custom-1-a.html': { html: '' },
    };
    state.customDocs = [
      { key: 'custom-2-b.html', title: 'Zwei', updated: '' },
      { key: 'custom-1-a.html', title: 'Eins', updated: '' },
      { key: 'custom-2-b.html', title: 'Doppelt', updated: '' },
      'kaputt',
    ];
    expect(docListGefuehrt()).toEqual(['A.md', 'C.md', 'custom-2-b.html', 'custom-1-a.html']);
  });
});

describe('inEinemJahrText', () => {
  it.each([
    [new Date(2026, 0, 31), '2027-01-31'],
    [new Date(2028, 1, 29), '2029-02-28'],
    [new Date(2026, 11, 31), '2027-12-31'],
  ])('%s → %s', (d, out) => {
    expect(inEinemJahrText(d)).toBe(out);
  });
});
