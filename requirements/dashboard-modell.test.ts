import { state } from '../core/state';
import { pct } from '../core/texte';
import { reqKatalog } from './bewertung';
import { setReqVerweise } from './verweise';
import {
  ampelColorForPct,
  bereitschaft,
  dokZahlen,
  fortschrittFarbe,
  fristZahlen,
  hoheRisiken,
  kapitelFortschritt,
  kpiRegister,
  kpiWirksam,
  kpiZeilen,
  kuerzeTitel,
  nis2Abdeckung,
  offenePflicht,
  risikoScore,
  statusZahlen,
} from './dashboard-modell';
import type { RisikoVerweis } from './verweise';

const alle = (): string[] => reqKatalog().map((r) => r.id);
const setzeStatus = (ids: readonly string[], status: string): void => {
  for (const id of ids) state.assessments[id] = { status, kommentar: '', evidenz: '', evAttach: [], evLinks: [] };
};

beforeEach(() => {
  state.assessments = {};
});

describe('status figures over the whole catalogue', () => {
  it('a new database: 161 open, nothing processed, readiness red, the first eight open', () => {
    const z = statusZahlen();
    expect(z.total).toBe(161);
    expect(z.proStatus['Offen']).toBe(161);
    expect([z.done, z.processed, z.compl]).toEqual([0, 0, 0]);
    expect(bereitschaft()).toMatchObject({ total: 161, done: 0, p: 0, ampel: 'red', offen: 161 });
    expect(
      offenePflicht()
        .slice(0, 8)
        .map((r) => String(r.kapitel)),
    ).toEqual(['1', '1', '1', '1', '1', '1', '1', '1']);
  });

  it('all N.A.: fulfilled 100 %, readiness green, no open mandatory requirement', () => {
    setzeStatus(alle(), 'N.A.');
    expect(statusZahlen().compl).toBe(100);
    expect(bereitschaft().ampel).toBe('green');
    expect(offenePflicht()).toEqual([]);
  });

  it('one in progress: processed 1 of 161, fulfilled still 0 %; "Nicht erfüllt" stays open', () => {
    setzeStatus(alle().slice(0, 1), 'In Arbeit');
    setzeStatus(alle().slice(1, 2), 'Nicht erfüllt');
    const z = statusZahlen();
    expect([z.processed, z.compl]).toEqual([2, 0]);
    expect(offenePflicht()).toHaveLength(160);
  });

  it('chapter bars run in ascending chapter order, and the 13 coverage rows equal them', () => {
    setzeStatus(alle().slice(0, 8), 'Erfüllt');
    const kapitel = kapitelFortschritt();
    expect(kapitel.map((k) => k.nr)).toEqual(['1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11', '12', '13']);
    expect(kapitel[0]).toMatchObject({ done: 8, tot: 8, p: 100 });
    const cov = nis2Abdeckung();
    expect(cov?.map((c) => [c.nr, c.done, c.tot])).toEqual(kapitel.map((k) => [k.nr, k.done, k.tot]));
    expect(cov?.find((c) => c.nr === '3')?.tot).toBe(22);
  });
});

describe('colours', () => {
  it.each([
    [159, 200, 'green'], // 79.5 % rounds to 80 %
    [158, 200, 'amber'],
    [80, 200, 'amber'],
    [78, 200, 'red'], // 39 %
  ])('ring at %s of %s is %s', (done, total, colour) => {
    expect(ampelColorForPct(pct(done, total))).toBe(colour);
  });

  it.each([
    [100, 'erfuellt'],
    [50, 'teil'],
    [1, 'arbeit'],
    [0, 'offen'],
  ])('progress colour at %s %% is %s', (p, colour) => {
    expect(fortschrittFarbe(p)).toBe(colour);
  });
});

describe('top lists', () => {
  const risiko = (id: string, bezeichnung: string, ew: string, ausw: string, extra: Partial<RisikoVerweis> = {}) =>
    ({ id, bezeichnung, ew, ewIdx: 0, ausw, auswIdx: 0, risikowert: '', stufe: 'hoch', ...extra }) as RisikoVerweis;
  const scale = (v: unknown): number => ({ hoch: 3, mittel: 2, niedrig: 1 })[String(v)] ?? 0;

  it('a 70-character title is cut at a word boundary within 60 characters', () => {
    const t = 'Ransomware encrypts the virtualisation cluster and its backup copies too';
    const cut = kuerzeTitel(t, 62, 60);
    expect(cut.endsWith('…')).toBe(true);
    expect(cut.length).toBeLessThanOrEqual(61);
    expect(t.startsWith(cut.slice(0, -1))).toBe(true);
    expect(t.charAt(cut.length - 1)).toBe(' ');
    expect(kuerzeTitel('Short title', 62, 60)).toBe('Short title');
  });

  it('scores by index, else scale, else a numeric risk value; ties by title ignoring case and accents', () => {
    setReqVerweise({ riskScale: scale });
    const list = [
      risiko('R-1', 'beta', 'mittel', 'hoch'),
      risiko('R-2', 'Alpha', '', '', { risikowert: '7,5' }),
      risiko('R-3', 'Éclair', 'hoch', 'hoch'),
      risiko('R-4', 'eclair', '', '', { ewIdx: 3, auswIdx: 3 }),
      risiko('R-5', 'low one', 'hoch', 'hoch', { stufe: 'mittel' }),
    ];
    expect(risikoScore(list[1] as RisikoVerweis, scale)).toBe(7.5);
    expect(hoheRisiken(list).map((r) => r.id)).toEqual(['R-3', 'R-4', 'R-2', 'R-1']);
  });

  it.each([
    [5, 0],
    [6, 1],
  ])('%s high risks leave %s for the further-risks line', (n, rest) => {
    setReqVerweise({ riskScale: scale });
    const list = Array.from({ length: n }, (_, i) => risiko('R-' + i, 'Risk ' + i, 'hoch', 'hoch'));
    expect(Math.max(0, hoheRisiken(list).length - 5)).toBe(rest);
  });

  it('due dates: counts by state, the first five in collection order', () => {
    const f = (key: string, n: number) => ({
      regNr: 3,
      eintrag: 'E' + n,
      bezeichnung: '',
      date: null,
      raw: '',
      st: { key },
    });
    const z = fristZahlen([f('overdue', 1), f('overdue', 2), f('soon', 3), f('later', 4), f('later', 5), f('soon', 6)]);
    expect([z.overdue, z.soon, z.alle]).toEqual([2, 2, 6]);
    expect(z.top.map((x) => x.eintrag)).toEqual(['E1', 'E2', 'E3', 'E4', 'E5']);
  });
});

describe('indicators', () => {
  it.each([
    ['ja', 'ja'],
    ['Wirksam', 'ja'],
    ['OK, stable', 'ja'],
    ['grün', 'ja'],
    ['grun', 'ja'],
    ['erfullt', 'ja'],
    ['nein', 'nein'],
    ['unwirksam', 'nein'],
    ['nicht erreicht', 'nein'],
    ['rot', 'nein'],
    ['', ''],
    ['partly', ''],
  ])('%j → %j', (text, expected) => {
    expect(kpiWirksam(text)).toBe(expected);
  });

  it('finds the register by name, reads columns by key and skips blank rows', () => {
    const reg = { nr: 24, name: 'Key figures/KPI register', nameDe: 'Kennzahlen-/KPI-Register' };
    const keys = ['kennzahl_id', 'bezeichnung', 'x', 'istwert', 'bewertung_wirksam_ja_nein'];
    setReqVerweise({
      regKatalog: () => [{ nr: 3, name: 'Systems', nameDe: 'Systeme' }, reg],
      registerByNr: (nr) => (Number(nr) === 24 ? reg : null),
      getRegRows: (r) =>
        r
          ? [
              ['K-1', 'Uptime', '', '99.9 %', ''],
              ['', '', '', '', ''],
              ['K-2', 'Patching', '', '', 'nein'],
            ]
          : [],
      spaltenIdx: (r, key) => (r ? keys.indexOf(key) : -1),
    });
    expect(kpiRegister()?.nr).toBe(24);
    expect(kpiZeilen(24).map((z) => [z.rowIdx, z.id, z.ist, z.bewertung])).toEqual([
      [0, 'K-1', '99.9 %', ''],
      [2, 'K-2', '', 'nein'],
    ]);
  });
});

describe('documents', () => {
  it('templates not yet adopted = templates − (managed − own), never below zero', () => {
    state.customDocs = [{ key: 'custom-1', title: 'Own', updated: '' }];
    setReqVerweise({
      dataDocs: () => [1, 2, 3, 4],
      docListGefuehrt: () => ['a.md', 'b.md', 'custom-1'],
      isCustomDoc: (k) => k.startsWith('custom-'),
      docMetaStatusPeek: (k) => (k === 'a.md' ? 'Erfüllt' : 'Entwurf'),
    });
    expect(dokZahlen()).toEqual({
      gefuehrt: 3,
      tot: 5,
      proStatus: { Entwurf: 2, Erfüllt: 1, Teilweise: 0, 'N.A.': 0 },
      nichtUebernommen: 2,
    });
    state.customDocs = [];
  });
});
