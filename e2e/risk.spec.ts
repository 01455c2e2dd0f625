import { expect, test, type Page } from '@playwright/test';
import { openApp, storedDocument } from './helpers';

const view = (page: Page) => page.locator('#view-risiko');
const tile = (page: Page, mode: 'initial' | 'rest') => page.locator(`#riskTiles [data-risk-mode="${mode}"]`);
const card = (page: Page, id: string) => page.locator(`#riskCockpit details[data-ck="${id}"]`);
const stored = (page: Page) => storedDocument(page) as Promise<any>;

async function openRisk(page: Page): Promise<void> {
  await openApp(page);
  await page.locator('#tabs [data-view="risiko"]').click();
  await expect(view(page).locator('h2')).toHaveText('Risk cockpit');
}

async function statCounts(page: Page, mode: 'initial' | 'rest'): Promise<string[]> {
  return tile(page, mode).locator('.risk-stat-n').allTextContents();
}

test('tiles show the example figures; a cockpit edit updates them, survives a reload and is logged', async ({
  page,
}) => {
  await openRisk(page);
  expect(await statCounts(page, 'initial')).toEqual(['15', '20', '5']);
  expect(await statCounts(page, 'rest')).toEqual(['1', '13', '26']);
  await expect(view(page).locator('.ck-count')).toHaveText('40 of 40 risks');
  await expect(tile(page, 'initial')).toContainText('Method: 3×3 matrix');
  await expect(tile(page, 'initial').locator('.risk-unrated')).toHaveCount(0);

  // medium × medium; raising the impact to high makes it a high risk.
  await card(page, 'R-040').locator('summary').click();
  const ausw = card(page, 'R-040').locator('select[data-ck-key="ausw"]');
  await expect(ausw).toHaveValue('mittel');
  await ausw.selectOption('hoch');
  expect(await statCounts(page, 'initial')).toEqual(['16', '19', '5']);
  await expect(card(page, 'R-040')).toHaveAttribute('data-stufe', 'hoch');
  await expect(card(page, 'R-040')).toHaveAttribute('open', '');
  await expect(card(page, 'R-040').locator('.ck-line')).toContainText('medium × high = 6');

  const log = (await page.evaluate(() => (window as any).qzwTest.state().auditLog)) as any[];
  expect(log.at(-1)).toMatchObject({ area: 'Risiko-Cockpit R-040', action: 'Feld geändert' });
  expect(log.at(-1).detail).toBe('ausw: „mittel“ → „hoch“');
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await page.locator('#tabs [data-view="risiko"]').click();
  expect(await statCounts(page, 'initial')).toEqual(['16', '19', '5']);
  await page.locator('#btnMenu').click();
  await page.locator('#menuDrop [data-menu="view-audit"]').click();
  await expect(page.locator('#view-audit')).toContainText('Risk cockpit R-040');
});
