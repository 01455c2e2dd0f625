import { beforeEach, describe, expect, it } from 'vitest';
import { createInitialState, replaceState, state } from '../core/state';
import { setMarkup } from '../core/dom';
import { html } from '../core/html';
import { LESEMODUS } from '../core/lesemodus';
import { registerByNr, type RegisterEintrag } from './katalog';
import {
  applyRegFilters,
  rebuildRegTable,
  refreshRegTable,
  regCardHTML,
  regFilter,
  regZeileBis,
  zeilePasst,
} from './register-karte';
import { REG_FENSTER_START } from './register-fenster';
import { setColOrder } from './anzeige';
import { kpiZeile } from './fristen-sprung';

const NR = 3;
const reg = (): RegisterEintrag => registerByNr(NR)!;
const table = (): HTMLTableElement => document.querySelector<HTMLTableElement>(`table[data-reg-table="${NR}"]`)!;
const drawn = (): HTMLTableRowElement[] => [...table().tBodies[0]!.rows];
const rowIdx = (): number[] => drawn().map((tr) => Number(tr.dataset['row']));
const range = (n: number): number[] => Array.from({ length: n }, (_, i) => i);

function seed(n: number): string[][] {
  const cols = reg().spalten.length;
  const rows = range(n).map((i) => range(cols).map((c) => (c === 0 ? 'AST-' + i : c === 1 ? 'name ' + (i % 7) : '')));
  state.register['reg_' + NR] = rows;
  return rows;
}

function showCard(): void {
  setMarkup(document.body, html`${regCardHTML(reg())}`);
  applyRegFilters(NR);
}

beforeEach(() => {
  replaceState(createInitialState());
  regFilter(NR).clear();
  setMarkup(document.body, html``);
});

// Without layout (as here, and while a view is hidden) a window holds REG_FENSTER_START rows; the
// browser tests cover scrolling with real layout.
const luecke = (lage: string): HTMLTableRowElement | null =>
  table().querySelector<HTMLTableRowElement>(`tbody > tr[data-luecke="${lage}"]`);
const datenZeilen = (): number[] => rowIdx().filter((i) => !Number.isNaN(i));

describe('windowed register body', { timeout: 30_000 }, () => {
  it.each([
    [0, false],
    [REG_FENSTER_START, false],
    [REG_FENSTER_START + 1, true],
    [20000, true],
  ])('%i rows: the first window is drawn, a spacer stands in for the rest: %s', (n, rest) => {
    seed(n);
    showCard();
    expect(datenZeilen()).toEqual(range(Math.min(n, REG_FENSTER_START)));
    expect(luecke('oben')).toBeNull();
    expect(luecke('unten') !== null).toBe(rest);
    if (rest) expect(parseFloat(luecke('unten')!.cells[0]!.style.height)).toBeGreaterThan(n - REG_FENSTER_START);
    expect(document.querySelector('.reg-count')!.textContent).toContain(String(n));
    if (n > 0) {
      const last = drawn()[Math.min(n, REG_FENSTER_START) - 1]!;
      expect(last.querySelector<HTMLTextAreaElement>('td[data-col="0"] textarea')!.value).toBe(
        'AST-' + (Math.min(n, REG_FENSTER_START) - 1),
      );
    }
  });

  it('draws only rows passing the filters and counts them over all stored rows', () => {
    const rows = seed(3000);
    regFilter(NR).set(1, 'NAME 3');
    showCard();
    const passend = range(3000).filter((i) => zeilePasst(reg(), rows[i]!, [[1, 'name 3']]));
    expect(datenZeilen()).toEqual(passend.slice(0, REG_FENSTER_START));
    expect(document.querySelector('.reg-filter-info')!.textContent).toMatch(
      new RegExp(`\\b${passend.length}\\b.*\\b3000\\b`),
    );
    // Clearing the filter draws from the first row again.
    regFilter(NR).clear();
    applyRegFilters(NR);
    expect(datenZeilen()).toEqual(range(REG_FENSTER_START));
  });

  it.each([
    [5000, 4321],
    [5000, 4999],
    [5000, 3],
    [60, 59],
  ])('%i rows: a row asked for is brought into the window with its neighbours', (n, ziel) => {
    seed(n);
    showCard();
    const tr = regZeileBis(NR, ziel);
    expect(tr?.dataset['row']).toBe(String(ziel));
    expect(tr?.isConnected).toBe(true);
    const idx = datenZeilen();
    expect(idx.length).toBeLessThanOrEqual(REG_FENSTER_START);
    expect(idx).toEqual(range(idx.length).map((i) => idx[0]! + i)); // one run, in row order
    expect(idx).toContain(Math.min(n - 1, ziel + 1));
    expect(luecke('oben') !== null).toBe(idx[0]! > 0);
    expect(luecke('unten') !== null).toBe(idx[idx.length - 1]! < n - 1);
    expect(regZeileBis(NR, n)).toBeNull(); // beyond the stored rows
  });

  it('a row hidden by a filter is shown by clearing that register’s filters', () => {
    seed(500);
    regFilter(NR).set(1, 'name 3');
    showCard();
    expect(regZeileBis(NR, 401)?.dataset['row']).toBe('401'); // "name 2"
    expect([...regFilter(NR).values()].join('')).toBe('');
  });

  it.each([
    [
      'rows removed',
      (): void => {
        state.register['reg_' + NR] = (state.register['reg_' + NR] as string[][]).slice(0, 150);
        refreshRegTable(NR);
      },
      150,
      0,
    ],
    [
      'columns reordered',
      (): void => {
        setColOrder(reg(), [5, ...range(16).filter((c) => c !== 5)]);
        rebuildRegTable(NR);
      },
      400,
      5,
    ],
  ])('%s after a jump: the window is current and within the rows', (_label, change, n, firstCol) => {
    seed(400);
    showCard();
    regZeileBis(NR, 300);
    change();
    const idx = datenZeilen();
    expect(idx.length).toBeGreaterThan(0);
    expect(Math.max(...idx)).toBeLessThan(n);
    for (const tr of drawn().filter((t) => t.dataset['row'] !== undefined))
      expect(tr.cells[0]!.dataset['col']).toBe(String(firstCol));
    expect(table().tHead!.querySelector('th[data-col]')!.getAttribute('data-col')).toBe(String(firstCol));
  });

  it('rows drawn in read mode are born locked', () => {
    seed(500);
    showCard();
    LESEMODUS.manual = true;
    try {
      regZeileBis(NR, 450);
      const tr = table().querySelector('tbody > tr[data-row="450"]')!;
      const editors = [...tr.querySelectorAll<HTMLInputElement>('[data-lm-lock]')];
      // every column has its editor (a date cell has its text field, picker button and picker)
      expect(editors.length).toBeGreaterThanOrEqual(reg().spalten.length);
      expect(editors.every((e) => e.disabled)).toBe(true);
    } finally {
      LESEMODUS.manual = false;
    }
  });
});

describe('kpiZeile', () => {
  it.each([
    ['AST-1500', 1500],
    ['  AST-7  ', 7],
    ['name 4', 4],
    ['missing', -1],
  ])('finds %j in the stored rows', (id, expected) => {
    seed(2000);
    expect(kpiZeile(NR, id.trim())).toBe(expected);
  });

  it('ignores select and date cells', () => {
    const rows = seed(10);
    rows[3]![2] = 'Server'; // select column
    rows[4]![11] = '2027-01-01'; // date column
    rows[6]![3] = 'Server';
    expect(kpiZeile(NR, 'Server')).toBe(6);
    expect(kpiZeile(NR, '2027-01-01')).toBe(-1);
  });
});
