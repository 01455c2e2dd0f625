import { expect, test } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import { openApp } from './helpers';

test('typing in bursts across two fields gives two undo steps; undo keeps the change log', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="stammdaten"]').click();
  const org = page.locator('#stamm-organisation');
  const isb = page.locator('#stamm-isb');
  await org.click();
  await org.pressSequentially('Auenfeld', { delay: 15 });
  await page.waitForTimeout(450);
  await org.pressSequentially(' Data', { delay: 15 });
  await isb.click();
  await isb.pressSequentially('Jana Albers', { delay: 15 });
  await page.locator('#view-stammdaten h2').click(); // leave the field
  await expect(page.locator('#btnUndo')).toBeEnabled();
  await page.locator('#btnMenu').click();
  await expect(page.locator('#menuDrop [data-menu="undo"]')).toHaveText(/^\s*↰ Undo \(2\)\s*$/);
  await page.locator('#btnMenu').click();
  const logLength = await page.evaluate(() => (window as any).qzwTest.state().auditLog.length);
  expect(logLength).toBe(2); // one coalesced entry per field

  await page.keyboard.press('Control+z');
  await expect(page.locator('#toast')).toHaveText('Undone: Field changed · Master data');
  await expect(page.locator('#stamm-isb')).toHaveValue('');
  await expect(page.locator('#stamm-organisation')).toHaveValue('Auenfeld Data');
  await page.locator('#btnUndo').click();
  await expect(page.locator('#stamm-organisation')).toHaveValue('');
  await expect(page.locator('#hdrClient')).toHaveText('Client: –');
  await expect(page.locator('#btnUndo')).toBeDisabled();
  await page.locator('#btnRedo').click();
  await expect(page.locator('#stamm-organisation')).toHaveValue('Auenfeld Data');
  await expect(page.locator('#hdrClient')).toHaveText('Client: Auenfeld Data');
  expect(await page.evaluate(() => (window as any).qzwTest.state().auditLog.length)).toBe(logLength);
  // The saved document follows the redo (written within the save window, not inside the click).
  const stored = (): Promise<{ organisation: string; isb: string }> =>
    page.evaluate(() => JSON.parse(localStorage.getItem('zephra_standalone_v1')!).settings.kunde);
  await expect.poll(async () => (await stored()).organisation, { timeout: 1000 }).toBe('Auenfeld Data');
  expect((await stored()).isb).toBe('');
});

test('change log: filters, sorting, and the CSV export read back', async ({ page }) => {
  const log = [
    {
      ts: '2026-03-01T09:00:00.000Z',
      user: 'Jana Albers',
      area: 'Stammdaten',
      action: 'Feld geändert',
      detail: 'organisation updated',
    },
    {
      ts: '2026-03-02T09:00:00.000Z',
      user: 'Kai Petersen',
      area: 'Anforderung IR2024-2690-3.2.1',
      action: 'Status geändert',
      detail: '„Offen“ → „Erfüllt“',
    },
    {
      ts: '2026-03-03T09:00:00.000Z',
      user: 'Jana Albers',
      area: 'System',
      action: 'Stand importiert',
      detail: 'import, "quoted", line\nbreak',
    },
  ];
  await page.addInitScript(
    (text) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('zephra_standalone_v1', text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    JSON.stringify({ auditLog: log }),
  );
  await openApp(page);
  await page.locator('#btnMenu').click();
  await page.locator('#menuDrop [data-menu="view-audit"]').click();
  await expect(page.locator('#auditCount')).toHaveText('3 of 3 entries.');
  await page.locator('#auditArea').selectOption('Stammdaten');
  await expect(page.locator('#auditCount')).toHaveText('1 of 3 entries (filtered).');
  await page.locator('[data-action="audit-reset"]').click();
  await page.locator('#auditSearch').fill('Master data');
  await expect(page.locator('#auditCount')).toHaveText('0 of 3 entries (filtered).');
  await page.locator('#auditSearch').fill('stammdaten');
  await expect(page.locator('#auditSearch')).toBeFocused();
  await expect(page.locator('#auditCount')).toHaveText('1 of 3 entries (filtered).');
  await page.locator('#auditSearch').fill('');
  // Stored tokens stay German; the log shows their labels.
  await expect(page.locator('.audit-tbl tbody')).toContainText('„Open“ → „Fulfilled“');
  await expect(page.locator('.audit-tbl thead')).toHaveText(/Time.*User.*Area.*Action.*Detail/s);
  await page.locator('#auditUserFilter').selectOption('Jana Albers');
  await page.locator('.th-sort[data-col="ts"]').click(); // ascending
  await expect(page.locator('.audit-tbl tbody tr')).toHaveCount(2);
  await expect(page.locator('.audit-tbl tbody tr').first()).toContainText('Master data');

  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('[data-action="audit-csv"]').click(),
  ]);
  expect(download.suggestedFilename()).toMatch(/^RIV2-Ozeduza_Aenderungsprotokoll_\d{4}-\d{2}-\d{2}\.csv$/);
  const bytes = await readFile((await download.path())!);
  expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  const rows = parseCsv(bytes.toString('utf8').slice(1));
  expect(rows[0]).toEqual(['Zeitstempel (ISO)', 'Zeit', 'Nutzer', 'Bereich', 'Aktion', 'Detail']);
  expect(rows.slice(1).map((r) => [r[0], r[2], r[3], r[4], r[5]])).toEqual([
    ['2026-03-01T09:00:00.000Z', 'Jana Albers', 'Master data', 'Field changed', 'organisation updated'],
    ['2026-03-03T09:00:00.000Z', 'Jana Albers', 'System', 'State imported', 'import, "quoted", line\nbreak'],
  ]);
  await expect(page.locator('#toast')).toHaveText('Log exported as CSV (2 entries)');

  // Clearing leaves one entry that records it.
  await page.locator('[data-action="audit-clear"]').click();
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  await expect(page.locator('#auditCount')).toHaveText('0 of 1 entries (filtered).'); // the user filter stays
  await page.locator('[data-action="audit-reset"]').click();
  await expect(page.locator('#auditCount')).toHaveText('1 of 1 entries.');
  await expect(page.locator('.audit-tbl tbody tr').first()).toContainText('Log cleared');
  await expect(page.locator('.audit-tbl tbody tr').first()).toContainText('3 entries deleted');
});

/** An independent RFC 4180 reader (quoted fields, doubled quotes, CR LF, line breaks inside quotes). */
function parseCsv(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i += 1) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i += 1;
      } else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') {
      row.push(field);
      field = '';
    } else if (c === '\r' && text[i + 1] === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
      i += 1;
    } else field += c;
  }
  row.push(field);
  rows.push(row);
  return rows;
}

test('a long change log shows its newest rows at once and every row soon after', async ({ page }) => {
  const log = Array.from({ length: 1200 }, (_, i) => ({
    ts: new Date(Date.UTC(2026, 0, 1, 0, i)).toISOString(),
    user: 'Jana Albers',
    area: 'Stammdaten',
    action: 'Feld geändert',
    detail: `entry ${i}`,
  }));
  await page.addInitScript(
    (text) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('zephra_standalone_v1', text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    JSON.stringify({ auditLog: log }),
  );
  await openApp(page);
  await page.evaluate(() =>
    (window as unknown as { qzwTest: { switchTab(v: string): void } }).qzwTest.switchTab('audit'),
  );
  const rows = page.locator('#auditResults tbody tr');
  await expect(rows.first()).toContainText('entry 1199'); // newest first
  await expect(rows).toHaveCount(1200);
  await expect(rows.last()).toContainText('entry 0');
  // A new sort while rows are still being added draws the new order only.
  await page.locator('[data-action="audit-sort"][data-col="ts"]').click();
  await expect(rows.first()).toContainText('entry 0');
  await expect(rows).toHaveCount(1200);
  await expect(rows.last()).toContainText('entry 1199');
});
