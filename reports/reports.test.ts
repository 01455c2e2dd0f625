import { state } from '../core/state';
import { reqKatalog, euNis2RefLabel, sortRequirementsByNis2 } from '../requirements';
import { computeReportStats } from './statistik';
import { kuerzeAnWortgrenze, nachweisZelle, nwHasNachweis, soaShortText } from './kurztexte';
import { repRegisterBlock } from './register-block';
import { bareDomain, csirtZeigen, landDaten, notfallReihenfolge, regimeName } from './notfallplan';
import { REPORT_TARGET, mitZiel } from './ziel';
import { repHeadHTML, repMetaBoxHTML, repScopeText } from './rahmen';
import { ensureKunde } from '../masterdata';

const ids = (): string[] => reqKatalog().map((r) => r.id);
const setze = (id: string, rec: Record<string, unknown>): void => {
  state.assessments[id] = { status: 'Offen', kommentar: '', evidenz: '', evAttach: [], evLinks: [], ...rec };
};

beforeEach(() => {
  state.assessments = {};
  state.register = {};
  state.bia = {};
  Reflect.deleteProperty(state.settings, 'kunde');
});

describe('requirement statistics', () => {
  it('an empty database: everything open, 0 %', () => {
    const st = computeReportStats();
    expect(st).toMatchObject({ total: 161, done: 0, compl: 0, bearbeitet: 0, verbOrder: ['Pflicht'] });
    expect(st.stCount['Offen']).toBe(161);
    expect(Object.keys(st.stCount)).toHaveLength(6);
  });

  it('counts done, processed, and pairs per obligation and tier', () => {
    const [a, b, c] = ids();
    setze(a as string, { status: 'Erfüllt' });
    setze(b as string, { status: 'N.A.' });
    setze(c as string, { status: 'Teilweise' });
    const st = computeReportStats();
    expect([st.done, st.bearbeitet, st.compl]).toEqual([2, 3, 1]);
    expect(st.verb['Pflicht']).toEqual({ total: 161, done: 2 });
    expect(st.tierOrder.length).toBeGreaterThan(0);
    expect(st.tierOrder.reduce((n, t) => n + (st.tier[t]?.total ?? 0), 0)).toBe(161);
  });
});

describe('short texts and the evidence cell', () => {
  it('a 200-character text ends at a word boundary within 177 characters, with "…"', () => {
    const words = Array.from({ length: 40 }, (_, i) => 'word' + i).join('  ');
    const cut = soaShortText({ control: words });
    expect(cut.endsWith('…')).toBe(true);
    expect(cut.length).toBeLessThanOrEqual(178);
    expect(cut).not.toContain('  ');
    expect(words.replace(/\s+/g, ' ').startsWith(cut.slice(0, -1) + ' ')).toBe(true);
    expect(kuerzeAnWortgrenze('short text', 150, 147)).toBe('short text');
  });

  it.each([
    [{ evidenz: '', evAttach: ['a', 'b'], evLinks: [] }, '2 image(s)', true],
    [{ evidenz: ' ', evAttach: [], evLinks: [{ url: 'https://x' }] }, '1 link(s)', true],
    [{ evidenz: 'x'.repeat(130), evAttach: [], evLinks: [] }, 'Evidence: ' + 'x'.repeat(117) + '…', true],
    [{ evidenz: '   ', evAttach: [], evLinks: [] }, '—', false],
  ])('evidence %#', (a, text, documented) => {
    expect(nachweisZelle({ dokumente: [] }, a).text.replace(/<[^>]+>/g, '')).toBe(text);
    expect(nwHasNachweis(a)).toBe(documented);
  });
});

describe('register blocks', () => {
  it('a R6 row classified "Kritisch" prints in the R8 block, not in the R6 block', () => {
    const row = (id: string, klasse: string): string[] => [
      id,
      'Name ' + id,
      klasse,
      '',
      '',
      '',
      '',
      '',
      '',
      '',
      '',
      '',
      '',
    ];
    state.register['reg_6'] = [row('RES-1', 'wichtig'), row('RES-2', 'Kritisch'), Array(13).fill('')];
    const r6 = repRegisterBlock(6).text;
    const r8 = repRegisterBlock(8).text;
    expect(r6).toContain('RES-1');
    expect(r6).not.toContain('RES-2');
    expect(r8).toContain('RES-2');
    expect(r8).toContain('R8 · ');
    expect(r8).toContain('Classification: critical');
  });

  it('a missing register and an empty one say so', () => {
    expect(repRegisterBlock(99).text).toContain('Register R99 not available.');
    state.register['reg_26'] = [];
    expect(repRegisterBlock(26).text).toContain('No entries have been recorded in register R26');
  });
});

describe('frame', () => {
  it('an empty master record: no details, "(entire organisation)", organisation row and date only', () => {
    const head = repHeadHTML('T').text;
    expect(head).toContain('No organisation details on file');
    expect(head).toContain('(entire organisation)');
    const box = repMetaBoxHTML(new Date(2026, 11, 15)).text;
    expect(box.match(/rep-meta-l/g)).toHaveLength(2);
    expect(box).toContain('2026-12-15');
  });

  it('a scope of blanks falls back to the organisation name', () => {
    Object.assign(ensureKunde(), { organisation: 'Acme <b>', geltungsbereich: '   ' });
    expect(repScopeText()).toBe('Acme <b> (entire organisation)');
    expect(repHeadHTML('T').text).toContain('Acme &lt;b&gt;');
  });

  it('the target is restored after a builder throws', () => {
    expect(() =>
      mitZiel('web', () => {
        throw new Error('broken');
      }),
    ).toThrow('broken');
    expect(REPORT_TARGET.value).toBe('print');
  });
});

describe('emergency plan rules', () => {
  it.each([
    ['https://www.ccb.belgium.be/', 'ccb.belgium.be'],
    ['HTTP://WWW.Example.org/path/', 'Example.org/path'],
    ['example.org', 'example.org'],
  ])('bare domain of %s', (url, bare) => {
    expect(bareDomain(url)).toBe(bare);
  });

  it('names the regime and shows a CSIRT only with a domain of its own', () => {
    expect(regimeName('NIS 2')).toBe('NIS2');
    expect(regimeName('BSIG')).toBe('NIS2 / BSIG');
    const base = landDaten({ nis2_behoerde: { meldeportal: 'https://notif.safeonweb.be' } });
    expect(csirtZeigen({ ...base, csirtWeb: 'https://www.notif.safeonweb.be/' })).toBe(false);
    expect(csirtZeigen({ ...base, csirtWeb: 'https://cert.be' })).toBe(true);
    expect(csirtZeigen(base)).toBe(false);
    expect(landDaten({}).gesetz).toBe('BSIG');
  });

  it('restart order: central first, then by hours; unparseable ones keep their order at the end', () => {
    state.register['reg_5'] = [
      ['P-1', 'A', '', '', '', '', 'soon'],
      ['P-2', 'B', '', 'zentral', '', '', '3 d'],
      ['P-3', 'C', '', '', '', '', 'unknown'],
      ['P-4', 'D', '', '', '', '', '1 h'],
    ];
    expect(notfallReihenfolge().map((x) => x.p.id)).toEqual(['P-2', 'P-4', 'P-1', 'P-3']);
  });
});

describe('regulation order', () => {
  it('labels a point with its letter and section', () => {
    const req = reqKatalog().find((r) => r.id === 'IR2024-2690-3.2.1');
    expect(req && euNis2RefLabel(req)).toBe('Art. 21(2), point b · Section 3, point 2.1');
  });

  it('orders point numbers numerically and keeps every requirement', () => {
    const sorted = sortRequirementsByNis2().map((r) => r.id);
    expect(sorted).toHaveLength(161);
    const i9 = sorted.indexOf('IR2024-2690-6.10.1');
    const i2 = sorted.indexOf('IR2024-2690-6.2.1');
    expect(i2).toBeLessThan(i9);
  });
});
