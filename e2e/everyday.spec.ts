import { expect, test } from '@playwright/test';
import { openApp } from './helpers';

test('the adopt dialog offers both versions and a visible Cancel that adopts nothing', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="dokumente"]').click();
  await page.locator('#docSearch').fill('Cloud Security Concept');
  const row = page.locator('.doc-catalogue [data-doc-row][data-file="Konzept_Cloud-Sicherheitskonzept.md"]');
  await row.locator('[data-action="doc-adopt"]').click();
  const buttons = page.locator('#uiConfirm .qz-modal-actions button');
  await expect(buttons).toHaveText(['Cancel', 'Start from the completed example', 'Start from the empty template']);
  for (const b of await buttons.all()) await expect(b).toBeVisible();
  await expect(page.locator('#uiConfirm [data-role="cancel"]')).toBeFocused();
  await page.locator('#uiConfirm [data-role="cancel"]').click();
  await expect(page.locator('#uiConfirm')).toHaveCount(0);
  const adopted = () =>
    page.evaluate(() => 'Konzept_Cloud-Sicherheitskonzept.md' in (window as any).qzwTest.state().docs);
  expect(await adopted()).toBe(false);
  await row.locator('[data-action="doc-adopt"]').click();
  await page.locator('#uiConfirm [data-role="alternative"]').click();
  await expect(page.locator('#docEditorArea')).toBeVisible();
  expect(await adopted()).toBe(true);
  expect(await page.evaluate(() => (window as any).qzwTest.state().auditLog.at(-1).detail)).toBe(
    'Cloud Security Concept (Example)',
  );
});

test('sidebar blocks with a single choice are not shown; the filter blocks are', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="anforderungen"]').click();
  const side = page.locator('#reqSidebar');
  await expect(side.locator('[data-filter="filterStatus"]').first()).toBeVisible();
  for (const block of await side.locator('.req-side-group').all()) {
    const choices = await block.locator('.req-toggle > button, .req-filter, input').count();
    if (choices === 1 && (await block.locator('.req-toggle').count()) === 1) await expect(block).toBeHidden();
    else await expect(block).toBeVisible();
  }
  await expect(side.locator('.req-group-mode')).toBeHidden();
  await expect(side.locator('.req-sort-mode')).toBeHidden();
});

test('the Editor/Viewer button says what it shows and what a click does', async ({ page }) => {
  await openApp(page);
  const btn = page.locator('#btnModus');
  await expect(btn).toHaveText('Editor');
  await expect(btn).toHaveAttribute('title', /^Editor: you can change the data\. Click to switch to Viewer/);
  await btn.click();
  await expect(btn).toHaveText('Viewer');
  await expect(btn).toHaveAttribute('title', /^Viewer: you are reading only.*Click to edit again/);
});

test('"+ Add row" puts the caret into the new row, ready for typing', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="register"]').click();
  const card = page.locator('#regcard-3');
  const before = await card.locator('tbody > tr').count();
  await card.locator('[data-action="reg-add"]').click();
  const neu = card.locator(`tbody > tr[data-row="${before}"]`);
  await expect(neu.locator('textarea').first()).toBeFocused();
  await expect(neu).toBeInViewport();
  await page.keyboard.type('Typed straight away');
  await page.locator('#view-register h2').first().click();
  const stored = await page.evaluate((n) => (window as any).qzwTest.state().register.reg_3[n], before);
  expect(stored).toContain('Typed straight away');
});
