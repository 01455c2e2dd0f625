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

test('two quick saves in folder mode land in order: the newer text wins over a slow older write', async ({ page }) => {
  // Commits of the folder file can be made slow on request, as a busy disk or network share would be.
  await page.addInitScript(() => {
    const w = window as unknown as { __slowCommits: number };
    w.__slowCommits = 0;
    const proto = (window as any).FileSystemWritableFileStream.prototype;
    const close = proto.close;
    proto.close = async function (this: unknown) {
      if (w.__slowCommits > 0) {
        w.__slowCommits -= 1;
        await new Promise((r) => setTimeout(r, 700));
      }
      return close.call(this);
    };
  });
  await openApp(page);
  await page.locator('[data-action="fsa-connect"]').click();
  await expect(page.locator('#hdrStoreMode')).toHaveText('· Storage: local file (folder)');
  await page.waitForTimeout(300);
  const org = async (): Promise<string | undefined> =>
    JSON.parse((await opfsRead(page, 'QUORVEX-NIS2.json')) ?? '{}').settings?.kunde?.organisation;
  await page.evaluate(async () => {
    const api = (window as any).qzwTest;
    (window as any).__slowCommits = 1;
    api.state().settings.kunde.organisation = 'Older';
    api.saveState();
    await new Promise((r) => setTimeout(r, 350)); // the older write is now in flight and slow
    api.state().settings.kunde.organisation = 'Newer';
    api.saveState();
  });
  await expect.poll(org, { timeout: 3000 }).toBe('Newer');
  await expect(page.locator('#saveIndicator')).toHaveText(/^Saved ✓/);
  await page.waitForTimeout(1000);
  expect(await org()).toBe('Newer');
});

const unreadableFolderFiles: [string, (page: import('@playwright/test').Page) => Promise<void>, RegExp][] = [
  [
    'a folder in place of the file',
    (page) =>
      page.evaluate(async () => {
        await (await navigator.storage.getDirectory()).getDirectoryHandle('QUORVEX-NIS2.json', { create: true });
      }),
    /QUORVEX-NIS2\.json could not be read \(TypeMismatchError/,
  ],
  [
    'a file that holds no document',
    (page) => opfsWrite(page, 'QUORVEX-NIS2.json', '{"settings": {"kunde": trunc'),
    /QUORVEX-NIS2\.json could not be read \(no readable document\)/,
  ],
];

for (const [name, plant, message] of unreadableFolderFiles) {
  test(`an unreadable folder file is left untouched: ${name}`, async ({ page }) => {
    await openApp(page);
    await page.locator('#tabs [data-view="stammdaten"]').click();
    await page.locator('#stamm-organisation').fill('Typed before connecting');
    await plant(page);
    const before = await opfsRead(page, 'QUORVEX-NIS2.json');
    await page.waitForTimeout(600);

    await page.locator('[data-action="fsa-connect"]').click();
    await expect(page.locator('#folderBanner')).toBeVisible();
    await expect(page.locator('#protectedMsg')).toHaveText(message);
    await expect(page.locator('#folderBanner [data-action="store-retry"]')).toHaveText('Try again');
    await expect(page.locator('#btnModus')).toHaveText('Viewer');
    await expect(page.locator('#hdrStoreMode')).toHaveText('· Storage: browser (folder possible)');
    // Leaving read mode is refused while the file is unreadable; saving is refused.
    await page.locator('#btnModus').click();
    await expect(page.locator('#btnModus')).toHaveText('Viewer');
    await expect(page.locator('#stamm-organisation')).toBeDisabled();
    await page.evaluate(() => (window as any).qzwTest.saveState());
    await expect(page.locator('#saveIndicator')).toHaveText('Not saved');
    await page.waitForTimeout(600);
    expect(await opfsRead(page, 'QUORVEX-NIS2.json')).toBe(before);
    // The change typed before connecting stayed in the browser's own storage.
    expect(
      await page.evaluate(() => JSON.parse(localStorage.getItem('zephra_standalone_v1')!).settings.kunde.organisation),
    ).toBe('Typed before connecting');
  });
}
