import { expect, test, type Page } from '@playwright/test';
import { openApp, highlighted, watchHighlights } from './helpers';

// A register of 5,000 rows (R3, 16 columns: 2 and 5 are selects, 11 a date). Every seventh row holds
// a text of three lines, so rows differ in height.
const N = 5000;
const COLS = 16;
const zeile = (i: number): string[] =>
  Array.from({ length: COLS }, (_, c) => {
    if (c === 0) return 'AST-' + i;
    if (c === 1) return i % 7 === 0 ? `Asset ${i}\nsecond line\nthird line` : 'Asset ' + i;
    if (c === 2) return i % 2 ? 'Server' : 'Client';
    if (c === 11) return '2026-01-15';
    return '';
  });

type Rows = string[][];
const rowsOf = (page: Page): Promise<Rows> =>
  page.evaluate(() => JSON.parse(JSON.stringify((window as any).qzwTest.state().register.reg_3)));
const card = (page: Page) => page.locator('#regcard-3');
const wrap = (page: Page) => card(page).locator('.reg-table-wrap');
const drawnCount = (page: Page): Promise<number> =>
  page.evaluate(() => document.querySelectorAll('#regcard-3 tbody > tr[data-row]').length);

async function openLarge(page: Page): Promise<void> {
  const register: Record<string, unknown> = { reg_3: Array.from({ length: N }, (_, i) => zeile(i)) };
  await page.addInitScript(
    (text) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('zephra_standalone_v1', text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    JSON.stringify({ register, settings: { datasetVersion: 3 } }),
  );
  await openApp(page);
  await page.locator('#tabs [data-view="register"]').click();
  await expect(card(page).locator('tbody tr[data-row="0"]')).toBeVisible();
  await card(page).scrollIntoViewIfNeeded();
}

/** Finds a row through the global search and follows the hit (once the list shows only that row). */
async function jumpBySearch(page: Page, row: number): Promise<void> {
  await page.locator('#gsInput').fill('AST-' + row);
  const hits = page.locator('#gsResults').getByText('R3 · AST-');
  await expect(hits).toHaveCount(1);
  await expect(hits).toHaveText('R3 · AST-' + row);
  await hits.click();
}

/**
 * Scrolls the table from top to bottom in 40 even steps, one frame per step. Returns the most table
 * rows in the page at once, the first row in view at every step and the steps at which the middle of
 * the table showed no row (a blank spacer instead of a row).
 */
const scrollThrough = (page: Page) =>
  page.evaluate(async () => {
    const w = document.querySelector<HTMLElement>('#regcard-3 .reg-table-wrap')!;
    const frame = (): Promise<void> => new Promise((r) => requestAnimationFrame(() => r()));
    w.scrollIntoView({ block: 'end' });
    const r = w.getBoundingClientRect();
    const kopf = w.querySelector('thead')!.getBoundingClientRect().height;
    const rowAt = (y: number): number => {
      const tr = document.elementFromPoint(r.left + 40, y)?.closest<HTMLElement>('tr[data-row]');
      return tr ? Number(tr.dataset['row']) : -1;
    };
    let most = 0;
    const firstInView: number[] = [];
    const blank: number[] = [];
    const steps = 40;
    for (let step = 0; step <= steps; step++) {
      w.scrollTop = ((w.scrollHeight - w.clientHeight) * step) / steps;
      await frame();
      await frame();
      most = Math.max(most, document.querySelectorAll('table.reg-table tbody > tr').length);
      firstInView.push(rowAt(r.top + kopf + 3));
      if (rowAt(r.top + r.height * 0.6) < 0 || rowAt(r.bottom - 3) < 0) blank.push(step);
    }
    return { most, firstInView, blank };
  });

test.describe.configure({ timeout: 120_000 });

test('a 5,000-row register keeps a few hundred rows in the page while scrolling from top to bottom', async ({
  page,
}) => {
  await openLarge(page);
  expect(await drawnCount(page)).toBeLessThan(100);
  const run = await scrollThrough(page);
  // Every table row of the page (all register cards together) stays below a few hundred.
  expect(run.most).toBeLessThan(400);
  expect(run.blank).toEqual([]);
  // The rows in view move on with the scroll position, from the first row to the last ones.
  expect(run.firstInView[0]).toBeLessThan(3);
  expect(run.firstInView.every((v, i) => i === 0 || v > run.firstInView[i - 1]!)).toBe(true);
  expect(run.firstInView[run.firstInView.length - 1]).toBeGreaterThan(N - 30);
  // At the bottom the last row ends the table: no spacer below it, its cells show the stored text.
  await expect(card(page).locator('tbody tr[data-luecke="unten"]')).toHaveCount(0);
  const last = card(page).locator(`tbody tr[data-row="${N - 1}"]`);
  await last.scrollIntoViewIfNeeded();
  await expect(last).toBeInViewport({ timeout: 15_000 });
  await expect(last.locator('td[data-col="0"] textarea')).toHaveValue('AST-' + (N - 1));
  // Back at the top the first row comes first again, without a spacer above it.
  await wrap(page).evaluate((w) => (w.scrollTop = 0));
  await expect(card(page).locator('tbody tr[data-luecke="oben"]')).toHaveCount(0);
  await expect(card(page).locator('tbody tr[data-row]').first()).toHaveAttribute('data-row', '0');

  // A column filter draws the matching rows only and counts them over all rows.
  await card(page).locator('.reg-filter[data-col="1"]').fill('asset 43');
  await expect(card(page).locator('.reg-filter-info')).toHaveText('Filter active: 111 of 5000 rows visible');
  const shown = await page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('#regcard-3 tbody > tr[data-row]')].map((tr) =>
      Number(tr.dataset['row']),
    ),
  );
  expect(shown.length).toBeLessThanOrEqual(111);
  expect(shown.slice(0, 3)).toEqual([43, 430, 431]);
});

test('a jump to row 4,321 highlights it; edits there store the right row and column', async ({ page }) => {
  await openLarge(page);
  const before = await rowsOf(page);
  // The global search finds the row; its jump brings it into the table's window and highlights it.
  await watchHighlights(page);
  await jumpBySearch(page, 4321);
  const target = card(page).locator('tbody tr[data-row="4321"]');
  await expect.poll(() => highlighted(page), { timeout: 15_000 }).toContain('regcard-3 row 4321');
  await expect(target).toBeInViewport({ timeout: 15_000 });
  await expect(target.locator('td[data-col="0"] textarea')).toHaveValue('AST-4321');
  expect(await drawnCount(page)).toBeLessThan(300);

  // A text cell: typed, then left.
  const text = target.locator('td[data-col="4"] textarea');
  await text.click();
  await text.pressSequentially('print server', { delay: 5 });
  await page.locator('#view-register h2').click();
  // A select cell: stores the token.
  await target.locator('td[data-col="5"] select').selectOption({ label: 'critical' });

  const after = await rowsOf(page);
  expect(after[4321]![4]).toBe('print server');
  expect(after[4321]![5]).toBe('kritisch');
  const expected = before.map((r) => [...r]);
  expected[4321]![4] = 'print server';
  expected[4321]![5] = 'kritisch';
  expect(after).toEqual(expected);
  const audit = await page.evaluate(() =>
    (window as any).qzwTest
      .state()
      .auditLog.filter((e: any) => e.action === 'Zelle geändert')
      .map((e: any) => e.detail),
  );
  expect(audit).toEqual([
    'Zeile 4322 · Intended use: „“ → „print server“',
    'Zeile 4322 · Protection category (low/standard/important/critical): „“ → „kritisch“',
  ]);
});

test('a column reorder in the middle of a large register leaves the stored rows unchanged', async ({ page }) => {
  await openLarge(page);
  const before = await rowsOf(page);
  await jumpBySearch(page, 2500);
  await expect(card(page).locator('tbody tr[data-row="2500"]')).toBeInViewport({ timeout: 15_000 });
  const heads = card(page).locator('thead tr.reg-head-row th[data-col]');
  await heads.nth(0).dragTo(heads.nth(2));
  await expect(heads.nth(2)).toHaveAttribute('data-col', '0');
  expect(await page.evaluate(() => (window as any).qzwTest.state().settings.regcolorder['3'])).toEqual([
    1,
    2,
    0,
    ...Array.from({ length: 13 }, (_, i) => i + 3),
  ]);
  expect(await rowsOf(page)).toEqual(before);
  // The table stays where it was, drawn in the new order.
  const row = card(page).locator('tbody tr[data-row="2500"]');
  await expect(row).toBeInViewport({ timeout: 15_000 });
  await expect(row.locator('td').nth(2)).toHaveAttribute('data-col', '0');
  await expect(row.locator('td').nth(2).locator('textarea')).toHaveValue('AST-2500');
});

test('Tab moves on from the last row drawn into the next one', async ({ page }) => {
  await openLarge(page);
  const last = await page.evaluate(() => {
    const rows = document.querySelectorAll<HTMLElement>('#regcard-3 tbody > tr[data-row]');
    const tr = rows[rows.length - 1]!;
    tr.querySelector<HTMLElement>('.reg-del')!.focus();
    return Number(tr.dataset['row']);
  });
  await page.keyboard.press('Tab'); // from its delete button into the first cell of the next row
  const focused = await page.evaluate(() => {
    const el = document.activeElement as HTMLElement;
    return { row: el.closest<HTMLElement>('tr')?.dataset['row'], col: el.dataset['col'] };
  });
  expect(focused).toEqual({ row: String(last + 1), col: '0' });
});

test('read mode locks windowed rows as they appear', async ({ page }) => {
  await openLarge(page);
  const before = await rowsOf(page);
  await page.locator('#btnModus').click();
  await expect(page.locator('body')).toHaveClass(/lesemodus/);
  await wrap(page).evaluate((w) => (w.scrollTop = w.scrollHeight));
  const last = card(page).locator(`tbody tr[data-row="${N - 1}"]`);
  await expect(last).toBeAttached();
  const editors = last.locator('[data-lm-lock]');
  // Every column has its editor; a date cell has three (text field, picker button, picker).
  expect(await editors.count()).toBeGreaterThanOrEqual(COLS);
  for (const el of await editors.all()) await expect(el).toBeDisabled();
  // A forced input on such a row is refused.
  await page.evaluate((n) => {
    const el = document.querySelector<HTMLTextAreaElement>(`#regcard-3 tr[data-row="${n}"] textarea`)!;
    el.value = 'hacked';
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }, N - 1);
  await expect(page.locator('#toast')).toHaveText('Read-only mode active – change not possible');
  expect(await rowsOf(page)).toEqual(before);
  await last.scrollIntoViewIfNeeded();
  await expect(last.locator('td[data-col="0"] textarea')).toHaveValue('AST-' + (N - 1));
});

test('without field-sizing (as in WebKitGTK) text cells are sized to their text by script', async ({ page }) => {
  // The engine is made to lack the CSS feature: the rule is off and the feature query answers no.
  await page.addInitScript(() => {
    const supports = CSS.supports.bind(CSS);
    CSS.supports = ((a: string, b?: string) =>
      /field-sizing/.test(a) ? false : b === undefined ? supports(a) : supports(a, b)) as typeof CSS.supports;
    document.addEventListener('DOMContentLoaded', () => {
      const style = document.createElement('style');
      style.textContent = '.reg-cell { field-sizing: fixed !important; }';
      document.head.append(style);
    });
  });
  await openLarge(page);
  const cellOf = (row: number) => card(page).locator(`tbody tr[data-row="${row}"] td[data-col="1"] textarea`);
  const fits = (row: number) =>
    cellOf(row).evaluate((t: HTMLTextAreaElement) => ({
      lines: t.value.split('\n').length,
      fits: t.clientHeight >= t.scrollHeight,
      h: t.clientHeight,
    }));
  // Row 7 holds three lines, row 8 one: both show all their text; the first is taller.
  const three = await fits(7);
  const one = await fits(8);
  expect(three).toMatchObject({ lines: 3, fits: true });
  expect(one).toMatchObject({ lines: 1, fits: true });
  expect(three.h).toBeGreaterThan(one.h * 2);
  // Typing a line break grows the cell at once; rows drawn by scrolling are sized too.
  await cellOf(8).click();
  await page.keyboard.press('End');
  await page.keyboard.type('\nmore\nand more');
  expect(await fits(8)).toMatchObject({ lines: 3, fits: true });
  await jumpBySearch(page, 3500);
  await expect(card(page).locator('tbody tr[data-row="3500"]')).toBeInViewport({ timeout: 15_000 });
  expect(await fits(3500)).toMatchObject({ lines: 3, fits: true });
});
