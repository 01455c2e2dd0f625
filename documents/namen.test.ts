import { assembleDocs, setDocKatalog, type DocRohsatz } from './vorlagen';
import { TEMPLATE_FILES, DOC_R1_ID_FILE, _docNorm, matchTemplate, r1IdNummer, resolveReqDoc } from './namen';

const roh = (file: string): DocRohsatz => ({
  file,
  title: file,
  normbezug: '',
  html_leer: '<h1>x</h1>',
  html_beispiel: '',
});

describe('matchTemplate', () => {
  it.each([
    ['Richtlinie zur Protokollierung und Überwachung', '09_Richtlinie zur Protokollierung und Überwachung.md'],
    ['Gebäudesicherheit', '33_Richtlinie für Gebäudesicherheit.md'],
    ['Handhabung Wechseldatenträger', '12_Richtlinie zur Handhabung von Wechseldatenträgern.md'],
    ['Schlüsselmanagement', 'Vorlage_Verfahren_Schluesselmanagement.md'],
    ['Konfiguration und Härtung', 'Konzept_Sichere-Konfiguration-und-Härtung.md'],
    ['Vertraulichkeitserklärung (NDA)', 'Vorlage_Vertraulichkeitserklaerung_NDA.md'],
    ['IT-Asset-Inventarisierung', 'Verfahren_IT-Asset-Inventarisierung.md'],
  ])('%s → %s', (name, file) => {
    expect(matchTemplate(name)).toBe(file);
  });

  it.each([
    ['only stop words', 'und die das'],
    ['empty', ''],
    ['the instructions are never a candidate', 'Anleitung'],
    ['a weak partial hit stays below 0.34', 'Wechseldatenträger'],
    ['unrelated', 'Kantinenspeiseplan'],
  ])('%s → no match', (_what, name) => {
    expect(matchTemplate(name)).toBeNull();
  });

  it('lists the instructions, policies 01–34, the "Vorlage_" set and three single files', () => {
    expect(TEMPLATE_FILES).toHaveLength(52);
    expect(TEMPLATE_FILES.filter((f) => f.startsWith('Vorlage_'))).toHaveLength(14);
    expect(TEMPLATE_FILES).not.toContain('35_Managementbewertung (Management-Review).md');
  });
});

describe('resolveReqDoc', () => {
  beforeAll(() => {
    setDocKatalog(
      assembleDocs(
        [
          roh('08_Richtlinie zur Informationssicherheit.md'),
          roh('09_Richtlinie zur Protokollierung und Überwachung.md'),
          roh('Verfahren_IT-Asset-Inventarisierung.md'),
          roh('Merkblatt_Passwoerter-MFA.md'),
        ],
        [],
      ),
    );
  });

  it.each([
    ['IS-Leitlinie', '08_Richtlinie zur Informationssicherheit.md'],
    ['Dokumentation kritischer IT-Ressourcen', 'Verfahren_IT-Asset-Inventarisierung.md'],
    ['Verfahren', null],
    ['IT-Krisenplan', null],
    ['09_Richtlinie zur Protokollierung und Überwachung.md', '09_Richtlinie zur Protokollierung und Überwachung.md'],
    ['09_Richtlinie zur Protokollierung und Überwachung', '09_Richtlinie zur Protokollierung und Überwachung.md'],
    ['Protokollierung und Überwachung', '09_Richtlinie zur Protokollierung und Überwachung.md'],
    ['Gebäudesicherheit', null],
    ['', null],
  ])('%s → %s', (name, file) => {
    expect(resolveReqDoc(name)).toBe(file);
  });
});

describe('R1 lookups', () => {
  it.each([
    ['08_Richtlinie zur Informationssicherheit.md', 'richtliniezurinformationssicherheit'],
    ['  Ä-Öl Übersicht.DOCX ', 'äölübersicht'],
    ['12. Title.pdf', 'title'],
    ['3-Punkte-Plan', 'punkteplan'],
    ['Straße', 'straße'],
  ])('_docNorm(%s) = %s', (s, out) => {
    expect(_docNorm(s)).toBe(out);
  });

  it.each([
    ['DOC-012', 12],
    ['doc 7', 7],
    ['ISMS_0040', 40],
    ['QZW-ISMS-RL-08', null],
    ['D-1', null],
    ['DOC-12345', null],
  ])('document number of %s is %s', (id, n) => {
    expect(r1IdNummer(id)).toBe(n);
  });

  it('numbers 2–36 name the policies 01–35, 37–50 the "Vorlage_" templates alphabetically', () => {
    expect(DOC_R1_ID_FILE['r1id2']).toBe('01_Richtlinie zur akzeptablen Nutzung von Unternehmenssystemen.md');
    expect(DOC_R1_ID_FILE['r1id36']).toBe('35_Managementbewertung (Management-Review).md');
    expect(DOC_R1_ID_FILE['r1id37']).toBe('Vorlage_Kryptokonzept.md');
    expect(DOC_R1_ID_FILE['r1id50']).toBe('Vorlage_Wiederanlaufplan_je_IT-Ressource.md');
    expect(DOC_R1_ID_FILE['r1id51']).toBeUndefined();
  });
});
