import { expect, test, type Page } from '@playwright/test';
import { openApp } from './helpers';

type Doc = {
  register: Record<string, string[][]>;
  docs: Record<string, { html: string }>;
  docMeta: Record<string, unknown>;
  auditLog: { action: string; detail: string }[];
  settings: { kunde: { organisation?: string } };
};
const snapshot = (page: Page): Promise<Doc> =>
  page.evaluate(() => JSON.parse(JSON.stringify((window as any).qzwTest.state())) as Doc);

const CLOUD = 'Konzept_Cloud-Sicherheitskonzept.md';

async function confirmTwice(page: Page): Promise<void> {
  await expect(page.locator('#uiConfirmTitle')).toHaveText('Remove example data?');
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  await expect(page.locator('#uiConfirmTitle')).toHaveText('Really remove the example data?');
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  await expect(page.locator('#uiConfirm')).toHaveCount(0);
}

test('"Remove example data" keeps everything the user wrote, is one undo point and stays removed', async ({ page }) => {
  test.setTimeout(90_000);
  await openApp(page);
  await expect(page.locator('#beispielBanner')).toContainText('This data set holds examples');

  // The user's own work: a changed example row, an own row, an edited document, master data.
  await page.locator('#tabs [data-view="register"]').click();
  const r2cell = page.locator('#regcard-2 tbody tr[data-row="0"] > td[data-col="1"] textarea');
  await r2cell.fill('Jana Albers (changed by us)');
  await page.locator('#regcard-3 [data-action="reg-add"]').click();
  await page.keyboard.type('Our own process owner');
  await page.locator('#view-register h2').first().click();
  await page.locator('#tabs [data-view="dokumente"]').click();
  await page.locator('#docSearch').fill('Cloud Security Concept');
  await page.locator(`[data-doc-row][data-file="${CLOUD}"] [data-action="doc-adopt"]`).click();
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  await page.locator('#docEditorArea').click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(' Our own sentence.');
  await page.locator('#docModal [data-action="doc-save"]').click();
  await page.locator('#docModal [data-action="doc-close"]').click();
  await page.locator('#tabs [data-view="stammdaten"]').click();
  await page.locator('#stamm-organisation').fill('Auenfeld Data Services GmbH');
  await page.locator('#view-stammdaten h2').click();

  const before = await snapshot(page);
  const r3Own = before.register['reg_3']!.length - 1;
  const unchangedDocs = Object.keys(before.docs).filter((f) => f !== CLOUD);
  expect(unchangedDocs.length).toBeGreaterThan(40);

  await page.locator('#btnMenu').click();
  await page.locator('#menuDrop [data-menu="bsp-remove"]').click();
  await expect(page.locator('#uiConfirm .qz-modal-msg')).toContainText('register rows');
  await expect(page.locator('#uiConfirm .qz-modal-msg')).toContainText(`${unchangedDocs.length} adopted documents`);
  await confirmTwice(page);
  await expect(page.locator('#toast')).toContainText('Example data removed:');
  await expect(page.locator('#beispielBanner')).toHaveCount(0);

  const after = await snapshot(page);
  expect(after.register['reg_2']!.map((r) => r[1])).toEqual(['Jana Albers (changed by us)']);
  expect(after.register['reg_3']).toEqual([before.register['reg_3']![r3Own]]);
  expect(after.register['reg_3']![0]![0]).toBe('Our own process owner');
  // Registers never opened hold no examples and get none when opened.
  expect(after.register['reg_9']).toEqual([]);
  expect(Object.keys(after.docs)).toEqual([CLOUD]);
  expect(after.docs[CLOUD]!.html).toContain('Our own sentence.');
  expect(Object.keys(after.docMeta)).toEqual([CLOUD]);
  expect(after.settings.kunde.organisation).toBe('Auenfeld Data Services GmbH');
  expect(after.auditLog.at(-1)).toMatchObject({ action: 'Beispieldaten entfernt' });
  await page.locator('#tabs [data-view="register"]').click();
  await expect(page.locator('#regcard-9 tbody tr')).toHaveCount(0);

  // One undo point brings back all of it, the document register's metadata included.
  await page.locator('#btnUndo').click();
  await expect(page.locator('#toast')).toHaveText('Undone: Example data removed · System');
  const undone = await snapshot(page);
  expect(undone.register).toEqual(before.register);
  expect(undone.docs).toEqual(before.docs);
  expect(undone.docMeta).toEqual(before.docMeta);

  // Removed again and reloaded: nothing comes back, and the first-start offer does not return.
  await page.locator('#btnRedo').click();
  await expect.poll(async () => Object.keys((await snapshot(page)).docs)).toEqual([CLOUD]);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  const reloaded = await snapshot(page);
  expect(reloaded.register['reg_2']!.map((r) => r[1])).toEqual(['Jana Albers (changed by us)']);
  expect(reloaded.register['reg_9']).toEqual([]);
  await expect(page.locator('#beispielBanner')).toHaveCount(0);
  // Nothing unchanged is left: the menu says so instead of asking.
  await page.locator('#btnMenu').click();
  await page.locator('#menuDrop [data-menu="bsp-remove"]').click();
  await expect(page.locator('#toast')).toHaveText('No unchanged example data is left');
});

test('"Start empty" at the first start leaves empty registers and no adopted documents; "Keep" keeps them', async ({
  page,
  browser,
}) => {
  await openApp(page);
  await page.locator('#beispielBanner [data-action="bsp-start-empty"]').click();
  await confirmTwice(page);
  const empty = await snapshot(page);
  expect(Object.values(empty.register).every((rows) => rows.length === 0)).toBe(true);
  expect(Object.keys(empty.register).length).toBeGreaterThanOrEqual(32);
  expect(empty.docs).toEqual({});
  await page.locator('#tabs [data-view="fristen"]').click();
  await expect(page.locator('#view-fristen')).toBeVisible();
  await expect(page.locator('#view-fristen tbody tr')).toHaveCount(0);

  // A second, fresh data set: keeping the examples closes the offer for good.
  const fresh = await (await browser.newContext()).newPage();
  await openApp(fresh);
  await fresh.locator('#beispielBanner [data-action="bsp-keep"]').click();
  await expect(fresh.locator('#beispielBanner')).toHaveCount(0);
  await fresh.reload();
  await fresh.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await expect(fresh.locator('#beispielBanner')).toHaveCount(0);
  expect(Object.keys((await snapshot(fresh)).docs).length).toBeGreaterThan(40);
  await fresh.context().close();
});
