import { expect, test } from '@playwright/test';
import { openApp } from './helpers';

// The browser's origin-private file system stands in for a folder the user picks: it offers the same
// directory-handle interface that the folder chooser returns.
test.beforeEach(async ({ page }) => {
  await page.addInitScript(() => {
    (window as any).showDirectoryPicker = () => navigator.storage.getDirectory();
  });
});

async function opfsWrite(page: import('@playwright/test').Page, name: string, text: string): Promise<void> {
  await page.evaluate(
    async ([n, t]) => {
      const root = await navigator.storage.getDirectory();
      const w = await (await root.getFileHandle(n, { create: true })).createWritable();
      await w.write(t);
      await w.close();
    },
    [name, text] as const,
  );
}

async function opfsRead(page: import('@playwright/test').Page, name: string): Promise<string | null> {
  return page.evaluate(async (n) => {
    try {
      const root = await navigator.storage.getDirectory();
      return await (await (await root.getFileHandle(n)).getFile()).text();
    } catch {
      return null;
    }
  }, name);
}

test('connecting a folder with only the legacy file loads it, renames it and saves there', async ({ page }) => {
  await openApp(page);
  await expect(page.locator('#folderBanner')).toBeVisible();
  await expect(page.locator('#hdrStoreMode')).toHaveText('· Storage: browser (folder possible)');
  const legacy = JSON.stringify({ settings: { kunde: { organisation: 'From the folder' } } });
  await opfsWrite(page, 'zephra-data.json', legacy);

  await page.locator('[data-action="fsa-connect"]').click();
  await expect(page.locator('#hdrClient')).toHaveText('Client: From the folder');
  await expect(page.locator('#folderBanner')).toBeHidden();
  await expect(page.locator('#hdrStoreMode')).toHaveText('· Storage: local file (folder)');
  await expect(page.locator('#hdrStoreMode')).toHaveAttribute(
    'title',
    /QUORVEX-NIS2\.json \(connected data folder in the browser\)/,
  );
  expect(await opfsRead(page, 'zephra-data.json')).toBeNull();
  await expect
    .poll(async () => JSON.parse((await opfsRead(page, 'QUORVEX-NIS2.json')) ?? '{}').settings?.kunde?.organisation)
    .toBe('From the folder');

  // Edits go to the folder file.
  await page.locator('#tabs [data-view="stammdaten"]').click();
  await page.locator('#stamm-organisation').fill('Edited in folder mode');
  await expect
    .poll(async () => JSON.parse((await opfsRead(page, 'QUORVEX-NIS2.json')) ?? '{}').settings?.kunde?.organisation)
    .toBe('Edited in folder mode');

  // The remembered folder reconnects at the next start; its file wins over the cached copy.
  await opfsWrite(
    page,
    'QUORVEX-NIS2.json',
    JSON.stringify({ settings: { kunde: { organisation: 'Changed on disk' } } }),
  );
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await expect(page.locator('#hdrStoreMode')).toHaveText('· Storage: local file (folder)');
  await expect(page.locator('#hdrClient')).toHaveText('Client: Changed on disk');
});
