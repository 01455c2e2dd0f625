import { expect, test, type Page } from '@playwright/test';
import { openApp, storedDocument } from './helpers';

const PNG_1PX = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);

async function openMasterData(page: Page): Promise<void> {
  await openApp(page);
  await page.locator('#tabs [data-view="stammdaten"]').click();
}

const storedKunde = async (page: Page): Promise<Record<string, unknown> | undefined> =>
  ((await storedDocument(page))?.['settings'] as { kunde: Record<string, unknown> } | undefined)?.kunde;

test('typing the organisation name updates the header at once and undoes in one step', async ({ page }) => {
  await openMasterData(page);
  await expect(page.locator('#hdrClient')).toHaveText('Client: –');
  await expect(page.locator('#hdrClient')).toHaveClass(/empty/);
  const org = page.locator('#stamm-organisation');
  await org.click();
  await org.pressSequentially('Auenfeld', { delay: 10 });
  await expect(page.locator('#hdrClient')).toHaveText('Client: Auenfeld');
  await org.pressSequentially(' Data Services GmbH', { delay: 10 });
  await expect(page.locator('#hdrClient')).toHaveText('Client: Auenfeld Data Services GmbH');
  await expect(page.locator('#hdrClient')).not.toHaveClass(/empty/);
  await page.locator('#view-stammdaten h2').click(); // leave the field

  await page.locator('#btnUndo').click();
  await expect(org).toHaveValue('');
  await expect(page.locator('#hdrClient')).toHaveText('Client: –');
  await expect(page.locator('#btnUndo')).toBeDisabled();
  await expect.poll(async () => (await storedKunde(page))?.organisation, { timeout: 1000 }).toBe('');
  const log = await page.evaluate(() => (window as any).qzwTest.state().auditLog);
  expect(log).toHaveLength(1);
  expect(log[0]).toMatchObject({
    area: 'Stammdaten',
    action: 'Feld geändert',
    detail: 'Organisation / company updated',
  });
});

test('a logo over 1,500,000 bytes is refused; exactly 1,500,000 bytes is taken', async ({ page }) => {
  await openMasterData(page);
  const big = Buffer.alloc(1_500_001);
  PNG_1PX.copy(big);
  await page.locator('#stammLogoFile').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: big });
  await expect(page.locator('#toast')).toHaveText('Logo too large (about 1.5 MB maximum)');
  await expect(page.locator('#stammLogoPreview')).toHaveText('no logo');
  await expect(page.locator('#stammLogoRemove')).toBeDisabled();
  expect(await page.evaluate(() => (window as any).qzwTest.state().settings.kunde.logo)).toBe('');

  const exact = big.subarray(0, 1_500_000);
  await page.locator('#stammLogoFile').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: exact });
  await expect(page.locator('#toast')).toHaveText('Customer logo saved');
  await expect(page.locator('#stammLogoPreview img')).toBeVisible();
});

test('removing the logo is undoable and the form follows', async ({ page }) => {
  await openMasterData(page);
  await page.locator('#stammLogoFile').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: PNG_1PX });
  await expect(page.locator('#stammLogoPreview img')).toBeVisible();
  const dataUrl = 'data:image/png;base64,' + PNG_1PX.toString('base64');
  await expect.poll(async () => (await storedKunde(page))?.logo, { timeout: 1000 }).toBe(dataUrl);

  await page.locator('#stammLogoRemove').click();
  await expect(page.locator('#toast')).toHaveText('Customer logo removed');
  await expect(page.locator('#stammLogoPreview')).toHaveText('no logo');
  await expect.poll(async () => (await storedKunde(page))?.logo, { timeout: 1000 }).toBe('');

  await page.locator('#btnUndo').click();
  await expect(page.locator('#stammLogoPreview img')).toHaveAttribute('src', dataUrl);
  await expect(page.locator('#stammLogoRemove')).toBeEnabled();
  await expect.poll(async () => (await storedKunde(page))?.logo, { timeout: 1000 }).toBe(dataUrl);
  const details = await page.evaluate(() => (window as any).qzwTest.state().auditLog.map((e: any) => e.detail));
  expect(details).toEqual(['Customer logo set', 'Customer logo removed']);
});

test('a text file named ".png" is refused by the decoder; the previous logo stays', async ({ page }) => {
  await openMasterData(page);
  const dataUrl = 'data:image/png;base64,' + PNG_1PX.toString('base64');
  await page.locator('#stammLogoFile').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: PNG_1PX });
  await expect(page.locator('#stammLogoPreview img')).toHaveAttribute('src', dataUrl);
  const text = Buffer.from('Notes for the logo, not a picture\n');
  await page.locator('#stammLogoFile').setInputFiles({ name: 'notes.png', mimeType: 'image/png', buffer: text });
  await expect(page.locator('#toast')).toHaveText('“notes.png” is not a readable image; the previous logo stays');
  await expect(page.locator('#stammLogoPreview img')).toHaveAttribute('src', dataUrl);
  await expect.poll(async () => (await storedKunde(page))?.logo).toBe(dataUrl);
  const details = await page.evaluate(() => (window as any).qzwTest.state().auditLog.map((e: any) => e.detail));
  expect(details).toEqual(['Customer logo set']);
});

test('the glossary shows its sections and all 13 chapters of the regulation text, collapsed', async ({ page }) => {
  await openApp(page);
  await page.locator('#btnMenu').click();
  await page.locator('#menuDrop [data-menu="view-glossar"]').click();
  const view = page.locator('#view-glossar');
  await expect(view.locator('h2')).toHaveText('Glossary');
  await expect(view.locator('.gloss-sec h3').first()).toHaveText('Obligation level of the requirements');
  await expect(view.locator('.gloss-term[title]')).toHaveText(['Optional']);
  const chapters = view.locator('#glossNis2Katalog details');
  await expect(chapters).toHaveCount(13);
  await expect(view.locator('#glossNis2Katalog details[open]')).toHaveCount(0);
  await expect(chapters.nth(12).locator('summary')).toHaveText(/^13 · Environmental and physical security/);
  await chapters.nth(10).locator('summary').click();
  await expect(chapters.nth(10).getByText('11.7.1', { exact: true })).toBeVisible();
});

test('the global search finds glossary terms and jumps to the glossary', async ({ page }) => {
  await openApp(page);
  await page.locator('#gsInput').fill('Informationssicherheitsbeauftragter');
  const group = page.locator('#gsResults .gs-group', { hasText: 'Glossary' });
  await expect(group.locator('.gs-head')).toHaveText('Glossary');
  await group.locator('.gs-hit').first().click();
  await expect(page.locator('#view-glossar')).toBeVisible();
  await expect(page.locator('#gsInput')).toHaveValue('');
});

test('the help view has its ten sections; the update check says it arrives later', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="hilfe"]').click();
  const sections = page.locator('#view-hilfe .hilfe-sec');
  await expect(sections).toHaveCount(10);
  await expect(sections.locator('h2, h3')).toHaveText([
    'Help & info',
    'Quick start – fill in, in this order',
    'Operating tips per area',
    'About',
    'My website',
    'Support',
    'Update',
    'Data protection notice',
    'Disclaimer',
    'Legal notice',
  ]);
  await page.locator('#btnUpdateCheck').click();
  await expect(page.locator('#updateStatus')).toContainText('later version');

  await page.locator('#tabs [data-view="uebersicht"]').click();
  await page.locator('#btnMenu').click();
  await page.locator('#menuDrop [data-menu="update-check"]').click();
  await expect(page.locator('#view-hilfe')).toBeVisible();
  await expect(page.locator('#updateStatus')).toContainText('later version');
});
