import { state } from '../core/state';
import { assembleDocs, docByFile, docKategorie, normbezugAnzeige, setDocKatalog, type DocRohsatz } from './vorlagen';

const roh = (file: string, over: Partial<DocRohsatz> = {}): DocRohsatz => ({
  file,
  title: 'T ' + file,
  normbezug: 'N ' + file,
  html_leer: '<h1>leer ' + file + '</h1>',
  html_beispiel: '<h1>beispiel ' + file + '</h1>',
  ...over,
});

describe('assembleDocs', () => {
  const basis = [
    roh('00_Anleitung.md'),
    roh('01_A.md'),
    roh('08_IS.md', { html_leer: null, html_beispiel: null }),
    roh('09_B.md'),
  ];
  const extra = [
    roh('08_IS.md', {
      title: null,
      normbezug: null,
      html_leer: '<h1>neu</h1>',
      html_beispiel: '<h1>neu bsp</h1>',
      __override: true,
    }),
    roh('Merkblatt_C.md'),
    roh('Fehlt.md', { __override: true }),
  ];
  const docs = assembleDocs(basis, extra);

  it('removes the instructions, overrides in place and appends the rest in order', () => {
    expect(docs.map((d) => d.file)).toEqual(['01_A.md', '08_IS.md', '09_B.md', 'Merkblatt_C.md']);
  });

  it('an override replaces only the fields it carries', () => {
    expect(docs[1]).toEqual({
      file: '08_IS.md',
      title: 'T 08_IS.md',
      normbezug: 'N 08_IS.md',
      html_leer: '<h1>neu</h1>',
      html_beispiel: '<h1>neu bsp</h1>',
    });
  });

  it('an override without its base record adds nothing', () => {
    expect(docs.some((d) => d.file === 'Fehlt.md')).toBe(false);
  });

  it('null fields of a plain record read as empty text', () => {
    expect(assembleDocs([roh('X.md', { title: null, html_beispiel: null })], [])[0]).toMatchObject({
      title: '',
      html_beispiel: '',
    });
  });
});

describe('docKategorie', () => {
  it.each([
    ['08_Richtlinie zur Informationssicherheit.md', 'Information Security Policy', 'Leitlinien'],
    ['Playbook_NIS-2-Meldepflicht.md', 'NIS 2 Reporting Obligation Playbook', 'Playbooks'],
    ['Leitlinie_BCM-Notfall.md', 'BCM and Emergency Policy', 'Leitlinien'],
    ['12_Richtlinie zur Handhabung von Wechseldatenträgern.md', 'Removable Media', 'Richtlinien'],
    ['Merkblatt_KI-Nutzung.md', 'Fact Sheet', 'Merkblätter'],
    ['Checkliste_Konzept.md', '', 'Checklisten'],
    ['Vorlage_Risikoakzeptanz-Erklaerung.md', 'Risk Acceptance', 'Reports'],
    ['Vorlage_Verfahren_Risikomanagement.md', 'Procedure', 'Verfahren'],
    ['SOP_Backup.md', '', 'Verfahren'],
    ['Isopropyl.md', '', 'Sonstige'],
    ['Konzept_Loesch-_und_Aufbewahrungskonzept.md', '', 'Konzepte'],
    ['Loeschkonzept.md', '', 'Konzepte'],
    ['Vorlage_Netzwerkplan.md', 'Network plan', 'Konzepte'],
    ['Vorlage_Vertraulichkeitserklaerung_NDA.md', '', 'Verträge'],
    ['NDA_Muster.md', '', 'Verträge'],
    ['Agenda.md', '', 'Sonstige'],
    ['Beschluss_GF-Billigung-NIS2-Massnahmen.md', 'Management resolution', 'Reports'],
    ['Report_Lenkungsausschuss.md', '', 'Reports'],
    ['Plan_Incident-Response-Plan_IRP.md', 'Incident Response Plan (IRP)', 'Playbooks'],
    ['Vorlage_Wiederanlaufplan_je_IT-Ressource.md', 'Recovery Plan', 'Playbooks'],
    ['X.md', 'Checkliste für alles', 'Checklisten'],
    ['Misc.md', 'Something', 'Sonstige'],
  ])('%s → %s', (file, title, kat) => {
    expect(docKategorie({ file, title })).toBe(kat);
  });
});

describe('normbezugAnzeige', () => {
  it.each([
    ['NIS-2 Art. 21 · VdS 10000 4.1 · ISO/IEC 27001:2022 A.5.1', 'NIS 2 Art. 21 · ISO/IEC 27001:2022 A.5.1'],
    ['§ 30 BSIG (BSIG-E Entwurf) · NIS-2 Art. 23', '§ 30 · NIS 2 Art. 23'],
    ['BSIG · vds 3473 · ', ''],
    [' A ·  · B ', 'A · B'],
    [undefined, ''],
  ])('%s → %s', (line, out) => {
    expect(normbezugAnzeige(line)).toBe(out);
  });

  it('shows the line unchanged while the guideline layer is on', () => {
    expect(normbezugAnzeige('NIS-2 · VdS 10000', true)).toBe('NIS-2 · VdS 10000');
  });
});

describe('docByFile', () => {
  beforeEach(() => {
    setDocKatalog(assembleDocs([roh('01_A.md')], []));
    state.customDocs = [{ key: 'custom-1-abcde.html', title: 'Mein Dokument', updated: '' }];
    state.docs = { 'custom-2-zzzzz.html': { html: '<p>x</p>', updated: '' } };
  });

  it.each([
    ['01_A.md', { file: '01_A.md', title: 'T 01_A.md' }],
    [
      'custom-1-abcde.html',
      { file: 'custom-1-abcde.html', title: 'Mein Dokument', titel: 'Mein Dokument', custom: true },
    ],
    ['custom-2-zzzzz.html', { file: 'custom-2-zzzzz.html', title: 'custom-2-zzzzz.html', custom: true }],
  ])('%s', (file, want) => {
    expect(docByFile(file)).toMatchObject(want);
  });

  it.each(['', 'unbekannt.md', 'custom-9-none.html'])('%s gives no descriptor', (file) => {
    expect(docByFile(file)).toBeNull();
  });
});
