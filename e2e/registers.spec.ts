import { expect, test, type Page } from '@playwright/test';
import { readFileSync } from 'node:fs';
import { readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openApp, readCsvWithPython, storedDocument } from './helpers';

type Rows = string[][];
const katalog = JSON.parse(readFileSync(new URL('../data/register-katalog.json', import.meta.url), 'utf8')) as {
  register: { nr: number; spalten: { de: string; en: string }[] }[];
};
const deHeaders = (nr: number): string[] => katalog.register[nr - 1]!.spalten.map((s) => s.de);
const enHeaders = (nr: number): string[] => katalog.register[nr - 1]!.spalten.map((s) => s.en);

const rowsOf = (page: Page, nr: number): Promise<Rows> =>
  page.evaluate((n) => JSON.parse(JSON.stringify((window as any).qzwTest.state().register['reg_' + n])), nr);
const auditLog = (page: Page): Promise<{ area: string; action: string; detail: string }[]> =>
  page.evaluate(() => JSON.parse(JSON.stringify((window as any).qzwTest.state().auditLog)));
const card = (page: Page, nr: number) => page.locator(`#regcard-${nr}`);
const cell = (page: Page, nr: number, row: number, col: number) =>
  card(page, nr).locator(`tbody tr[data-row="${row}"] > td[data-col="${col}"]`);

async function openRegisters(page: Page): Promise<void> {
  await openApp(page);
  await page.locator('#tabs [data-view="register"]').click();
  await expect(card(page, 2)).toBeVisible();
}

async function exportCsv(page: Page, nr: number): Promise<{ name: string; text: string; path: string }> {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    card(page, nr).locator('[data-action="reg-export"]').click(),
  ]);
  const path = join(tmpdir(), `reg-e2e-${process.pid}-${Date.now()}-${download.suggestedFilename()}`);
  await download.saveAs(path);
  return { name: download.suggestedFilename(), text: await readFile(path, 'utf8'), path };
}

/** Chooses the file, then "Replace all rows" in the preview. */
async function importCsv(page: Page, nr: number, name: string, text: string): Promise<void> {
  await card(page, nr)
    .locator('input.reg-import-file')
    .setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text, 'utf8') });
  await page.locator('#csvImportDialog [data-role="replace"]').click();
}

test('edits a select, a date and a text cell, each with one audit entry and a save', async ({ page }) => {
  await openRegisters(page);
  const before = await rowsOf(page, 2);

  // Select: R2 column 8 (segregation-of-duties conflict) shows labels, stores tokens.
  const sel = cell(page, 2, 0, 8).locator('select');
  await expect(sel.locator('option:checked')).toHaveText(/no/);
  await sel.selectOption({ label: 'yes' });
  // Date: R2 column 11 (next review), stored in ISO form.
  await cell(page, 2, 0, 11).locator('input[type="date"]').fill('2027-03-05');
  // Text: R2 column 1, typed in one burst then left.
  const text = cell(page, 2, 0, 1).locator('textarea');
  await text.fill('');
  await text.pressSequentially('Jana Albers / Kai Petersen', { delay: 5 });
  await page.locator('#view-register h2').click();

  const after = await rowsOf(page, 2);
  expect(after[0]![8]).toBe('ja');
  expect(after[0]![11]).toBe('2027-03-05');
  expect(after[0]![1]).toBe('Jana Albers / Kai Petersen');
  expect(after.slice(1)).toEqual(before.slice(1));

  const entries = (await auditLog(page)).filter((e) => e.action === 'Zelle geändert');
  expect(entries.map((e) => e.area)).toEqual(['Register R2', 'Register R2', 'Register R2']);
  expect(entries[0]!.detail).toBe('Zeile 1 · Segregation-of-duties conflict (yes/no): „nein“ → „ja“');
  expect(entries[1]!.detail).toMatch(/^Zeile 1 · Next review: „.*“ → „2027-03-05“$/);
  expect(entries[2]!.detail).toBe(`Zeile 1 · Person/deputy: „${before[0]![1]}“ → „Jana Albers / Kai Petersen“`);
  await expect
    .poll(async () => ((await storedDocument(page))?.register as any)?.reg_2?.[0]?.[1])
    .toBe('Jana Albers / Kai Petersen');

  // Entering and leaving without a change writes nothing.
  await cell(page, 2, 1, 2).locator('textarea').click();
  await page.locator('#view-register h2').click();
  expect((await auditLog(page)).filter((e) => e.action === 'Zelle geändert')).toHaveLength(3);

  // A date cell holding text shows the warning and keeps the text until a date is picked.
  await page.evaluate(() => {
    (window as any).qzwTest.state().register.reg_2[2][10] = 'monthly';
  });
  await card(page, 2).locator('[data-action="reg-add"]').click(); // redraws the body
  await expect(cell(page, 2, 2, 10).locator('.reg-warn')).toHaveAttribute(
    'title',
    'Existing value (not a date, kept until you pick a date here): "monthly"',
  );
  expect((await rowsOf(page, 2))[2]![10]).toBe('monthly');
});

test('a column moved by drag keeps the stored rows and the CSV export in catalogue order', async ({ page }) => {
  await openRegisters(page);
  const before = await rowsOf(page, 3);
  const heads = card(page, 3).locator('thead tr.reg-head-row th[data-col]');
  await heads.nth(0).dragTo(heads.nth(2));
  await expect(heads.nth(2)).toHaveAttribute('data-col', '0');
  const order = await page.evaluate(() => (window as any).qzwTest.state().settings.regcolorder['3']);
  expect(order).toEqual([1, 2, 0, ...Array.from({ length: 13 }, (_, i) => i + 3)]);
  expect(await rowsOf(page, 3)).toEqual(before);
  // The body follows the display order; the cell in display position 3 is the ID.
  await expect(card(page, 3).locator('tbody tr[data-row="0"] td').nth(2)).toHaveAttribute('data-col', '0');

  const { text, name } = await exportCsv(page, 3);
  expect(name).toBe('RIV2-Ozeduza_Register_3_it_system_inventory.csv');
  const [header, first] = text.replace(/^\uFEFF/, '').split('\r\n');
  expect(header!.split(';')).toEqual(enHeaders(3));
  expect(first!.split(';')[0]).toBe(before[0]![0]);
});

test('export, empty the register, import the file back: same rows', async ({ page }) => {
  await openRegisters(page);
  const nr = 14;
  const before = await rowsOf(page, nr);
  const { text, name } = await exportCsv(page, nr);
  for (let i = before.length - 1; i >= 0; i--) {
    await card(page, nr).locator(`tbody tr[data-row="${i}"] [data-action="reg-del"]`).click();
    await page.locator('#uiConfirm [data-role="confirm"]').click();
  }
  expect(await rowsOf(page, nr)).toEqual([]);
  await expect(card(page, nr).locator('.reg-count')).toHaveText('0 row(s)');
  await importCsv(page, nr, name, text);
  await expect(page.locator('#toast')).toHaveText(`${before.length} row(s) imported`);
  expect(await rowsOf(page, nr)).toEqual(before);
  await expect(card(page, nr).locator('tbody tr')).toHaveCount(before.length);
});

test('a German-headed file and a header-less file import without losing a data line', async ({ page }) => {
  await openRegisters(page);
  const de = [
    '\uFEFF' + deHeaders(3).join(';'),
    'AST-77;Archiv-Server;Server',
    'AST-78;"Name; mit Semikolon";Client',
  ].join('\r\n');
  await importCsv(page, 3, 'r3-de.csv', de + '\r\n');
  await expect(page.locator('#toast')).toHaveText('2 row(s) imported');
  const rows = await rowsOf(page, 3);
  expect(rows.map((r) => r.slice(0, 3))).toEqual([
    ['AST-77', 'Archiv-Server', 'Server'],
    ['AST-78', 'Name; mit Semikolon', 'Client'],
  ]);
  expect(rows.every((r) => r.length === 16)).toBe(true);

  // Header-less: a complete, date-free first line without identifier before identified rows is kept.
  const first = enHeaders(3).map((_, i) => 'entry ' + 'abcdefghijklmnop'[i]);
  await importCsv(page, 3, 'r3-plain.csv', [first.join(';'), 'AST-1;One', 'AST-2;Two'].join('\r\n'));
  await expect(page.locator('#toast')).toContainText('3 row(s) imported');
  expect((await rowsOf(page, 3)).map((r) => r[0])).toEqual(['entry a', 'AST-1', 'AST-2']);

  // Undo brings the previous rows back.
  await page.locator('#btnUndo').click();
  expect((await rowsOf(page, 3)).map((r) => r[0])).toEqual(['AST-77', 'AST-78']);
});

test('read mode hides row actions and refuses edits', async ({ page }) => {
  await openRegisters(page);
  const before = await rowsOf(page, 4);
  await page.locator('#btnModus').click();
  await expect(page.locator('body')).toHaveClass(/lesemodus/);
  await expect(card(page, 4).locator('[data-action="reg-add"]')).toBeHidden();
  await expect(card(page, 4).locator('[data-action="reg-del"]').first()).toBeHidden();
  await expect(card(page, 4).locator('[data-action="reg-restore"]')).toBeHidden();
  const ta = cell(page, 4, 0, 0).locator('textarea');
  await expect(ta).toBeDisabled();
  // A forced input (as from a stale element) is refused and reverted.
  await page.evaluate(() => {
    const el = document.querySelector<HTMLTextAreaElement>('#regcard-4 tbody tr[data-row="0"] textarea')!;
    el.value = 'hacked';
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await expect(page.locator('#toast')).toHaveText('Read-only mode active – change not possible');
  await expect(ta).toHaveValue(before[0]![0]!);
  expect(await rowsOf(page, 4)).toEqual(before);
  // Export stays available.
  const { text } = await exportCsv(page, 4);
  expect(text.startsWith('\uFEFF' + enHeaders(4).join(';'))).toBe(true);
});

test('an exported CSV read by Python’s csv module yields the same cells', async ({ page }) => {
  await openRegisters(page);
  const hostile = ['R-1', 'semi;colon', 'quote "q"', 'line\nbreak', 'ümlaut €', '<b>x</b>', '', '', '', '', '', ''];
  await page.evaluate((row) => {
    (window as any).qzwTest.state().register.reg_4 = [row, ['only', 'two']];
  }, hostile);
  const { path } = await exportCsv(page, 4);
  const parsed = readCsvWithPython(path);
  expect(parsed).toEqual([enHeaders(4), hostile, ['only', 'two']]);
  await writeFile(path, '');
});
