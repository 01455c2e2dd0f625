import { beforeEach, describe, expect, it } from 'vitest';
import { createInitialState, replaceState, state } from '../core/state';
import { LESEMODUS } from '../core/lesemodus';
import { resetUndoStacks, undo } from '../core/undo';
import { registerByNr } from '../registers/index';
import { riskEnsureIds, riskEnsureR10Row, riskRowIndexById, riskSetCell, riskUnified } from './modell';

const r9 = registerByNr(9)!;
const r10 = registerByNr(10)!;

/** An R9 row: ID, asset, threat, …, likelihood (4), impact (5), measures (9), status (10), residual (11). */
function r9Zeile(felder: Partial<Record<number, string>>): string[] {
  const z = Array.from({ length: r9.spalten.length }, () => '');
  for (const [i, v] of Object.entries(felder)) z[Number(i)] = v ?? '';
  return z;
}
const rows9 = (): string[][] => state.register['reg_9'] as string[][];
const rows10 = (): string[][] => state.register['reg_10'] as string[][];

beforeEach(() => {
  replaceState(createInitialState());
  resetUndoStacks();
  LESEMODUS.manual = false;
  state.register['reg_10'] = [];
});

describe('riskEnsureIds', () => {
  beforeEach(() => {
    state.register['reg_9'] = [
      r9Zeile({ 0: 'R-007', 2: 'a' }),
      r9Zeile({ 2: 'no id yet' }),
      r9Zeile({ 0: 'r12', 2: 'b' }),
      r9Zeile({}), // empty row: no ID
      r9Zeile({ 0: 'R-0040', 2: 'c' }),
      r9Zeile({ 1: 'asset only' }),
    ];
  });

  it('blank IDs of non-empty rows follow the highest number; existing IDs stay', () => {
    expect(riskEnsureIds()).toBe(2);
    expect(rows9().map((r) => r[0])).toEqual(['R-007', 'R-041', 'r12', '', 'R-0040', 'R-042']);
    expect(riskEnsureIds()).toBe(0);
  });

  it('fills nothing in read mode', () => {
    LESEMODUS.manual = true;
    expect(riskEnsureIds()).toBe(0);
    expect(rows9()[1]?.[0]).toBe('');
  });
});

describe('row lookup and unified records', () => {
  it('finds a row by trimmed ID, else by normalised designation; odd IDs are plain IDs', () => {
    const rows = [
      r9Zeile({ 0: ' R-1 ', 2: 'Ransomware Angriff' }),
      r9Zeile({ 0: '__proto__', 2: 'x' }),
      r9Zeile({ 0: 'constructor' }),
    ];
    expect(riskRowIndexById(r9, rows, 'R-1')).toBe(0);
    expect(riskRowIndexById(r9, rows, 'ransomware  angriff')).toBe(0);
    expect(riskRowIndexById(r9, rows, '__proto__')).toBe(1);
    expect(riskRowIndexById(r9, rows, 'constructor')).toBe(2);
    expect(riskRowIndexById(r9, rows, 'toString')).toBe(-1);
    expect(riskRowIndexById(r9, rows, '  ')).toBe(-1);
  });

  it('of two rows with the same ID the first wins; the R10 row and level are joined', () => {
    state.register['reg_9'] = [
      r9Zeile({ 0: 'R-1', 2: 'first', 4: 'mittel', 5: 'hoch' }),
      r9Zeile({ 0: 'R-1', 2: 'second', 4: 'niedrig', 5: 'niedrig' }),
      r9Zeile({ 0: 'R-2', 1: 'asset', 4: 'n/a', 5: 'hoch' }),
    ];
    state.register['reg_10'] = [['R-2', 'desc', 'measure 10', 'Jana Albers', '2027-01-31', 'erledigt', '', 'niedrig']];
    const recs = riskUnified();
    expect(recs.map((r) => [r.id, r.bezeichnung, r.stufe, r.r10RowIdx])).toEqual([
      ['R-1', 'first', 'hoch', null],
      ['R-2', 'asset', 'unbewertet', 0],
    ]);
    expect(recs[1]).toMatchObject({ massnahme10: 'measure 10', status10: 'erledigt', restrisiko10: 'niedrig' });
    expect(recs[0]).toMatchObject({ docs: [], regs: [] });
  });
});

describe('writing back', () => {
  beforeEach(() => {
    state.register['reg_9'] = [
      r9Zeile({
        0: 'R-050',
        2: 'Supplier outage',
        4: 'mittel',
        5: 'hoch',
        9: 'second supplier',
        10: 'offen',
        11: 'mittel',
      }),
    ];
  });

  it('status on a risk without R10 row creates the row from R9, writes it, logs once and undoes in one step', () => {
    expect(riskSetCell(10, 'R-050', 'status', 'in Umsetzung')).toBe(true);
    const row = rows10()[0]!;
    expect(row).toHaveLength(r10.spalten.length);
    expect([row[0], row[1], row[2], row[5], row[7]]).toEqual([
      'R-050',
      'Supplier outage',
      'second supplier',
      'in Umsetzung',
      'mittel',
    ]);
    expect(state.auditLog.map((e) => [e.area, e.action, e.detail])).toEqual([
      ['Risiko-Cockpit R-050', 'Feld geändert', 'status: „“ → „in Umsetzung“'],
    ]);
    expect(riskEnsureR10Row('R-050')).toBe(0);
    undo();
    expect(rows10()).toEqual([]);
  });

  it('an unchanged value writes no entry; a missing row or role writes nothing; read mode refuses', () => {
    expect(riskSetCell(9, 'R-050', 'ew', 'mittel')).toBe(true);
    expect(riskSetCell(9, 'R-404', 'ew', 'hoch')).toBe(false);
    expect(riskSetCell(9, 'R-050', 'termin', 'x')).toBe(false);
    expect(state.auditLog).toEqual([]);
    LESEMODUS.manual = true;
    expect(riskSetCell(9, 'R-050', 'ew', 'hoch')).toBe(false);
    expect(riskSetCell(10, 'R-050', 'status', 'erledigt')).toBe(false);
    expect(rows9()[0]?.[4]).toBe('mittel');
    expect(rows10()).toEqual([]);
  });
});
