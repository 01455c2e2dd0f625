import { state } from '../core/state';
import { LESEMODUS } from '../core/lesemodus';
import { reqKatalog } from './bewertung';
import { setReqVerweise } from './verweise';
import {
  gapSatz,
  reqSuggestApply,
  reqSuggestBelege,
  reqSuggestCompute,
  reqSuggestGapInfo,
  reqSuggestStatus,
  suggestAuditListe,
  type Beleg,
} from './vorschlag';
import type { Anforderung } from './katalog';

const req = (id: string, dokumente: string[] = []): Anforderung =>
  ({ id, dokumente, control: '', kapitel: 1, verbindlichkeit: 'Pflicht' }) as unknown as Anforderung;
const b = (status: string, kind: 'doc' | 'reg' = 'doc'): Beleg => ({ label: status, status, kind });

// A small world of three documents and folder statuses, handed in as the features would.
const docStatus: Record<string, string> = {};
const regStatus: Record<string, string> = {};
beforeEach(() => {
  state.assessments = {};
  state.auditLog = [];
  LESEMODUS.manual = false;
  for (const k of Object.keys(docStatus)) delete docStatus[k];
  for (const k of Object.keys(regStatus)) delete regStatus[k];
  setReqVerweise({
    resolveReqDoc: (name) => (['A', 'B', 'C'].includes(name) ? name + '.md' : null),
    docByFile: (file) => ({ file, title: 'Doc ' + file }),
    docMetaStatusPeek: (file) => docStatus[file] ?? 'Entwurf',
    regMetaStatusPeek: (nr) => regStatus[String(nr)] ?? 'Entwurf',
    docIsGefuehrt: (file) => file === 'C.md',
    registerByNr: (nr) => ({ nr: Number(nr), name: 'Register ' + nr, nameDe: '' }),
  });
});

describe('proposal rules', () => {
  it.each([
    [[b('Erfüllt'), b('Erfüllt'), b('N.A.', 'reg')], 'Erfüllt'],
    [[b('Erfüllt'), b('Teilweise'), b('N.A.', 'reg')], 'Teilweise'],
    [[b('N.A.'), b('N.A.'), b('N.A.', 'reg')], 'N.A.'],
    [[b('Erfüllt'), b('Entwurf')], null],
    [[], null],
  ])('%j → %s', (belege, expected) => {
    expect(reqSuggestStatus(req('X'), belege)).toBe(expected);
  });

  it('reads R8 as R6, leaves R1 out and skips documents that do not resolve', () => {
    const first = reqKatalog()[0] as Anforderung;
    const belege = reqSuggestBelege({ ...first, dokumente: ['A', 'unknown', 'A'] });
    expect(belege.filter((x) => x.kind === 'doc').map((x) => x.file)).toEqual(['A.md']);
    expect(belege.some((x) => x.label.startsWith('R1 ') || x.label.startsWith('R8 '))).toBe(false);
  });
});

describe('rows, conflicts and the hint', () => {
  it('lists only differing proposals; a manual decision and an unknown token are conflicts', () => {
    const katalog = [req('R-A', ['A']), req('R-B', ['A']), req('R-C', ['A']), req('R-D', ['A']), req('R-E', ['B'])];
    docStatus['A.md'] = 'Erfüllt';
    state.assessments['R-B'] = { status: 'In Arbeit' };
    state.assessments['R-C'] = { status: 'Erfüllt' };
    state.assessments['R-D'] = { status: 'Custom token' };
    const rows = reqSuggestCompute(katalog);
    expect(rows.map((r) => [r.id, r.current, r.proposed, r.conflict])).toEqual([
      ['R-A', 'Offen', 'Erfüllt', false],
      ['R-B', 'In Arbeit', 'Erfüllt', true],
      ['R-D', 'Custom token', 'Erfüllt', true],
    ]);
    expect(state.assessments['R-E']).toBeUndefined(); // computing creates no record
  });

  it('counts requirements held back by untracked draft documents', () => {
    const katalog = [req('1', ['A', 'B']), req('2', ['A']), req('3', ['C'])];
    expect(reqSuggestGapInfo(katalog)).toEqual({ n: 2, m: 2 });
    expect(gapSatz({ n: 1, m: 1 })).toMatch(/^1 requirement has no suggestion because 1 linked document /);
    expect(gapSatz({ n: 1, m: 3 })).toContain('3 linked documents');
    expect(gapSatz({ n: 4, m: 1 })).toMatch(/^4 requirements .* 1 linked document is/);
    expect(gapSatz({ n: 4, m: 3 })).toMatch(
      /^4 requirements .* 3 linked documents are .* its status can then be set\.$/,
    );
  });
});

describe('applying', () => {
  it('computes again at apply time: a document set back to draft meanwhile changes nothing', () => {
    const katalog = [req('R-A', ['A'])];
    docStatus['A.md'] = 'Erfüllt';
    expect(reqSuggestCompute(katalog)).toHaveLength(1);
    docStatus['A.md'] = 'Entwurf';
    expect(reqSuggestApply(['R-A'], katalog)).toBe(0);
    expect(state.assessments['R-A']).toBeUndefined();
    expect(state.auditLog).toHaveLength(0);
  });

  it('one audit entry for 40 requirements, its id list cut at 217 characters', () => {
    const katalog = Array.from({ length: 40 }, (_, i) => req('TEST-REQ-' + String(i).padStart(2, '0'), ['A']));
    docStatus['A.md'] = 'N.A.';
    expect(
      reqSuggestApply(
        katalog.map((r) => r.id),
        katalog,
      ),
    ).toBe(40);
    expect(state.auditLog).toHaveLength(1);
    const detail = String((state.auditLog[0] as { detail?: string }).detail);
    expect(detail.startsWith('40 requirement(s) updated: TEST-REQ-00, ')).toBe(true);
    const liste = suggestAuditListe(katalog.map((r) => r.id));
    expect(liste).toHaveLength(218);
    expect(liste.endsWith('…')).toBe(true);
    expect(katalog.every((r) => (state.assessments[r.id] as { status: string }).status === 'N.A.')).toBe(true);
  });

  it('read mode applies nothing', () => {
    docStatus['A.md'] = 'Erfüllt';
    LESEMODUS.manual = true;
    expect(reqSuggestApply(['R-A'], [req('R-A', ['A'])])).toBe(0);
    expect(state.assessments['R-A']).toBeUndefined();
  });
});
