import { beforeEach, describe, expect, it } from 'vitest';
import { createInitialState, replaceState, state } from '../core/state';
import { regSuche } from './suche';

beforeEach(() => {
  replaceState(createInitialState());
  for (let nr = 1; nr <= 32; nr++) state.register['reg_' + nr] = [];
  state.register['reg_3'] = [
    ['AST-1', 'Mail relay', 'Server'],
    ['', '', 'Client', 'relay room'],
  ];
});

describe('global search group "Register"', () => {
  it.each([
    ['relay', ['R3 · AST-1', 'R3 · Client'], ['3:0', '3:1']],
    ['inventory', ['R3 · IT system inventory'], ['3']],
    ['r27', ['R27 · Supplier/service provider register (with SLA/audit)'], ['27']],
    ['zzz-none', [], []],
  ])('%j', (q, labels, refs) => {
    const hits = regSuche(q, 9);
    expect(hits.map((h) => h.label)).toEqual(labels);
    expect(hits.map((h) => h.ref)).toEqual(refs);
  });

  it('stops at the limit', () => {
    state.register['reg_4'] = Array.from({ length: 20 }, (_, i) => ['Lic-' + i, 'same text']);
    expect(regSuche('same text', 9)).toHaveLength(9);
  });

  it('sees a changed cell at once and names the column a hit lies in', () => {
    expect(regSuche('relay', 9).map((h) => h.ref)).toEqual(['3:0', '3:1']);
    (state.register['reg_3'] as string[][])[0]![1] = 'Mail gateway';
    expect(regSuche('relay', 9).map((h) => h.ref)).toEqual(['3:1']);
    const [hit] = regSuche('gateway', 9);
    expect(hit?.ref).toBe('3:0');
    expect(hit?.sub).toMatch(/: Mail gateway$/);
  });
});
