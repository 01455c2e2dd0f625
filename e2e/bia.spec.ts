import { expect, test, type Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { STORAGE_KEY, openApp, storedDocument } from './helpers';

const view = (page: Page) => page.locator('#view-bia');
const row = (page: Page, id: string) => page.locator(`#view-bia tbody tr[data-proc="${id}"]`);

async function openBia(page: Page): Promise<void> {
  await openApp(page);
  await page.locator('#tabs [data-view="bia"]').click();
  await expect(view(page).locator('.bia-kpis')).toBeVisible();
}

/** Seeds a stored document once (a reload keeps what the page saved since). */
async function seed(page: Page, doc: Record<string, unknown>): Promise<void> {
  await page.addInitScript(
    ([key, text]) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem(key, text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    [STORAGE_KEY, JSON.stringify(doc)] as const,
  );
}

const bia = (page: Page): Promise<Record<string, any>> =>
  page.evaluate(() => (window as any).qzwTest.state().bia as Record<string, any>);

test('the example processes: counters, restart order, and the table rows', async ({ page }) => {
  await openBia(page);
  const kpis = await view(page).locator('.bia-kpi-v').allTextContents();
  expect(kpis).toEqual(['7', '4', '3', '0', '0']);
  // Central first, ascending by MTO while no RTO is set; the rest by MTO, ties in list order.
  const order = await view(page).locator('.bia-order-list li strong').allTextContents();
  expect(order).toEqual(['PRC-02', 'PRC-01', 'PRC-03', 'PRC-06', 'PRC-04', 'PRC-05', 'PRC-07']);
  await expect(view(page).locator('tbody tr')).toHaveCount(7);
  await expect(view(page).locator('tbody tr.bia-incomplete')).toHaveCount(7);

  // An RTO typed in is stored without a redraw, then reorders after the next visit.
  const rto = row(page, 'PRC-07').locator('input[data-field="rto"]');
  await rto.fill('30 min');
  await expect(rto).toBeFocused();
  expect((await bia(page))['PRC-07'].rto).toBe('30 min');
  await page.locator('#tabs [data-view="register"]').click();
  await page.locator('#tabs [data-view="bia"]').click();
  const reordered = await view(page).locator('.bia-order-list li strong').allTextContents();
  expect(reordered.slice(4)).toEqual(['PRC-07', 'PRC-04', 'PRC-05']);
});

test('linking resources: a duplicate is refused, adopting from R5 twice adds nothing new', async ({ page }) => {
  await openBia(page);
  const r = row(page, 'PRC-01');
  const sel = r.locator('select.bia-res-sel');
  await sel.focus();
  await expect(sel.locator('optgroup')).toHaveCount(3);
  const value = await sel.locator('optgroup').first().locator('option').first().getAttribute('value');
  await sel.selectOption(value!);
  await expect(row(page, 'PRC-01').locator('.bia-chip')).toHaveCount(1);
  const again = row(page, 'PRC-01').locator('select.bia-res-sel');
  await again.focus();
  await again.selectOption(value!);
  await expect(page.locator('#toast')).toHaveText('Resource already linked');
  await expect(row(page, 'PRC-01').locator('.bia-chip')).toHaveCount(1);

  await row(page, 'PRC-01').locator('[data-action="bia-adopt-r5"]').click();
  await expect(page.locator('#toast')).toHaveText('6 resource(s) adopted from R5');
  await expect(row(page, 'PRC-01').locator('.bia-chip')).toHaveCount(7);
  await row(page, 'PRC-01').locator('[data-action="bia-adopt-r5"]').click();
  await expect(page.locator('#toast')).toHaveText('Already adopted');
  await expect(view(page).locator('.bia-kpi-v').nth(4)).toHaveText('1');

  // A register chip jumps to its register with the row highlighted.
  await row(page, 'PRC-01').locator('.bia-chip-go').first().click();
  await expect(page.locator('#tabs [data-view="register"]')).toHaveClass(/active/);
  await expect(page.locator('#regcard-3 tr.reg-hl')).toHaveCount(1);
});

test('a damage value and a typed field survive a reload', async ({ page }) => {
  await openBia(page);
  await row(page, 'PRC-02').locator('select[data-dim="finanz"]').selectOption('hoch');
  await row(page, 'PRC-02').locator('input[data-field="rpo"]').fill('15 min');
  await page.waitForTimeout(600); // the typed field saves debounced
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await page.locator('#tabs [data-view="bia"]').click();
  await expect(row(page, 'PRC-02').locator('select[data-dim="finanz"]')).toHaveValue('hoch');
  await expect(row(page, 'PRC-02').locator('input[data-field="rpo"]')).toHaveValue('15 min');
  const stored = (await storedDocument(page)) as { bia: Record<string, any> };
  expect(stored.bia['PRC-02'].impact.finanz).toBe('hoch');
});

test('review dates reach the deadlines, jump back, and export the right calendar event', async ({ page }) => {
  await seed(page, {
    register: {
      reg_5: [
        ['P-1', 'Payroll'],
        ['P-2', 'Billing'],
      ],
    },
    bia: { 'P-1': { review: '01.02.2027' }, 'P-2': { review: '01.03.2027' } },
    settings: { datasetVersion: 3 },
  });
  await openApp(page);
  await page.locator('#tabs [data-view="fristen"]').click();
  const second = page.locator('#view-fristen tr[data-frist="P|BIA|P-2"]');
  await expect(second).toContainText('P-2 Billing');
  await expect(second).toContainText('Next review (BIA)');
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    second.locator('[data-action="frist-ics"]').click(),
  ]);
  const ics = await readFile((await download.path())!, 'utf8');
  expect(ics).toContain('DTSTART;VALUE=DATE:20270301');
  expect(ics).not.toContain('20270201');

  await second.locator('[data-action="frist-done"]').click();
  await expect(page.locator('#tabs [data-view="bia"]')).toHaveClass(/active/);
  await expect(page.locator('#toast')).toHaveText('Maintain the BIA review dates in the BIA tab');
  await page.locator('#tabs [data-view="fristen"]').click();
  await page.locator('#view-fristen tr[data-frist="P|BIA|P-1"] td').nth(1).click();
  await expect(page.locator('#tabs [data-view="bia"]')).toHaveClass(/active/);
});

test('hand-added processes skip IDs used in R5; read mode locks edits but exports', async ({ page }) => {
  await seed(page, {
    register: { reg_5: [['P-M01', 'Registered process']] },
    bia: {},
    settings: { datasetVersion: 3 },
  });
  await openBia(page);
  await view(page).locator('[data-action="bia-add"]').last().click();
  await expect(page.locator('#toast')).toHaveText('Manual process P-M02 created');
  await row(page, 'P-M02').locator('input[data-field="name"]').fill('Payroll run');
  await expect(row(page, 'P-M02')).toContainText('manual');

  await page.locator('#btnModus').click();
  await expect(page.locator('body')).toHaveClass(/lesemodus/);
  await expect(row(page, 'P-M02').locator('input[data-field="name"]')).toBeDisabled();
  await expect(row(page, 'P-M01').locator('select[data-dim="betrieb"]')).toBeDisabled();
  await expect(view(page).locator('[data-action="bia-add"]').first()).toBeHidden();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    view(page).locator('[data-action="bia-export"]').click(),
  ]);
  expect(download.suggestedFilename()).toMatch(/^RIV2-Ozeduza_BIA_\d{4}-\d{2}-\d{2}\.csv$/);
});

test('the exported CSV read by Python’s csv module has the view’s rows and cells', async ({ page }) => {
  await seed(page, {
    register: {
      reg_5: [
        ['P-1', 'Payroll; "monthly"', '', 'zentral', '', 'Ann Lee', '1 Tag', 'ERP, Mail'],
        ['P-2', 'Billing\nrun', '', '', '', 'Bo Chen', '4 h', ''],
      ],
    },
    bia: {
      'P-1': {
        rto: '8 h',
        rpo: '1 h',
        impact: { finanz: 'hoch', betrieb: 'mittel' },
        ressourcen: [
          { reg: 3, id: 'AST-9', name: 'ERP' },
          { reg: null, id: '', name: 'Mail' },
        ],
        prio: '1',
        review: '01.02.2027',
      },
    },
    settings: { datasetVersion: 3 },
  });
  await openBia(page);
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    view(page).locator('[data-action="bia-export"]').click(),
  ]);
  await expect(page.locator('#toast')).toHaveText('BIA exported as CSV');
  const out = execFileSync(
    'python3',
    [
      '-c',
      'import csv,json,sys\nwith open(sys.argv[1], newline="", encoding="utf-8-sig") as f:\n  print(json.dumps(list(csv.reader(f, delimiter=";"))))',
      (await download.path())!,
    ],
    { encoding: 'utf8' },
  );
  const rows = JSON.parse(out) as string[][];
  expect(rows[0]).toHaveLength(14);
  expect(rows[0]?.[0]).toBe('Prozess-ID');
  expect(rows.slice(1)).toEqual([
    [
      'P-1',
      'Payroll; "monthly"',
      'zentral',
      '1 Tag',
      '8 h',
      '1 h',
      'hoch',
      '',
      '',
      'mittel',
      'R3 AST-9 ERP | Mail',
      '1',
      'Ann Lee',
      '01.02.2027',
    ],
    ['P-2', 'Billing\nrun', '', '4 h', '', '', '', '', '', '', '', '', 'Bo Chen', ''],
  ]);
  // The same cells as the view shows.
  await expect(row(page, 'P-1').locator('input[data-field="rto"]')).toHaveValue('8 h');
  await expect(row(page, 'P-1').locator('.bia-chip')).toHaveCount(2);
});

test('hostile text in R5 cells and BIA fields stays text everywhere', async ({ page }) => {
  const payload = `<img src=x onerror="window.__pwned='img'"> "><svg onload="window.__pwned='svg'">`;
  await seed(page, {
    register: { reg_5: [[payload, payload, '', 'zentral ' + payload, '', payload, payload, payload]] },
    bia: {
      [payload]: {
        rto: payload,
        review: '01.02.2027 ' + payload,
        impact: { finanz: payload },
        ressourcen: [{ reg: 3, id: payload, name: payload }, 'broken', { reg: 99, name: payload }],
      },
      __proto__x: 'not a record',
    },
    settings: { datasetVersion: 3 },
  });
  await openBia(page);
  await expect(view(page).locator('tbody tr')).toHaveCount(1);
  await expect(view(page).locator('.bia-order-list')).toContainText('<img src=x');
  await expect(view(page).locator('.bia-chip')).toHaveCount(2);
  await page.locator('#tabs [data-view="fristen"]').click();
  await expect(page.locator('#view-fristen')).toContainText('<svg onload');
  expect(await page.evaluate(() => (window as any).__pwned)).toBeUndefined();
  expect(await page.locator('img[src="x"], svg[onload]').count()).toBe(0);
});

test('without processes the view shows the empty state and one add button', async ({ page }) => {
  await seed(page, { register: { reg_5: [] }, bia: {}, settings: { datasetVersion: 3 } });
  await openBia(page);
  await expect(view(page).locator('.bia-empty')).toContainText('No processes recorded yet.');
  await expect(view(page).locator('.bia-empty strong')).toHaveText('R5 process register');
  await expect(view(page).locator('table')).toHaveCount(0);
  await view(page).locator('[data-action="bia-add"]').click();
  await expect(view(page).locator('tbody tr')).toHaveCount(1);
});
