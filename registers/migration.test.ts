import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createInitialState, replaceState, state } from '../core/state';
import { migrateDataset, migrateScrmOwnerRow } from './migration';
import { BEISPIEL_BEZUGSTAG, registerByNr } from './katalog';
import { getRegRows, regRowLabel, regRowsByEinstufung, ensureRegMeta, regMetaStatusPeek } from './zeilen';
import { normName, tokens, safeFileName } from './namen';

const examples = (nr: number): readonly (readonly string[])[] => registerByNr(nr)?.beispiele ?? [];

beforeEach(() => {
  replaceState(createInitialState());
  localStorage.clear();
});

describe('migrateDataset', () => {
  it('turns an old 11-cell R6 row into the 13-cell layout, and a second run changes nothing', () => {
    const alt = [
      'RES-1',
      'Mail',
      'Mail service',
      'why',
      '4 h',
      'P-01',
      'Kai',
      'min',
      'CEO',
      '2026-01-01',
      '2027-01-01',
    ];
    state.register['reg_6'] = [[...alt]];
    migrateDataset();
    const expected = ['RES-1', 'Mail', 'wichtig', 'Mail service', 'why', '4 h', 'P-01', '', 'Kai', 'min', 'CEO'];
    expect(state.register['reg_6']).toEqual([[...expected, '2026-01-01', '2027-01-01']]);
    expect(state.settings['datasetVersion']).toBe(3);
    state.settings['datasetVersion'] = 2;
    migrateDataset();
    expect(state.register['reg_6']).toEqual([[...expected, '2026-01-01', '2027-01-01']]);
  });

  it('moves old R8 rows into R6 as "kritisch", skips blank rows and empties R8', () => {
    state.register['reg_8'] = [
      ['KR-1', 'Core DB', 'db', 'crit', 'customer data', 'Lea', 'CEO', '2026-02-01', '2027-02-01'],
      ['', ' ', '', '', '', '', '', '', ''],
    ];
    migrateDataset();
    expect(state.register['reg_8']).toEqual([]);
    expect(state.register['reg_6']).toEqual([
      [
        'KR-1',
        'Core DB',
        'kritisch',
        'db',
        'crit',
        '',
        '',
        'customer data',
        'Lea',
        '',
        'CEO',
        '2026-02-01',
        '2027-02-01',
      ],
    ]);
    const r6 = registerByNr(6);
    expect(regRowsByEinstufung(r6, ' KRITISCH ').map((r) => r[0])).toEqual(['KR-1']);
  });

  it('keeps the user rows of a short risk list and appends the missing examples by risk ID', () => {
    vi.useFakeTimers();
    document.body.innerHTML = '<div id="toast"></div>';
    const eigene = ['R-001', 'My own asset', 'My threat'];
    const neu = ['R-900', 'User risk', 'Flood'];
    state.register['reg_9'] = [[...eigene], [...neu]];
    const count = migrateDataset();
    const rows = state.register['reg_9'] as string[][];
    expect(count).toBe(examples(9).length);
    expect(rows[0]).toEqual(eigene);
    expect(rows[1]).toEqual(neu);
    expect(rows.filter((r) => r[0] === 'R-001')).toHaveLength(1);
    expect(rows).toHaveLength(examples(9).length + 1);
    expect(rows.slice(2).map((r) => r[0])).toEqual(
      examples(9)
        .slice(1)
        .map((r) => r[0]),
    );
    expect(document.getElementById('toast')?.textContent).toBe('');
    vi.advanceTimersByTime(400);
    expect(document.getElementById('toast')?.textContent).toBe(
      `Risk catalogue updated to ${examples(9).length} examples`,
    );
    vi.useRealTimers();
  });

  it('leaves a long risk list, a missing list and an already migrated state alone', () => {
    const long = Array.from({ length: 45 }, (_, i) => ['X-' + i]);
    state.register['reg_10'] = long.map((r) => [...r]);
    expect(migrateDataset()).toBe(0);
    expect(state.register['reg_10']).toEqual(long);
    expect(state.register['reg_9']).toBeUndefined();
    state.register['reg_9'] = [['R-001']];
    expect(migrateDataset()).toBe(0);
    expect(state.register['reg_9']).toEqual([['R-001']]);
  });
});

describe('migrateScrmOwnerRow', () => {
  it.each([
    ['appends the SCRM row to a stored list without one', [['CEO']], 2],
    ['leaves a list that has one (any case)', [['Scrm lead']], 1],
  ])('%s', (_name, rows, len) => {
    state.register['reg_2'] = rows.map((r) => [...r]);
    migrateScrmOwnerRow();
    migrateScrmOwnerRow();
    const stored = state.register['reg_2'] as string[][];
    expect(stored).toHaveLength(len);
    expect(stored.filter((r) => /scrm/i.test(r[0] ?? ''))).toHaveLength(1);
  });

  it('does nothing without a stored R2', () => {
    migrateScrmOwnerRow();
    expect(state.register['reg_2']).toBeUndefined();
  });
});

describe('row store', () => {
  it('seeds an untouched register with an independent copy of its examples', () => {
    // On the reference day of the examples the copy equals the shipped rows (other days: beispiel-daten.test.ts).
    vi.useFakeTimers();
    vi.setSystemTime(new Date(`${BEISPIEL_BEZUGSTAG}T12:00:00`));
    const r4 = registerByNr(4);
    const rows = getRegRows(r4);
    vi.useRealTimers();
    expect(rows).toEqual(examples(4).map((r) => [...r]));
    rows[0]![0] = 'changed';
    expect(examples(4)[0]![0]).not.toBe('changed');
    expect(getRegRows(r4)).toBe(rows);
  });

  it.each([
    [3, ['AST-1', 'Portal', 'Server'], 'Portal'],
    [3, ['AST-1', ' ', ''], 'AST-1'],
    [3, ['', '', ''], ''],
    [23, ['Fire brigade', 'x'], 'Fire brigade'],
  ])('regRowLabel R%i %j → %j', (nr, row, label) => {
    expect(regRowLabel(registerByNr(nr), row)).toBe(label);
  });

  it('repairs an invalid register status to "Entwurf"', () => {
    state.regMeta = { '3': { status: 'Quatsch' } };
    expect(regMetaStatusPeek(3)).toBe('Entwurf');
    expect(ensureRegMeta(3).status).toBe('Entwurf');
    expect(ensureRegMeta('').status).toBe('Entwurf');
  });
});

describe('names', () => {
  it.each([
    ['Risikoregister (Risikoidentifikation & -analyse)', 'risikoregister risikoidentifikation analyse'],
    ['  Über  Größe ', 'ueber groesse'],
    ['', ''],
  ])('normName(%j) → %j', (s, n) => {
    expect(normName(s)).toBe(n);
  });

  it('drops short words and stop words from tokens', () => {
    expect(tokens('Richtlinie zur Nutzung der IT von KI-Systemen')).toEqual(['nutzung', 'systemen']);
  });

  it.each([
    ['IT system inventory', 'it_system_inventory'],
    ['***', 'register'],
    ['x'.repeat(80), 'x'.repeat(50)],
  ])('safeFileName(%j) → %j', (s, f) => {
    expect(safeFileName(s)).toBe(f);
  });
});
