import { expect, test, type Page } from '@playwright/test';
import { openApp } from './helpers';

// A first start seeds the registers with the example organisation. Its dates are moved to the day of
// seeding, so the deadline view shows a few overdue deadlines as a demonstration and most deadlines
// within the coming year, whatever the date of the first start.
const MAX_UEBERFAELLIG = 15;

async function ersterStart(page: Page, heute?: string): Promise<void> {
  if (heute) await page.clock.setFixedTime(new Date(`${heute}T09:00:00`));
  await openApp(page);
  await page.locator('#tabs [data-view="fristen"]').click();
  await expect(page.locator('#fristAnzAll')).toBeVisible();
}

const zahl = async (page: Page, id: string): Promise<number> => Number(await page.locator(`#${id}`).textContent());

/** Days from the page's today to each listed deadline (YYYY-MM-DD in the date column). */
async function tageBisFrist(page: Page): Promise<number[]> {
  return page.evaluate(() => {
    const t = new Date();
    const heute = new Date(t.getFullYear(), t.getMonth(), t.getDate()).getTime();
    return [...document.querySelectorAll('#view-fristen tbody tr[data-frist]')].flatMap((tr) => {
      const m = /(\d{4})-(\d{2})-(\d{2})/.exec((tr as HTMLTableRowElement).cells[4]?.textContent ?? '');
      if (!m) return [];
      return [Math.round((new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])).getTime() - heute) / 86_400_000)];
    });
  });
}

for (const heute of [undefined, '2028-07-04']) {
  test(`a first start ${heute ? `on ${heute}` : 'today'} shows a handful of overdue deadlines and most within the year`, async ({
    page,
  }) => {
    await ersterStart(page, heute);
    const alle = await zahl(page, 'fristAnzAll');
    const ueberfaellig = await zahl(page, 'fristAnzOverdue');
    expect(alle).toBeGreaterThan(300);
    expect(ueberfaellig).toBeGreaterThanOrEqual(1);
    expect(ueberfaellig).toBeLessThanOrEqual(MAX_UEBERFAELLIG);

    const tage = await tageBisFrist(page);
    expect(tage).toHaveLength(alle);
    expect(tage.filter((d) => d < 0)).toHaveLength(ueberfaellig);
    expect(tage.filter((d) => d >= 0 && d <= 366).length / alle).toBeGreaterThan(0.9);
  });
}

test('a stored document keeps its dates on the next start', async ({ page }) => {
  await ersterStart(page);
  const vorher = await page.evaluate(() => (window as any).qzwTest.state().register.reg_11[0][8]);
  await page.clock.setFixedTime(new Date('2030-01-15T09:00:00'));
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  expect(await page.evaluate(() => (window as any).qzwTest.state().register.reg_11[0][8])).toBe(vorher);
});
