import { beforeEach, describe, expect, it } from 'vitest';
import { createInitialState, replaceState, state } from '../core/state';
import { setMarkup } from '../core/dom';
import { html } from '../core/html';
import { registerByNr, type RegisterEintrag } from './katalog';
import {
  REG_BLOCK_ERST,
  REG_GROSS_AB,
  REG_NAH,
  applyRegFilters,
  rebuildRegTable,
  refreshRegTable,
  regCardHTML,
  regFilter,
  regRenderFertig,
  regZeileBis,
  zeilePasst,
} from './register-karte';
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

describe('register body drawn in slices', () => {
  it.each([
    [REG_BLOCK_ERST - 1, false],
    [REG_BLOCK_ERST, false],
    [REG_BLOCK_ERST + 1, true],
    [333, true],
  ])('%i rows: first block at once, busy=%s, then every row in order', async (n, busy) => {
    seed(n);
    showCard();
    expect(rowIdx()).toEqual(range(Math.min(n, REG_BLOCK_ERST)));
    expect(table().getAttribute('aria-busy') === 'true').toBe(busy);
    await regRenderFertig(NR);
    expect(rowIdx()).toEqual(range(n));
    expect(table().hasAttribute('aria-busy')).toBe(false);
    // The cells show the stored rows.
    const last = drawn()[n - 1]!.querySelector<HTMLTextAreaElement>('td[data-col="0"] textarea')!;
    expect(last.value).toBe('AST-' + (n - 1));
  });

  it('applies the filters to rows drawn later and counts all stored rows at once', async () => {
    const rows = seed(300);
    regFilter(NR).set(1, 'NAME 3');
    showCard();
    const info = document.querySelector('.reg-filter-info')!;
    const expected = rows.filter((r) => r[1] === 'name 3').length;
    expect(info.textContent).toMatch(new RegExp(`\\b${expected}\\b.*\\b300\\b`));
    await regRenderFertig();
    const f: [number, string][] = [[1, 'name 3']];
    expect(drawn().map((tr) => tr.hidden)).toEqual(rows.map((r) => !zeilePasst(reg(), r, f)));
  });

  it('draws a row not drawn yet at once when asked for it, without duplicates later', async () => {
    seed(400);
    showCard();
    const tr = regZeileBis(NR, 250);
    expect(tr?.dataset['row']).toBe('250');
    expect(tr?.isConnected).toBe(true);
    expect(rowIdx()).toEqual(range(251));
    expect(regZeileBis(NR, 400)).toBeNull(); // beyond the stored rows
    await regRenderFertig(NR);
    expect(rowIdx()).toEqual(range(400));
  });

  it.each([
    [
      'rows removed while drawing',
      (): void => {
        state.register['reg_' + NR] = (state.register['reg_' + NR] as string[][]).slice(0, 150);
        refreshRegTable(NR);
      },
      150,
      0,
    ],
    [
      'columns reordered while drawing',
      (): void => {
        setColOrder(reg(), [5, ...range(16).filter((c) => c !== 5)]);
        rebuildRegTable(NR);
      },
      400,
      5,
    ],
  ])('%s: the table ends up complete and current', async (_label, change, n, firstCol) => {
    seed(400);
    showCard();
    await new Promise((r) => setTimeout(r, 0)); // let one slice run
    change();
    await regRenderFertig(NR);
    expect(rowIdx()).toEqual(range(n));
    for (const tr of drawn()) expect(tr.cells[0]!.dataset['col']).toBe(String(firstCol));
  });

  it('a table replaced before it was complete releases its waiters; the new one completes', async () => {
    seed(300);
    showCard();
    const wait = regRenderFertig(NR);
    showCard(); // a full redraw of the view replaces the table
    await wait;
    expect(rowIdx()).toEqual(range(300));
  });
});

describe('large-table mark', () => {
  const gross = (): boolean => table().hasAttribute('data-reg-gross');
  it.each([
    [REG_GROSS_AB - 1, false],
    [REG_GROSS_AB, false],
    [REG_GROSS_AB + 1, true],
    [REG_GROSS_AB * 3, true],
  ])('%i rows drawn with the card: marked=%s', async (n, marked) => {
    seed(n);
    showCard();
    expect(gross()).toBe(marked);
    await regRenderFertig(NR);
    expect(gross()).toBe(marked);
  });

  it.each([
    ['grows past the threshold, body redrawn', REG_GROSS_AB, REG_GROSS_AB + 1, refreshRegTable, true],
    ['shrinks to the threshold, body redrawn', REG_GROSS_AB + 1, REG_GROSS_AB, refreshRegTable, false],
    ['grows past the threshold, table rebuilt', 10, REG_GROSS_AB + 50, rebuildRegTable, true],
    ['shrinks below the threshold, table rebuilt', REG_GROSS_AB + 50, 10, rebuildRegTable, false],
  ])('%s', async (_label, vorher, nachher, redraw, marked) => {
    seed(vorher);
    showCard();
    seed(nachher);
    redraw(NR);
    expect(gross()).toBe(marked);
    await regRenderFertig(NR);
    expect(rowIdx()).toEqual(range(nachher));
  });
});

describe('rows laid out in full around a row asked for', () => {
  const nah = (): number[] =>
    drawn()
      .filter((tr) => tr.hasAttribute('data-reg-nah'))
      .map((tr) => Number(tr.dataset['row']));
  // Rows still to be drawn join later, unmarked: the window covers the rows drawn at the jump.
  const fenster = (n: number, ziel: number): number[] =>
    range(n).filter((i) => i >= ziel - REG_NAH && i <= Math.min(ziel + REG_NAH, Math.max(ziel, REG_BLOCK_ERST - 1)));

  it.each([
    [REG_GROSS_AB * 2, 0],
    [REG_GROSS_AB * 2, 5],
    [REG_GROSS_AB * 2, REG_GROSS_AB + 7],
    [REG_GROSS_AB * 2, REG_GROSS_AB * 2 - 1],
    [REG_GROSS_AB, 120],
  ])('%i rows, row %i: the rows within the window of a large table, none in a small one', (n, ziel) => {
    seed(n);
    showCard();
    expect(regZeileBis(NR, ziel)?.dataset['row']).toBe(String(ziel));
    expect(nah()).toEqual(n > REG_GROSS_AB ? fenster(n, ziel) : []);
  });

  it('a second jump moves the window; rows drawn later do not join it', async () => {
    const n = REG_GROSS_AB * 3;
    seed(n);
    showCard();
    regZeileBis(NR, 100);
    regZeileBis(NR, 300);
    expect(nah()).toEqual(fenster(n, 300));
    await regRenderFertig(NR);
    expect(rowIdx()).toEqual(range(n));
    expect(nah()).toEqual(fenster(n, 300));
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
