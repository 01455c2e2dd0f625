import { state } from '../core/state';
import { LESEMODUS } from '../core/lesemodus';
import { cancelConfirm } from '../core/confirm';
import { ensureKunde } from '../masterdata';
import { assembleDocs, setDocKatalog } from './vorlagen';
import {
  adoptDoc,
  createCustomDoc,
  delCustomDoc,
  docFillFromStammdaten,
  docMetaSet,
  docRegisterDelete,
  docsAdoptAllFill,
} from './aktionen';
import { closeDocModal } from './editor';
import { migrateR1ToDocMeta } from './migration';

// The generated template module imports the template files as text, which only the page build can load.
vi.mock('./katalog.gen', () => ({ DATA_DOCS_BASIS: [], DATA_DOCS_EXTRA: [], VORLAGEN_UNVOLLSTAENDIG: [] }));

const files = ['A.md', 'B.md', 'C.md', 'D.md', 'E.md'];

function klick(role: 'confirm' | 'cancel' | 'alternative'): void {
  document.querySelector<HTMLElement>(`#uiConfirm [data-role="${role}"]`)?.click();
}

beforeEach(() => {
  setDocKatalog(
    assembleDocs(
      files.map((file) => ({
        file,
        title: 'Titel ' + file,
        normbezug: '',
        html_leer: `<h1>${file}</h1><p>[Company] · [Contact]</p>`,
        html_beispiel: `<h1>${file}</h1><p>Beispiel</p>`,
      })),
      [],
    ),
  );
  state.docs = {};
  state.docMeta = {};
  state.customDocs = [];
  state.auditLog = [];
  LESEMODUS.manual = false;
  Object.assign(ensureKunde(), { organisation: 'Nordlicht & Co', ansprechpartner: '', isb: '' });
});

afterEach(() => {
  closeDocModal();
  cancelConfirm();
});

describe('adopt all', () => {
  it('adopts the missing templates, keeps existing working copies and fills every placeholder', () => {
    state.docs['B.md'] = { html: '<p>eigener Text [Company]</p>', updated: '' };
    state.docs['D.md'] = { html: '<p>fertig</p>', updated: '' };
    expect(docsAdoptAllFill()).toEqual({ neu: 3, filled: 4 });
    expect(Object.keys(state.docs).sort()).toEqual(files);
    expect(state.docs['B.md']).toMatchObject({ html: '<p>eigener Text Nordlicht &amp; Co</p>' });
    expect(state.docs['D.md']).toMatchObject({ html: '<p>fertig</p>' });
    expect(state.docs['A.md']).toMatchObject({ html: '<h1>A.md</h1><p>Nordlicht &amp; Co · [Contact]</p>' });
    expect(Object.keys(state.docMeta).sort()).toEqual(files);
    expect(state.auditLog.at(-1)).toMatchObject({ area: 'Dokumente', action: 'Alle Vorlagen übernommen' });
  });

  it('is refused in read mode', () => {
    LESEMODUS.manual = true;
    docsAdoptAllFill();
    expect(state.docs).toEqual({});
  });
});

describe('adopting one template', () => {
  it.each([
    {
      how: 'first button: blank template',
      act: () => klick('confirm'),
      want: '<h1>A.md</h1><p>[Company] · [Contact]</p>',
    },
    {
      how: 'second button: completed example',
      act: () => klick('alternative'),
      want: '<h1>A.md</h1><p>Beispiel</p>',
    },
    { how: 'the visible Cancel: nothing', act: () => klick('cancel'), want: undefined },
    { how: 'Escape: nothing', act: () => cancelConfirm(), want: undefined },
    {
      how: 'click beside the dialog: nothing',
      act: () => document.getElementById('uiConfirm')?.dispatchEvent(new MouseEvent('click', { bubbles: true })),
      want: undefined,
    },
  ])('$how', ({ act, want }) => {
    adoptDoc('A.md');
    act();
    expect((state.docs['A.md'] as { html?: string } | undefined)?.html).toBe(want);
  });
});

describe('filling from master data', () => {
  it('fills once; the second time nothing is left and nothing changes', () => {
    docFillFromStammdaten('C.md');
    const first = structuredClone(state.docs['C.md']);
    expect(first).toMatchObject({ html: '<h1>C.md</h1><p>Nordlicht &amp; Co · [Contact]</p>' });
    const logged = state.auditLog.length;
    docFillFromStammdaten('C.md');
    expect(state.docs['C.md']).toEqual(first);
    expect(state.auditLog).toHaveLength(logged);
  });

  it('without master data only the working copy is created', () => {
    Object.assign(ensureKunde(), { organisation: '' });
    docFillFromStammdaten('E.md');
    expect(state.docs['E.md']).toMatchObject({ html: '<h1>E.md</h1><p>[Company] · [Contact]</p>' });
    expect(state.auditLog).toHaveLength(0);
  });
});

describe('register', () => {
  it('removing an adopted template deletes working copy and metadata; the migration does not bring it back', () => {
    state.settings['r1MigratedToDocMeta'] = true;
    state.docs['A.md'] = { html: '<p>x</p>', updated: '' };
    state.docMeta['A.md'] = { version: '2', status: 'Erfüllt' };
    docRegisterDelete('A.md');
    expect(state.docs['A.md']).toBeDefined();
    klick('confirm');
    expect(state.docs['A.md']).toBeUndefined();
    expect(state.docMeta['A.md']).toBeUndefined();
    expect(state.auditLog.at(-1)).toMatchObject({ action: 'Übernahme aufgehoben', detail: 'Titel A.md' });
    migrateR1ToDocMeta();
    expect(state.docs['A.md']).toBeUndefined();
  });

  it.each([
    ['status', 'Freigegeben', 'Entwurf'],
    ['status', 'Teilweise', 'Teilweise'],
    ['naechstePruefung', '31.12.2027 (nach Audit)', '31.12.2027 (nach Audit)'],
  ])('field %s set to %s stores %s', (feld, wert, stored) => {
    state.docs['B.md'] = { html: '', updated: '' };
    docMetaSet('B.md', feld, wert);
    expect((state.docMeta['B.md'] as Record<string, string>)[feld]).toBe(stored);
  });

  it('unknown fields and keys outside the catalogue change nothing', () => {
    docMetaSet('B.md', 'html', '<script>');
    docMetaSet('Z.md', 'version', '3');
    expect(state.docMeta).toEqual({});
  });
});

describe('own documents', () => {
  it('creates with an escaped title and deletes record and working copy but not the metadata', () => {
    const key = createCustomDoc('  <b>Notfall</b> & mehr ') ?? '';
    expect(key).toMatch(/^custom-\d+-[0-9a-z]{5}\.html$/);
    expect(state.docs[key]).toMatchObject({ html: '<h1>&lt;b&gt;Notfall&lt;/b&gt; &amp; mehr</h1><p></p>' });
    expect(state.customDocs).toEqual([expect.objectContaining({ key, title: '<b>Notfall</b> & mehr' })]);
    closeDocModal();
    state.docMeta[key] = { version: '1.0' };
    delCustomDoc(key);
    klick('confirm');
    expect(state.customDocs).toEqual([]);
    expect(state.docs[key]).toBeUndefined();
    expect(state.docMeta[key]).toBeDefined();
  });

  it.each(['', '   '])('a blank title (%j) creates nothing', (t) => {
    expect(createCustomDoc(t)).toBeNull();
    expect(state.customDocs).toEqual([]);
  });
});
