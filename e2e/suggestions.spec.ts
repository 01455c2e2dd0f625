import { expect, test, type Page } from '@playwright/test';
import { readFileSync } from 'node:fs';
import { openApp } from './helpers';

const templateFiles: string[] = (
  JSON.parse(readFileSync('data/vorlagen/index.json', 'utf8')) as { vorlagen: Array<{ file: string }> }
).vorlagen.map((v) => v.file);

const openRequirements = async (page: Page): Promise<void> => {
  await page.locator('#tabs [data-view="anforderungen"]').click();
};
const panel = (page: Page) => page.locator('#reqSuggest');

test('with the shipped data no requirement has a differing suggestion; read mode hides the button', async ({
  page,
}) => {
  await openApp(page);
  await openRequirements(page);
  await page.locator('[data-action="req-suggest"]').click();
  await expect(panel(page)).toContainText('No requirement currently has a differing suggestion.');
  await expect(panel(page).locator('[data-action="req-sugg-apply"]')).toBeDisabled();
  await page.keyboard.press('Escape');
  await expect(panel(page)).toHaveCount(0);
  await page.locator('#btnModus').click();
  await expect(page.locator('[data-action="req-suggest"]')).toBeHidden();
});

test('documents and folders fulfilled: rows are pre-ticked except manual decisions; apply, change log, undo', async ({
  page,
}) => {
  await openApp(page);
  await page.evaluate((files) => {
    const s = (window as any).qzwTest.state();
    s.docMeta ??= {};
    s.regMeta ??= {};
    for (const f of files) s.docMeta[f] = { ...(s.docMeta[f] ?? {}), status: 'Erfüllt' };
    for (let nr = 1; nr <= 32; nr++) s.regMeta[String(nr)] = { ...(s.regMeta[String(nr)] ?? {}), status: 'Erfüllt' };
    s.assessments['IR2024-2690-1.2.1'].status = 'In Arbeit';
  }, templateFiles);
  await openRequirements(page);
  await page.locator('[data-action="req-suggest"]').click();
  const rows = panel(page).locator('tbody tr');
  const total = await rows.count();
  expect(total).toBeGreaterThan(100);
  const conflict = panel(page).locator('tbody tr', { has: page.locator('input[data-sugg="IR2024-2690-1.2.1"]') });
  await expect(conflict.locator('input')).not.toBeChecked();
  await expect(conflict).toContainText(
    'Existing manual decision (In progress) — will not be overwritten automatically.',
  );
  await expect(panel(page).locator('.req-sugg-count')).toHaveText(`${total - 1} selected`);
  // Untick one more: the counter follows.
  await panel(page).locator('input[data-sugg="IR2024-2690-1.1.1"]').uncheck();
  await expect(panel(page).locator('.req-sugg-count')).toHaveText(`${total - 2} selected`);
  const auditBefore = await page.evaluate(() => (window as any).qzwTest.state().auditLog.length);
  await panel(page).locator('[data-action="req-sugg-apply"]').click();
  await expect(page.locator('#toast')).toHaveText(`${total - 2} requirement(s) updated.`);
  const after = await page.evaluate(() => {
    const s = (window as any).qzwTest.state();
    return {
      a: s.assessments['IR2024-2690-1.1.2'].status,
      kept: s.assessments['IR2024-2690-1.2.1'].status,
      unticked: s.assessments['IR2024-2690-1.1.1'].status,
      audit: s.auditLog.slice(-1)[0],
      n: s.auditLog.length,
    };
  });
  expect(after).toMatchObject({ a: 'Erfüllt', kept: 'In Arbeit', unticked: 'Offen' });
  expect(after.n).toBe(auditBefore + 1);
  expect(after.audit).toMatchObject({ area: 'Anforderungen', action: 'Status-Vorschlag übernommen' });
  await expect(page.locator('#reqKpi')).toContainText(String(total - 2));
  // One undo brings every status back.
  await page.locator('#btnUndo').click();
  expect(await page.evaluate(() => (window as any).qzwTest.state().assessments['IR2024-2690-1.1.2'].status)).toBe(
    'Offen',
  );
});
