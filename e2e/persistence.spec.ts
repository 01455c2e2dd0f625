import { expect, test } from '@playwright/test';
import { STORAGE_KEY, countDocumentWrites, documentWrites, openApp, storedDocument } from './helpers';

const orgField = '#stamm-organisation';

async function openMasterData(page: import('@playwright/test').Page): Promise<void> {
  await page.locator('#tabs [data-view="stammdaten"]').click();
  await expect(page.locator(orgField)).toBeVisible();
}

test('ten keystrokes within 400 ms give exactly one save', async ({ page }) => {
  await countDocumentWrites(page);
  await openApp(page);
  await openMasterData(page);
  await page.waitForTimeout(500);
  const before = await documentWrites(page);
  await page.locator(orgField).pressSequentially('Auenfeld D', { delay: 25 });
  await page.waitForTimeout(900);
  expect((await documentWrites(page)) - before).toBe(1);
  expect(((await storedDocument(page))?.settings as any).kunde.organisation).toBe('Auenfeld D');
  await expect(page.locator('#hdrClient')).toHaveText('Client: Auenfeld D');
  await expect(page.locator('#saveIndicator')).toHaveText(/^Saved ✓ \d\d:\d\d:\d\d$/);
  await expect(page.locator('#hdrSaveText')).toHaveText('Saved locally');
  await expect(page.locator('#hdrSaveTime')).toHaveText(/^· last saved \d\d:\d\d:\d\d$/);
  await page.waitForTimeout(3400);
  await expect(page.locator('#saveIndicator')).toBeHidden();
  await expect(page.locator('#hdrSaveTime')).toHaveText(/last saved/);
});

test('closing the page 100 ms after typing keeps the text', async ({ context }) => {
  const page = await context.newPage();
  await openApp(page);
  await openMasterData(page);
  await page.locator(orgField).pressSequentially('Kept on close', { delay: 10 });
  await page.waitForTimeout(100);
  // close() with unload handlers returns before the page is gone: wait for it.
  const closed = page.waitForEvent('close');
  await page.close({ runBeforeUnload: true });
  await closed;
  const again = await context.newPage();
  await openApp(again);
  await openMasterData(again);
  await expect(again.locator(orgField)).toHaveValue('Kept on close');
  await expect(again.locator('#hdrClient')).toHaveText('Client: Kept on close');
});

test('in read mode nothing is written and a save attempt shows "Not saved"', async ({ page }) => {
  await countDocumentWrites(page);
  await openApp(page);
  await openMasterData(page);
  await page.locator(orgField).fill('Before viewer');
  await page.waitForTimeout(600);
  await page.locator('#btnModus').click();
  await expect(page.locator('#btnModus')).toHaveText('Viewer');
  await expect(page.locator(orgField)).toBeDisabled();
  const before = await documentWrites(page);
  await page.evaluate(() => (window as any).qzwTest.saveState());
  await expect(page.locator('#saveIndicator')).toHaveText('Not saved');
  await page.evaluate(() => {
    const el = document.querySelector<HTMLInputElement>('#stamm-organisation')!;
    el.disabled = false;
    el.value = 'Sneaked in';
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await expect(page.locator('#toast')).toHaveText('Read-only mode active – change not possible');
  await page.waitForTimeout(600);
  expect(await documentWrites(page)).toBe(before);
  expect(((await storedDocument(page))?.settings as any).kunde.organisation).toBe('Before viewer');
  // Back to Editor: the fields are editable again.
  await page.locator('#btnModus').click();
  await expect(page.locator('#btnModus')).toHaveText('Editor');
  await expect(page.locator(orgField)).toBeEnabled();
  await expect(page.locator(orgField)).toHaveValue('Before viewer');
});

test('a stored document that does not parse is set aside, reported once and not destroyed', async ({ page }) => {
  const broken = '{"settings": {"kunde": {"organisation": "Lost Ltd"}} ,,, truncated';
  await page.addInitScript(
    ([key, text]) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem(key, text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    [STORAGE_KEY, broken] as const,
  );
  await openApp(page);
  await expect(page.locator('#uiConfirmTitle')).toHaveText('Stored data could not be read');
  await expect(page.locator('#uiConfirm')).toContainText('zephra_standalone_v1_unlesbar');
  await page.locator('#uiConfirm button[data-role="confirm"]').click();
  expect(await page.evaluate(() => localStorage.getItem('zephra_standalone_v1_unlesbar'))).toBe(broken);
  // The first save may now replace the unreadable text; the copy stays.
  await openMasterData(page);
  await page.locator(orgField).fill('New start');
  await page.waitForTimeout(600);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await expect(page.locator('#uiConfirm')).toHaveCount(0);
  expect(await page.evaluate(() => localStorage.getItem('zephra_standalone_v1_unlesbar'))).toBe(broken);
});

test('a full key-value store shows the message and keeps the change in memory', async ({ page }) => {
  await openApp(page);
  await openMasterData(page);
  await page.evaluate((key) => {
    const orig = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k: string, v: string) {
      if (k === key) throw new DOMException('quota', 'QuotaExceededError');
      return orig.call(this, k, v);
    };
  }, STORAGE_KEY);
  await page.locator(orgField).fill('Only in memory');
  await expect(page.locator('#toast')).toHaveText('Saving failed (storage full?)', { timeout: 2000 });
  await expect(page.locator('#saveIndicator')).toHaveText('Not saved');
  await expect(page.locator('#hdrSaveText')).toHaveText('Not saved (storage full?)');
  expect(await page.evaluate(() => (window as any).qzwTest.state().settings.kunde.organisation)).toBe('Only in memory');
});

test('storage line names the mode and the place', async ({ page }) => {
  await openApp(page);
  await expect(page.locator('#hdrStoreMode')).toHaveText(/· Storage: browser/);
  await expect(page.locator('#hdrStoreMode')).toHaveAttribute('title', /Local browser storage|connected data folder/);
  await expect(page.locator('#hdrVersion')).toHaveText('v2.49.18');
});
