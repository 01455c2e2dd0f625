import { beforeEach, describe, expect, it } from 'vitest';
import { createInitialState, replaceState, state } from '../core/state';
import { DATA_REGISTER_BEISPIELE } from '../registers/index';
import { RISK_ZELLEN_STUFE, computeRiskStats, riskLevelFromWA, riskScale } from './skala';

beforeEach(() => replaceState(createInitialState()));

describe('riskScale', () => {
  it.each([
    ['niedrig', 1],
    ['mittel', 2],
    ['hoch', 3],
    ['Stufe 4', 3],
    ['Stufe 3', 2],
    ['Stufe 2', 1],
    ['Stufe 1', 1],
    ['2 (medium)', 2],
    ['0', 1],
    ['-3', 1],
    ['+2', 2],
    ['7', 3],
    ['n/a', 0],
    ['sehr  hoch', 3],
    ['Sehr\thoch', 3],
    ['HIGH', 3],
    ['groß', 3],
    ['gross', 3],
    ['kritisch', 3],
    ['moderat', 2],
    ['mittlere', 2],
    ['Medium', 2],
    ['gering', 1],
    ['selten', 1],
    ['klein', 1],
    ['low', 1],
    ['unklar', 0],
    ['   ', 0],
    ['', 0],
    [null, 0],
    [undefined, 0],
  ])('%j → %i', (text, wert) => {
    expect(riskScale(text)).toBe(wert);
  });
});

describe('bands and the fixed cell table', () => {
  it('products 1–2 low, 3–4 medium, 6–9 high; unrated when either side is 0', () => {
    const baender = [1, 2, 3].map((a) => [1, 2, 3].map((w) => riskLevelFromWA(w, a)));
    expect(baender).toEqual([
      ['niedrig', 'niedrig', 'mittel'],
      ['niedrig', 'mittel', 'hoch'],
      ['mittel', 'hoch', 'hoch'],
    ]);
    expect(riskLevelFromWA(0, 3)).toBeNull();
    expect(riskLevelFromWA(2, 0)).toBeNull();
  });

  it('the cell colours follow the fixed table, not the bands', () => {
    expect(RISK_ZELLEN_STUFE).toEqual([
      ['niedrig', 'mittel', 'hoch'],
      ['mittel', 'mittel', 'hoch'],
      ['hoch', 'hoch', 'hoch'],
    ]);
    // Where table and band differ (impact × likelihood): low × high and high × low are tagged high but
    // count as medium; low × medium and medium × low are tagged medium while the product 2 counts as low.
    const abweichend: string[] = [];
    for (let a = 1; a <= 3; a++)
      for (let w = 1; w <= 3; w++)
        if (RISK_ZELLEN_STUFE[a - 1]?.[w - 1] !== riskLevelFromWA(w, a)) abweichend.push(`${a}×${w}`);
    expect(abweichend).toEqual(['1×2', '1×3', '2×1', '3×1']);
  });
});

describe('computeRiskStats', () => {
  it('the example register: initial 16/20/4, residual 2/12/26', () => {
    const initial = computeRiskStats();
    expect([initial.hoch, initial.mittel, initial.niedrig, initial.unbewertet, initial.total]).toEqual([
      16, 20, 4, 0, 40,
    ]);
    const rest = computeRiskStats('rest');
    expect([rest.hoch, rest.mittel, rest.niedrig, rest.total]).toEqual([2, 12, 26, 40]);
    expect(rest.mode).toBe('rest');
    expect(initial.hasReg).toBe(true);
    const summe = initial.matrix.flat().reduce((a, b) => a + b, 0);
    expect(summe).toBe(40);
  });

  it('free text counts as unrated and stays; low impact × high likelihood counts medium in the high cell', () => {
    const reg = DATA_REGISTER_BEISPIELE.find((r) => r.nr === 9)!;
    const row = (id: string, ew: string, ausw: string, rest = ''): string[] => {
      const z = Array.from({ length: reg.spalten.length }, () => '');
      z[0] = id;
      z[4] = ew;
      z[5] = ausw;
      z[11] = rest;
      return z;
    };
    state.register['reg_9'] = [
      row('R-1', 'hoch', 'niedrig', 'niedrig'),
      row('R-2', 'n/a', 'hoch'),
      row('R-3', '1', '3', 'irgendwas'),
      Array.from({ length: reg.spalten.length }, () => ' '), // blank row: not counted
      'kaputt',
    ];
    const s = computeRiskStats();
    expect(s).toMatchObject({ total: 3, hoch: 0, mittel: 2, niedrig: 0, unbewertet: 1 });
    expect(s.matrix[0]?.[2]).toBe(1); // impact low, likelihood high
    expect(s.matrix[2]?.[0]).toBe(1); // impact high, likelihood low: 1 × 3 = 3 → medium
    const rest = computeRiskStats('rest');
    expect(rest).toMatchObject({ total: 3, mittel: 1, unbewertet: 2 });
    expect((state.register['reg_9'] as string[][])[2]?.[11]).toBe('irgendwas');
  });
});
