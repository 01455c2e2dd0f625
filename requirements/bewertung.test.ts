import { beforeEach, describe, expect, it } from 'vitest';
import { state } from '../core/state';
import { cycleStatus, getAssess, pct, statusComplete, statusFarbe } from './bewertung';
import { DATA_ANFORDERUNGEN, STATUS_OPTIONS } from './katalog';

beforeEach(() => {
  state.assessments = {};
});

describe('getAssess', () => {
  it('creates the default record for a catalogue id on first read', () => {
    const id = 'IR2024-2690-3.2.1';
    expect(state.assessments[id]).toBeUndefined();
    const rec = getAssess(id);
    expect(rec).toEqual({ status: 'Offen', kommentar: '', evidenz: '', evAttach: [], evLinks: [] });
    expect(state.assessments[id]).toBe(rec);
    expect(getAssess(id)).toBe(rec);
  });

  it('never stores a record for an id outside the loaded catalogue', () => {
    for (const id of ['VdS-4.1.1', 'NIST:GV.OC-01', '__proto__', 'IR2024-2690-99.1']) {
      const rec = getAssess(id);
      expect(rec.status).toBe('Offen');
      rec.status = 'Erfüllt'; // a detached copy: nothing reaches the document
      expect(Object.prototype.hasOwnProperty.call(state.assessments, id)).toBe(false);
    }
  });

  it('leaves a stored record of another edition untouched', () => {
    const fremd = { status: 'Erfüllt', kommentar: 'x' };
    state.assessments['VdS-4.1.1'] = fremd;
    expect(getAssess('VdS-4.1.1').status).toBe('Erfüllt');
    expect(state.assessments['VdS-4.1.1']).toEqual({ status: 'Erfüllt', kommentar: 'x' });
  });

  it('completes records of older files in place and keeps their values', () => {
    const id = 'IR2024-2690-1.1.1';
    state.assessments[id] = { status: 'Teilweise', kommentar: 'alt', evidenz: 'Beleg' };
    const rec = getAssess(id);
    expect(rec).toEqual({ status: 'Teilweise', kommentar: 'alt', evidenz: 'Beleg', evAttach: [], evLinks: [] });
    expect(state.assessments[id]).toBe(rec);
  });

  it('keeps an unknown stored status as it is', () => {
    const id = 'IR2024-2690-1.1.1';
    state.assessments[id] = { status: 'Erledigt', kommentar: '', evidenz: '' };
    expect(getAssess(id).status).toBe('Erledigt');
    expect(statusFarbe('Erledigt')).toBe('');
  });

  it('gives every catalogue id a record after one pass', () => {
    for (const r of DATA_ANFORDERUNGEN) getAssess(r.id);
    expect(Object.keys(state.assessments)).toHaveLength(161);
  });
});

describe('statusComplete', () => {
  it.each([
    ['Erfüllt', true],
    ['N.A.', true],
    ['Offen', false],
    ['In Arbeit', false],
    ['Teilweise', false],
    ['Nicht erfüllt', false],
    ['erfüllt', false],
    ['Fulfilled', false],
    ['', false],
    [undefined, false],
  ])('%s → %s', (status, complete) => {
    expect(statusComplete(status)).toBe(complete);
  });
});

describe('cycleStatus', () => {
  it('walks the six tokens in order and wraps from N.A. to Offen', () => {
    let s: string = 'Offen';
    const seen: string[] = [];
    for (let i = 0; i < STATUS_OPTIONS.length; i += 1) {
      s = cycleStatus(s);
      seen.push(s);
    }
    expect(seen).toEqual(['In Arbeit', 'Erfüllt', 'Teilweise', 'Nicht erfüllt', 'N.A.', 'Offen']);
  });

  it.each([['Erledigt'], [''], [undefined], [null], [42]])('an unknown value %s counts as Offen', (v) => {
    expect(cycleStatus(v)).toBe('In Arbeit');
  });
});

describe('pct', () => {
  it.each([
    [1, 3, 33],
    [2, 3, 67],
    [5, 0, 0],
    [0, 0, 0],
    [5, 10, 50],
    [1, 8, 13], // 12.5 → 13
    [29, 200, 15], // 14.5 → 15 (14.499… when divided first)
    [57, 200, 29], // 28.5 → 29
    [1, 200, 1], // 0.5 → 1
    [161, 161, 100],
  ])('pct(%i, %i) = %i', (part, total, expected) => {
    expect(pct(part, total)).toBe(expected);
  });
});
