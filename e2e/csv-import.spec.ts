import { expect, test, type Page } from '@playwright/test';
import ICAL from 'ical.js';
import { readFileSync } from 'node:fs';
import { readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { countDocumentWrites, documentWrites, openApp, readCsvWithPython, storedDocument } from './helpers';

type Rows = string[][];
const katalog = JSON.parse(readFileSync(new URL('../data/register-katalog.json', import.meta.url), 'utf8')) as {
  register: { nr: number; spalten: { de: string; en: string }[] }[];
};
const en = (nr: number): string[] => katalog.register[nr - 1]!.spalten.map((s) => s.en);
const de = (nr: number): string[] => katalog.register[nr - 1]!.spalten.map((s) => s.de);
/** A full R3 row (16 cells) from the cells given by column index. */
const r3 = (cells: Record<number, string>): string[] => en(3).map((_, j) => cells[j] ?? '');

const rowsOf = (page: Page, nr: number): Promise<Rows> =>
  page.evaluate((n) => JSON.parse(JSON.stringify((window as any).qzwTest.state().register['reg_' + n])), nr);
const importAudits = (page: Page): Promise<{ area: string; action: string; detail: string }[]> =>
  page.evaluate(() =>
    JSON.parse(JSON.stringify((window as any).qzwTest.state().auditLog)).filter(
      (e: { action: string }) => e.action === 'CSV importiert',
    ),
  );
const card = (page: Page, nr: number) => page.locator(`#regcard-${nr}`);
const dialog = (page: Page) => page.locator('#csvImportDialog');

async function openRegisters(page: Page): Promise<void> {
  await countDocumentWrites(page);
  await openApp(page);
  await page.locator('#tabs [data-view="register"]').click();
  await expect(card(page, 3)).toBeVisible();
}

async function chooseFile(page: Page, nr: number, name: string, bytes: Buffer): Promise<void> {
  await card(page, nr).locator('input.reg-import-file').setInputFiles({ name, mimeType: 'text/csv', buffer: bytes });
  await expect(dialog(page)).toBeVisible({ timeout: 15_000 });
}

async function download(page: Page, click: () => Promise<void>): Promise<{ name: string; path: string }> {
  const [dl] = await Promise.all([page.waitForEvent('download'), click()]);
  const path = join(tmpdir(), `csv-e2e-${process.pid}-${Date.now()}-${dl.suggestedFilename()}`);
  await dl.saveAs(path);
  return { name: dl.suggestedFilename(), path };
}

const utf8 = (s: string): Buffer => Buffer.from(s, 'utf8');
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);

interface Fall {
  file: string;
  bytes: Buffer;
  /** Texts the preview shows. */
  preview: string[];
  /** Rows that Replace stores and Append adds; null when the file is refused or has no data lines. */
  rows: Rows | null;
}

const FAELLE: Fall[] = [
  {
    file: 'photo.csv',
    bytes: PNG,
    preview: ['photo.csv', 'Not a CSV file: it contains binary data (NUL bytes). Nothing is changed.'],
    rows: null,
  },
  {
    file: 'header-only.csv',
    bytes: utf8('\uFEFF' + en(3).join(';') + '\r\n'),
    preview: [
      'UTF-8 with byte order mark',
      'matched by header name: 16 of 16 register columns',
      'The file contains no data lines. Nothing is changed.',
    ],
    rows: null,
  },
  {
    file: 'comma.csv',
    bytes: utf8(
      'System ID/identifier,Designation,Type (server/client/network component/mobile)\r\n' +
        'AST-90,"Mail, gateway",server\r\nAST-91,Proxy,client\r\n',
    ),
    preview: ['comma (,)', 'matched by header name: 3 of 16 register columns', 'Mail, gateway'],
    rows: [r3({ 0: 'AST-90', 1: 'Mail, gateway', 2: 'server' }), r3({ 0: 'AST-91', 1: 'Proxy', 2: 'client' })],
  },
  {
    file: 'windows.csv',
    bytes: Buffer.from(
      'System ID/identifier;Designation;Location/retrieval\r\nAST-92;Büro-Drucker;Büro 2. OG\r\n',
      'latin1',
    ),
    preview: ['Windows-1252 (the file is not UTF-8; its characters were read as Windows-1252)', 'Büro-Drucker'],
    rows: [r3({ 0: 'AST-92', 1: 'Büro-Drucker', 3: 'Büro 2. OG' })],
  },
  {
    file: 'labels.csv',
    bytes: utf8(
      [
        en(3).slice(0, 6).join(';'),
        'AST-93;Core switch;network component;;;critical',
        'AST-94;Laptop;mobile;;;low priority',
      ].join('\r\n'),
    ),
    preview: [
      'Option labels stored as their values: “network component” → “Netzkomponente” (1×), “mobile” → “mobil” (1×), “critical” → “kritisch” (1×), “low priority” → “nachrangig” (1×)',
    ],
    rows: [
      r3({ 0: 'AST-93', 1: 'Core switch', 2: 'Netzkomponente', 5: 'kritisch' }),
      r3({ 0: 'AST-94', 1: 'Laptop', 2: 'mobil', 5: 'nachrangig' }),
    ],
  },
  {
    file: 'german.csv',
    bytes: utf8(
      [[de(3)[1], 'Kennzeichen intern', de(3)[0], de(3)[5]].join(';'), 'Archiv-Server;X-1;AST-95;wichtig'].join('\r\n'),
    ),
    preview: [
      'UTF-8',
      'semicolon (;)',
      'matched by header name: 3 of 16 register columns',
      'Not in this register (ignored): Kennzeichen intern',
      `Not in the file (left blank): ${en(3)[2]}, ${en(3)[3]}, ${en(3)[4]},`,
      '… and 1 more',
    ],
    rows: [r3({ 0: 'AST-95', 1: 'Archiv-Server', 5: 'wichtig' })],
  },
  {
    file: 'no-header.csv',
    bytes: utf8('AST-96;Backup-NAS;Server\r\nAST-97;Firewall;Netzkomponente\r\n'),
    preview: ['no header line: taken by position (column 1 to 16)', '2 row(s) in the file', 'First 2 of 2 row(s)'],
    rows: [r3({ 0: 'AST-96', 1: 'Backup-NAS', 2: 'Server' }), r3({ 0: 'AST-97', 1: 'Firewall', 2: 'Netzkomponente' })],
  },
];

for (const fall of FAELLE) {
  const titel = fall.rows ? 'preview, then Cancel, Append and Replace' : 'preview only, nothing can be stored';
  test(`import of ${fall.file}: ${titel}`, async ({ page }) => {
    test.slow(); // five steps, each undo redraws every view
    await openRegisters(page);
    const before = await rowsOf(page, 3);
    const writes = await documentWrites(page);

    await chooseFile(page, 3, fall.file, fall.bytes);
    for (const text of fall.preview) await expect(dialog(page)).toContainText(text);

    if (fall.rows === null) {
      // Refused or empty: no way to store anything, and nothing was stored.
      await expect(dialog(page).locator('[data-role="replace"], [data-role="append"]')).toHaveCount(0);
      await dialog(page).locator('[data-role="cancel"]').click();
      await expect(dialog(page)).toHaveCount(0);
      expect(await rowsOf(page, 3)).toEqual(before);
      expect(await importAudits(page)).toEqual([]);
      expect(await documentWrites(page)).toBe(writes);
      return;
    }
    const rows = fall.rows;
    await expect(dialog(page)).toContainText(
      `${rows.length} row(s) in the file. Replace: the register's ${before.length} row(s) are replaced.`,
    );

    // Cancel (here: Escape after a click into the dialog) changes nothing.
    await dialog(page).locator('h3').click();
    await page.keyboard.press('Escape');
    await expect(dialog(page)).toHaveCount(0);
    expect(await rowsOf(page, 3)).toEqual(before);
    expect(await documentWrites(page)).toBe(writes);

    // Append: the rows follow the existing ones; one audit entry; saved; one undo step.
    await chooseFile(page, 3, fall.file, fall.bytes);
    await dialog(page).locator('[data-role="append"]').click();
    await expect(page.locator('#toast')).toHaveText(`${rows.length} row(s) appended`);
    expect(await rowsOf(page, 3)).toEqual([...before, ...rows]);
    await expect(card(page, 3).locator('.reg-count')).toHaveText(`${before.length + rows.length} row(s)`);
    await expect.poll(async () => ((await storedDocument(page))?.register as any)?.reg_3).toEqual([...before, ...rows]);
    expect(await importAudits(page)).toEqual([
      expect.objectContaining({ area: 'Register R3', detail: `${fall.file} · ${rows.length} Zeile(n) angehängt` }),
    ]);
    await page.locator('#btnUndo').click();
    expect(await rowsOf(page, 3)).toEqual(before);
    await expect(card(page, 3).locator('.reg-count')).toHaveText(`${before.length} row(s)`);

    // Replace: only the file's rows remain.
    await chooseFile(page, 3, fall.file, fall.bytes);
    await dialog(page).locator('[data-role="replace"]').click();
    await expect(page.locator('#toast')).toHaveText(`${rows.length} row(s) imported`);
    expect(await rowsOf(page, 3)).toEqual(rows);
    await expect(card(page, 3).locator('tbody tr')).toHaveCount(rows.length);
    await expect.poll(async () => ((await storedDocument(page))?.register as any)?.reg_3).toEqual(rows);
    expect((await importAudits(page)).at(-1)?.detail).toBe(
      `${fall.file} · ${rows.length} Zeile(n) importiert, ${before.length} vorherige Zeile(n) ersetzt`,
    );
    // Option labels became stored tokens: no select shows a kept foreign value.
    await expect(card(page, 3).locator('option', { hasText: '(existing)' })).toHaveCount(0);
    await page.locator('#btnUndo').click();
    expect(await rowsOf(page, 3)).toEqual(before);
  });
}

test('the own export round-trips exactly, formula cells included', async ({ page }) => {
  test.slow(); // three registers exported, imported and exported again
  await openRegisters(page);
  const hostile = r3({
    0: 'AST-1',
    1: '=HYPERLINK("http://example.invalid","x")',
    2: '-',
    3: "'=own apostrophe",
    4: '@SUM(1)',
    5: 'kritisch',
    6: "'plain apostrophe",
    7: 'semi;colon',
    8: 'line\r\nbreak',
    9: '+49 30 123',
  });
  const short = r3({ 0: 'AST-2', 1: 'short' });
  await page.evaluate(
    ({ row, short }) => {
      const s = (window as any).qzwTest.state();
      s.register.reg_3 = [row, short];
    },
    { row: hostile, short },
  );
  for (const nr of [3, 2, 23]) {
    const first = await download(page, () => card(page, nr).locator('[data-action="reg-export"]').click());
    const before = await rowsOf(page, nr);
    await chooseFile(page, nr, first.name, await readFile(first.path));
    await dialog(page).locator('[data-role="replace"]').click();
    expect(await rowsOf(page, nr)).toEqual(before);
    const second = await download(page, () => card(page, nr).locator('[data-action="reg-export"]').click());
    expect(await readFile(second.path)).toEqual(await readFile(first.path));
    await rm(first.path);
    await rm(second.path);
  }
});

test('formula cells reach a spreadsheet reader neutralised (Python’s csv module)', async ({ page }) => {
  await openRegisters(page);
  const cells = ['=1+1', '+SUM(A1)', '-2', '@cmd', '\tTab', '\rCR', "'=own", "'text", 'plain', 'a=b', '', ''];
  await page.evaluate((row) => {
    (window as any).qzwTest.state().register.reg_4 = [row];
  }, cells);
  const { path } = await download(page, () => card(page, 4).locator('[data-action="reg-export"]').click());
  const [header, row] = readCsvWithPython(path);
  expect(header).toEqual(en(4));
  expect(row).toEqual([
    "'=1+1",
    "'+SUM(A1)",
    "'-2",
    "'@cmd",
    "'\tTab",
    "'\rCR",
    "''=own",
    "'text",
    'plain',
    'a=b',
    '',
    '',
  ]);
  expect(row!.filter((c) => /^[=+\-@\t\r]/.test(c))).toEqual([]);
  await rm(path);
});

test('calendar exports: the same UIDs in a second export, also after a date changed; English alarm', async ({
  page,
}) => {
  await openApp(page);
  await page.locator('#tabs [data-view="fristen"]').click();
  const exportAll = async (): Promise<Map<string, string>> => {
    const { path } = await download(page, () => page.locator('[data-action="frist-ics-all"]').click());
    const cal = new ICAL.Component(ICAL.parse(await readFile(path, 'utf8')));
    await rm(path);
    const events = cal.getAllSubcomponents('vevent');
    for (const ev of events)
      expect(String(ev.getFirstSubcomponent('valarm')?.getFirstPropertyValue('description'))).toBe(
        'Reminder: ' + new ICAL.Event(ev).summary,
      );
    return new Map(events.map((ev) => [String(new ICAL.Event(ev).uid), new ICAL.Event(ev).startDate.toString()]));
  };
  const first = await exportAll();
  expect(first.size).toBeGreaterThan(3);

  // Mark the first row reviewed: its date moves, its event keeps its UID.
  const firstRow = page.locator('#view-fristen tbody tr[data-frist^="R|"]').first();
  const key = (await firstRow.getAttribute('data-frist'))!;
  await firstRow.locator('[data-action="frist-done"]').click();
  const second = await exportAll();
  expect([...second.keys()].sort()).toEqual([...first.keys()].sort());
  const [, regNr, rowIdx, col] = key.split('|');
  const uid = `frist-${regNr}-${rowIdx}-${col}@quorvex-nis2`;
  expect(first.get(uid)).toBeDefined();
  expect(second.get(uid)).not.toBe(first.get(uid));

  // A single calendar entry carries the same UID.
  const one = await download(page, () =>
    page.locator(`#view-fristen tr[data-frist="${key}"] [data-action="frist-ics"]`).click(),
  );
  const ev = new ICAL.Component(ICAL.parse(await readFile(one.path, 'utf8'))).getFirstSubcomponent('vevent')!;
  expect(String(new ICAL.Event(ev).uid)).toBe(uid);
  await rm(one.path);
});
