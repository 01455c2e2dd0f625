import { state } from '../core/state';
import { LESEMODUS } from '../core/lesemodus';
import {
  biaHours,
  biaNextManualId,
  biaProcessList,
  biaRestartOrder,
  biaRtoUeberMto,
  biaUsedIds,
  biaUnvollstaendig,
  ensureBia,
  type BiaProzess,
} from './modell';
import { biaAddProcess, biaCsvZeilen, biaImportFromR5, BIA_CSV_KOPF } from './aktionen';
import { biaFristen } from './fristen';
import { toast } from '../core/toast';

vi.mock('../core/toast', () => ({ toast: vi.fn() }));

// R5 row: ID, name, description, classification, justification, owner, MTO, dependent resources, …
const r5 = (id: string, name: string, einstufung = '', mta = '', dep = ''): string[] => [
  id,
  name,
  '',
  einstufung,
  '',
  'Owner ' + (id || name),
  mta,
  dep,
  '',
  '',
  '',
];

beforeEach(() => {
  state.bia = {};
  state.register = {};
  LESEMODUS.manual = false;
  vi.mocked(toast).mockClear();
});

describe('hours estimate', () => {
  it.each([
    ['30 min', 0.5],
    ['4 h', 4],
    ['1 Tag', 24],
    ['2 weeks', 336],
    ['tomorrow', Infinity],
    ['2 days', 48],
    ['1,5 Tage', 36],
    ['3 d', 72],
    ['3d', 72],
    ['4 Std', 4],
    ['4', 4],
    ['90 Minuten', 1.5],
    ['1 Woche', 168],
    ['', Infinity],
  ])('%s → %s hours', (text, hours) => {
    expect(biaHours(text)).toBe(hours);
  });
});

describe('process list', () => {
  it('lists R5 rows once per ID, keys a blank ID by its row, skips empty rows, then hand-added ones', () => {
    state.register['reg_5'] = [
      r5('P-1', 'Billing', 'zentral'),
      r5('P-1', 'Billing duplicate'),
      r5('', ''),
      r5('', 'No ID process'),
      r5('P-2', 'Support'),
    ];
    state.bia = { 'P-M01': { manuell: true, name: 'Manual one', verantwortlich: 'Ann' }, 'P-1': { rto: '4 h' } };
    const list = biaProcessList();
    expect(list.map((p) => [p.id, p.name, p.manuell])).toEqual([
      ['P-1', 'Billing', false],
      ['__row3', 'No ID process', false],
      ['P-2', 'Support', false],
      ['P-M01', 'Manual one', true],
    ]);
    expect(list[3]?.verantwortlich).toBe('Ann');
  });

  it('a hand-added record whose ID R5 uses is listed once, as the R5 process', () => {
    state.register['reg_5'] = [r5('P-M02', 'From the register')];
    state.bia = { 'P-M02': { manuell: true, name: 'Hand-added' } };
    expect(biaProcessList().map((p) => [p.id, p.manuell])).toEqual([['P-M02', false]]);
  });
});

describe('next hand-added ID', () => {
  it('takes the smallest free number and skips IDs that R5 uses', () => {
    expect(biaNextManualId(['P-M01', 'P-M03'])).toBe('P-M02');
    expect(biaNextManualId(Array.from({ length: 9 }, (_, i) => 'P-M0' + (i + 1)))).toBe('P-M10');
    state.register['reg_5'] = [r5('P-M02', 'Registered process')];
    state.bia = { 'P-M01': { manuell: true }, 'P-M03': { manuell: true } };
    expect(biaNextManualId(biaUsedIds())).toBe('P-M04');
  });

  it('biaAddProcess creates the record and lists it after the R5 processes', () => {
    state.register['reg_5'] = [r5('P-M01', 'Registered')];
    biaAddProcess();
    const list = biaProcessList();
    expect(list.map((p) => p.id)).toEqual(['P-M01', 'P-M02']);
    expect(state.bia['P-M02']).toMatchObject({ manuell: true, name: '' });
  });
});

describe('restart order', () => {
  const p = (id: string, einstufung: string, mta = ''): BiaProzess => ({
    id,
    name: id,
    einstufung,
    verantwortlich: '',
    mta,
    depText: '',
    manuell: false,
  });
  it('puts central first, then by RTO (else MTO) hours, infinity last, ties in list order', () => {
    const list = [p('A', '', '1 h'), p('B', 'zentral'), p('C', ''), p('D', 'zentral'), p('E', '', '1 h'), p('F', '')];
    const rto: Record<string, string> = { A: '', B: '3 d', C: '30 min', D: 'soon', E: '', F: '2 days' };
    const order = biaRestartOrder(list, (id) => ({ rto: rto[id] ?? '' }));
    expect(order.map((x) => x.id)).toEqual(['B', 'D', 'C', 'A', 'E', 'F']);
  });

  it('marks an RTO longer than the MTO, and only when both parse', () => {
    expect(biaRtoUeberMto('2 days', '8 h')).toBe(true);
    expect(biaRtoUeberMto('4 h', '1 Tag')).toBe(false);
    expect(biaRtoUeberMto('unknown', '4 h')).toBe(false);
  });
});

describe('records', () => {
  it('repairs damaged members and keeps what is valid', () => {
    state.bia = {
      A: 'not a record',
      B: { rto: 4, impact: 'hoch', ressourcen: 'x', prio: 2 },
      C: {
        impact: { finanz: 'hoch', recht: 7 },
        ressourcen: [null, 5, { reg: 99, id: 'X', name: 'Free' }, { reg: 3 }],
      },
    };
    expect(ensureBia('A')).toMatchObject({ rto: '', ressourcen: [], impact: { finanz: '' } });
    expect(ensureBia('B')).toMatchObject({ rto: '4', prio: '2', ressourcen: [], impact: { betrieb: '' } });
    const c = ensureBia('C');
    expect(c.impact).toEqual({ finanz: 'hoch', recht: '', reputation: '', betrieb: '' });
    expect(c.ressourcen).toEqual([
      { reg: null, id: 'X', name: 'Free' },
      { reg: 3, id: '', name: '' },
    ]);
  });

  it('treats __proto__ and constructor as ordinary process IDs', () => {
    state.register['reg_5'] = [r5('__proto__', 'Odd one'), r5('constructor', 'Odd two')];
    const list = biaProcessList();
    for (const p of list) ensureBia(p.id).rto = '1 h';
    expect(Object.getPrototypeOf(state.bia)).toBe(Object.prototype);
    expect(JSON.parse(JSON.stringify(state.bia))).toMatchObject({ constructor: { rto: '1 h' } });
    expect(Object.prototype.hasOwnProperty.call(state.bia, '__proto__')).toBe(true);
    expect(({} as Record<string, unknown>)['rto']).toBeUndefined();
  });

  it('a row is incomplete without RTO/RPO or without any resource or dependency text', () => {
    const proc = (dep: string): BiaProzess => ({
      id: 'X',
      name: '',
      einstufung: '',
      verantwortlich: '',
      mta: '',
      depText: dep,
      manuell: false,
    });
    const rec = ensureBia('X');
    expect(biaUnvollstaendig(proc('ERP'), rec)).toBe(true);
    rec.rto = '4 h';
    rec.rpo = '1 h';
    expect(biaUnvollstaendig(proc('ERP'), rec)).toBe(false);
    expect(biaUnvollstaendig(proc(''), rec)).toBe(true);
  });
});

describe('adopting the R5 dependency text', () => {
  it('adopts each part once and says so', () => {
    state.register['reg_5'] = [r5('P-1', 'Billing', '', '', 'ERP; Mail, , Backup')];
    biaImportFromR5('P-1');
    expect(ensureBia('P-1').ressourcen).toEqual([
      { reg: null, id: '', name: 'ERP' },
      { reg: null, id: '', name: 'Mail' },
      { reg: null, id: '', name: 'Backup' },
    ]);
    biaImportFromR5('P-1');
    expect(ensureBia('P-1').ressourcen).toHaveLength(3);
    expect(vi.mocked(toast).mock.calls.map((c) => c[0])).toEqual(['3 resource(s) adopted from R5', 'Already adopted']);
  });

  it('changes nothing in read mode', () => {
    state.register['reg_5'] = [r5('P-1', 'Billing', '', '', 'ERP')];
    LESEMODUS.manual = true;
    biaImportFromR5('P-1');
    biaAddProcess();
    expect(state.bia).toEqual({});
  });
});

describe('CSV rows and review deadlines', () => {
  it('writes one line per process with resources joined and the hand-added responsible', () => {
    state.register['reg_5'] = [r5('P-1', 'Billing', 'zentral', '4 h')];
    state.bia = {
      'P-1': {
        rto: '2 h',
        impact: { finanz: 'hoch' },
        ressourcen: [
          { reg: 3, id: 'AST-1', name: 'ERP server' },
          { reg: null, id: '', name: 'Mail' },
        ],
        review: '01.03.2027',
      },
      'P-M01': { manuell: true, name: 'Payroll', verantwortlich: 'HR lead' },
    };
    const rows = biaCsvZeilen();
    expect(BIA_CSV_KOPF).toHaveLength(14);
    expect(rows[0]).toEqual([
      'P-1',
      'Billing',
      'zentral',
      '4 h',
      '2 h',
      '',
      'hoch',
      '',
      '',
      '',
      'R3 AST-1 ERP server | Mail',
      '',
      'Owner P-1',
      '01.03.2027',
    ]);
    expect(rows[1]?.[1]).toBe('Payroll');
    expect(rows[1]?.[12]).toBe('HR lead');
  });

  it('lists a review date that parses, under the BIA source token', () => {
    state.register['reg_5'] = [r5('P-1', 'Billing'), r5('P-2', 'Support')];
    state.bia = { 'P-1': { review: '15.01.2027' }, 'P-2': { review: 'next spring' } };
    const items = biaFristen();
    expect(items).toHaveLength(1);
    expect(items[0]).toMatchObject({ regNr: 'BIA', key: 'P-1', eintrag: 'P-1 Billing', bezeichnung: 'Billing' });
    expect(items[0]?.zuruecksetzen).toBeUndefined();
  });
});
