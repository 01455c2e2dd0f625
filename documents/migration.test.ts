import { state } from '../core/state';
import { registerByNr, spaltenIdx } from './register-port';
import { assembleDocs, setDocKatalog } from './vorlagen';
import { migrateR1ToDocMeta, docSanitizeStored } from './migration';

// The generated template module imports the template files as text, which only the page build can load.
vi.mock('./katalog.gen', () => ({ DATA_DOCS_BASIS: [], DATA_DOCS_EXTRA: [], VORLAGEN_UNVOLLSTAENDIG: [] }));

const reg = registerByNr(1);
/** An R1 row from named cells (placed by column key, so the test does not depend on the column order). */
function zeile(cells: Partial<Record<string, string>>): string[] {
  const row = Array.from({ length: reg?.spalten.length ?? 11 }, () => '');
  for (const [key, v] of Object.entries(cells)) row[spaltenIdx(reg, key)] = v ?? '';
  return row;
}

const tpl = (file: string, title: string) => ({
  file,
  title,
  normbezug: '',
  html_leer: `<h1>${title}</h1>`,
  html_beispiel: '<h1>Beispiel</h1>',
});

beforeEach(() => {
  setDocKatalog(
    assembleDocs(
      [
        tpl('06_Richtlinie zur Datensicherung.md', 'Data Backup Policy'),
        tpl('08_Richtlinie zur Informationssicherheit.md', 'Information Security Policy'),
        tpl('Merkblatt_Passwoerter-MFA.md', 'Fact Sheet: Passwords and MFA'),
        tpl('Vorlage_Kryptokonzept.md', 'Cryptography concept'),
      ],
      [],
    ),
  );
  state.docs = {};
  state.docMeta = {};
  state.customDocs = [];
  state.settings['r1MigratedToDocMeta'] = false;
  state.register = {};
});

describe('migrateR1ToDocMeta', () => {
  it('adopts the documents R1 names and carries their register values', () => {
    state.register['reg_1'] = [
      zeile({
        dok_id: 'QZW-ISMS-RL-06',
        dokumenttitel: ' Data Backup Policy ',
        version: '2.1',
        status_entwurf_in_kraft_aufgehoben: 'entwurf',
        eigentuemer: 'Jana Albers',
        letzte_pruefung: '2026-03-10',
        naechste_pruefung: '2027-03-10',
      }),
      // found by its file name; "in Kraft" is no metadata status and leaves the default
      zeile({
        dokumenttitel: '08_Richtlinie zur Informationssicherheit.md',
        status_entwurf_in_kraft_aufgehoben: 'in Kraft',
        version: '  ',
      }),
      // unknown title: in this edition the document number decides (37 = first "Vorlage_" template)
      zeile({ dok_id: 'DOC-037', dokumenttitel: 'Krypto-Regeln' }),
      zeile({ dok_id: 'X', dokumenttitel: 'Gibt es nicht' }),
    ];
    migrateR1ToDocMeta();
    expect(Object.keys(state.docs).sort()).toEqual([
      '06_Richtlinie zur Datensicherung.md',
      '08_Richtlinie zur Informationssicherheit.md',
      'Vorlage_Kryptokonzept.md',
    ]);
    expect(state.docs['06_Richtlinie zur Datensicherung.md']).toMatchObject({ html: '<h1>Data Backup Policy</h1>' });
    expect(state.docMeta['06_Richtlinie zur Datensicherung.md']).toEqual({
      version: '2.1',
      status: 'Entwurf',
      letztePruefung: '2026-03-10',
      naechstePruefung: '2027-03-10',
      verantwortlich: 'Jana Albers',
    });
    expect(state.docMeta['08_Richtlinie zur Informationssicherheit.md']).toMatchObject({
      version: '1.0',
      status: 'Entwurf',
    });
    expect(state.settings['r1MigratedToDocMeta']).toBe(true);
  });

  it('a status word equal to a metadata status (ignoring case) is taken over', () => {
    state.register['reg_1'] = [
      zeile({ dokumenttitel: 'Data Backup Policy', status_entwurf_in_kraft_aufgehoben: 'TEILWEISE' }),
    ];
    migrateR1ToDocMeta();
    expect(state.docMeta['06_Richtlinie zur Datensicherung.md']).toMatchObject({ status: 'Teilweise' });
  });

  it('keeps existing working copies and metadata records', () => {
    state.docs['06_Richtlinie zur Datensicherung.md'] = { html: '<p>eigene Fassung</p>', updated: 'x' };
    state.docMeta['06_Richtlinie zur Datensicherung.md'] = { version: '9', status: 'Erfüllt' };
    state.register['reg_1'] = [zeile({ dokumenttitel: 'Data Backup Policy', version: '2.1' })];
    migrateR1ToDocMeta();
    expect(state.docs['06_Richtlinie zur Datensicherung.md']).toEqual({ html: '<p>eigene Fassung</p>', updated: 'x' });
    expect(state.docMeta['06_Richtlinie zur Datensicherung.md']).toEqual({ version: '9', status: 'Erfüllt' });
  });

  it('runs once: a removed adoption is not brought back', () => {
    state.register['reg_1'] = [zeile({ dokumenttitel: 'Data Backup Policy' })];
    migrateR1ToDocMeta();
    delete state.docs['06_Richtlinie zur Datensicherung.md'];
    delete state.docMeta['06_Richtlinie zur Datensicherung.md'];
    migrateR1ToDocMeta();
    expect(state.docs).toEqual({});
  });

  it('the German edition does not fall back to document numbers', () => {
    state.register['reg_1'] = [zeile({ dok_id: 'DOC-037', dokumenttitel: 'Krypto-Regeln' })];
    migrateR1ToDocMeta(true);
    expect(state.docs).toEqual({});
    expect(state.settings['r1MigratedToDocMeta']).toBe(true);
  });

  it('an untouched R1 is seeded from its examples, which name catalogue documents', () => {
    migrateR1ToDocMeta();
    expect(Array.isArray(state.register['reg_1'])).toBe(true);
    expect(state.docMeta['08_Richtlinie zur Informationssicherheit.md']).toMatchObject({ status: expect.any(String) });
  });
});

describe('docSanitizeStored', () => {
  it('cleans stored working copies that hold markup outside the subset', () => {
    state.docs = {
      'a.md': { html: '<p>ok</p>', updated: '' },
      'b.md': { html: '<p>x</p><img src=x onerror="alert(1)">', updated: '' },
      'c.md': 'kein Objekt',
    };
    expect(docSanitizeStored()).toBe(true);
    expect(state.docs['b.md']).toEqual({ html: '<p>x</p>', updated: '' });
    expect(state.docs['a.md']).toEqual({ html: '<p>ok</p>', updated: '' });
    expect(docSanitizeStored()).toBe(false);
  });
});
