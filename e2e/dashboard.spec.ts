import { expect, test } from '@playwright/test';
import { STORAGE_KEY, openApp } from './helpers';

const dash = (page: import('@playwright/test').Page) => page.locator('#view-uebersicht');

test('a new database: 161 open, nothing fulfilled, the first eight open mandatory requirements', async ({ page }) => {
  await openApp(page);
  await expect(dash(page).locator('.dash-status .dash-donut-n')).toHaveText('161');
  await expect(dash(page).locator('.dash-compl')).toContainText('0 / 161 processed');
  await expect(dash(page).locator('.dash-ready')).toContainText('0 / 161 mandatory fulfilled');
  await expect(dash(page).locator('.dash-ready')).toContainText('Many mandatory requirements still open');
  await expect(dash(page).locator('.dash-open li')).toHaveCount(8);
  await expect(dash(page).locator('.dash-open-card')).toContainText(
    'There are 161 open or unfulfilled mandatory requirements in total – the first 8 are shown here.',
  );
  await expect(dash(page).locator('.dash-chapters .dash-chapter')).toHaveCount(13);
  await expect(dash(page).locator('.dash-cov .dash-chapter')).toHaveCount(13);
  await expect(dash(page).locator('.dash-docreg')).toContainText('32 folders');
  // The example risk register: 16 high, 20 medium, 4 low initial risks; five listed, eleven more.
  await expect(dash(page).locator('.dash-risk-counts')).toHaveText(/16\s+high\s+20\s+medium\s+4\s+low/);
  await expect(dash(page).locator('.dash-risk .dash-list li')).toHaveCount(5);
  await expect(dash(page).locator('.dash-risk')).toContainText('A further 11 high risk(s) in the Risk tab.');
});

test('every switch recomputes, and the tiles lead to their views', async ({ page }) => {
  await openApp(page);
  // A status changed elsewhere shows on the next visit.
  await page.evaluate(() => {
    const s = (window as any).qzwTest.state();
    s.assessments['IR2024-2690-1.1.1'].status = 'Erfüllt';
  });
  await page.locator('#tabs [data-view="anforderungen"]').click();
  await page.locator('#tabs [data-view="uebersicht"]').click();
  await expect(dash(page).locator('.dash-compl')).toContainText('1 / 161 processed');
  await expect(dash(page).locator('.dash-open li')).toHaveCount(8);

  // An open requirement opens its card, highlighted.
  const first = dash(page).locator('.dash-open li').first();
  const id = await first.getAttribute('data-req');
  await first.click();
  await expect(page.locator('#tabs [data-view="anforderungen"]')).toHaveClass(/active/);
  await expect(page.locator(`.req-card[data-req="${id}"]`)).toBeInViewport();

  // An indicator row opens the indicator register on its row.
  await page.evaluate(() => (window as any).qzwTest.switchTab('uebersicht'));
  const kpi = dash(page).locator('.dash-kpi tr[data-action="dash-kpi-row"]').nth(1);
  await kpi.click();
  await expect(page.locator('#tabs [data-view="register"]')).toHaveClass(/active/);
  await expect(page.locator('#regcard-24 tr.reg-hl')).toHaveCount(1);

  // The due-date tile opens the deadline view.
  await page.evaluate(() => (window as any).qzwTest.switchTab('uebersicht'));
  await dash(page).locator('.dash-due .dash-click').first().click();
  await expect(page.locator('#tabs [data-view="fristen"]')).toHaveClass(/active/);
});

test('hostile register text and titles stay text on the overview', async ({ page }) => {
  const payload = `<img src=x onerror="window.__pwned='img'">`;
  const kpi = Array.from({ length: 12 }, () => payload);
  await page.addInitScript(
    ([key, text]) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem(key, text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    [
      STORAGE_KEY,
      JSON.stringify({
        register: { reg_24: [kpi], reg_11: [['V', payload, '', '', '', '', '', '', '2020-01-01', '', '', '', '']] },
        settings: { datasetVersion: 3 },
      }),
    ] as const,
  );
  await openApp(page);
  await expect(dash(page).locator('.dash-kpi')).toContainText('<img src=x');
  expect(await page.evaluate(() => (window as any).__pwned)).toBeUndefined();
  expect(await dash(page).locator('img').count()).toBe(0);
});
