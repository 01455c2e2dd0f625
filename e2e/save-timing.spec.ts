import { expect, test, type Locator, type Page } from '@playwright/test';
import { countDocumentWrites, documentWrites, openApp, storedDocument } from './helpers';

// Saving happens after the click, not inside it; closing and reloading never lose what is pending;
// read mode refuses undo and redo like every other change.

const ID = 'IR2024-2690-3.2.1';
const CHAPTER3 = '3|Incident handling';

async function openCard(page: Page): Promise<Locator> {
  await page.locator('#tabs [data-view="anforderungen"]').click();
  const group = page.locator(`.req-group[data-gkey="${CHAPTER3}"]`);
  if ((await group.locator('.req-group-head').getAttribute('aria-expanded')) !== 'true') {
    await group.locator('.req-group-head').click();
  }
  const card = page.locator(`.req-card[data-req="${ID}"]`);
  await expect(card).toBeVisible();
  return card;
}

const storedStatus = async (page: Page): Promise<string | undefined> =>
  ((await storedDocument(page))?.['assessments'] as Record<string, { status?: string }> | undefined)?.[ID]?.status;
const memoryStatus = (page: Page): Promise<string | undefined> =>
  page.evaluate((id) => (window as any).qzwTest.state().assessments[id]?.status, ID);

test('a change followed by a reload 300 ms later is in the stored document', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  await card.locator('.req-status-btn').click();
  const status = await memoryStatus(page);
  expect(status).toBe('In Arbeit');
  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  expect(await memoryStatus(page)).toBe('In Arbeit');
  expect(await storedStatus(page)).toBe('In Arbeit');
});

test('typed text followed at once by a reload is in the stored document', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="stammdaten"]').click();
  await page.locator('#stamm-organisation').pressSequentially('Reloaded Ltd', { delay: 5 });
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  expect(((await storedDocument(page))?.['settings'] as any).kunde.organisation).toBe('Reloaded Ltd');
});

test('ten changes within the save window give one write; the indicator shows unsaved until it is done', async ({
  page,
}) => {
  await countDocumentWrites(page);
  await openApp(page);
  await openCard(page);
  await page.waitForTimeout(1000); // writes of opening the list are done
  const before = await documentWrites(page);
  // Ten real clicks on the status button inside one task: well within the save window.
  const indicator = await page.evaluate((id) => {
    for (let i = 0; i < 10; i++) {
      document.querySelector<HTMLElement>(`.req-card[data-req="${id}"] .req-status-btn`)!.click();
    }
    return document.getElementById('saveIndicator')!.textContent;
  }, ID);
  expect(indicator).toBe('Saving…');
  expect(await documentWrites(page)).toBe(before); // nothing written inside the clicks
  await expect(page.locator('#saveIndicator')).toHaveText(/^Saved ✓/);
  await page.waitForTimeout(400);
  expect((await documentWrites(page)) - before).toBe(1);
  // Ten steps through the six states end four states after "Offen".
  expect(await memoryStatus(page)).toBe('Nicht erfüllt');
  expect(await storedStatus(page)).toBe('Nicht erfüllt');
});

test('undo and redo are refused in read mode, from the header, the keyboard and the menu', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  await card.locator('.req-status-btn').click();
  await expect(page.locator('#saveIndicator')).toHaveText(/^Saved ✓/);
  await page.locator('#btnUndo').click();
  await expect.poll(() => memoryStatus(page)).toBe('Offen');
  // One step on each stack: an undo and a redo would both be possible.
  await card.locator('.req-status-btn').click();
  await page.locator('#btnUndo').click();
  await page.locator('#btnRedo').click();
  await page.locator('#btnUndo').click();
  await expect.poll(() => memoryStatus(page)).toBe('Offen');
  await expect.poll(() => storedStatus(page)).toBe('Offen'); // the undo's own write has landed
  const stored = await storedDocument(page);

  await page.locator('#btnModus').click();
  await expect(page.locator('#btnModus')).toHaveText('Viewer');
  await page.locator('#btnRedo').click({ force: true });
  await expect(page.locator('#toast')).toHaveText('Read-only mode active – change not possible');
  await page.locator('body').click({ position: { x: 5, y: 300 } });
  await page.keyboard.press('Control+y');
  await page.keyboard.press('Control+z');
  await page.locator('#btnMenu').click();
  const redoEntry = page.locator('#menuDrop [data-menu="redo"]');
  if (await redoEntry.isVisible()) await redoEntry.click();
  expect(await memoryStatus(page)).toBe('Offen');
  await page.waitForTimeout(400);
  expect(await storedDocument(page)).toEqual(stored);
});

test('menu entries show their tooltips, and Undo is disabled while there is nothing to undo', async ({ page }) => {
  await openApp(page);
  await page.locator('#btnMenu').click();
  const undoEntry = page.locator('#menuDrop [data-menu="undo"]');
  await expect(undoEntry).toBeDisabled();
  await expect(undoEntry).toHaveAttribute('title', 'Undo last change (Ctrl+Z)');
  await expect(page.locator('#menuDrop [data-menu="redo"]')).toBeDisabled();
  await expect(page.locator('#menuDrop [data-menu="view-audit"]')).toHaveAttribute(
    'title',
    'Change log / audit trail: who changed what and when',
  );
  await expect(page.locator('#menuDrop [data-menu="view-audit"]')).toBeEnabled();
  // A disabled entry does nothing, also when its click is forced.
  await undoEntry.click({ force: true });
  await page.locator('#btnMenu').click();

  const card = await openCard(page);
  await card.locator('.req-status-btn').click();
  await page.locator('#btnMenu').click();
  await expect(undoEntry).toBeEnabled();
  await expect(undoEntry).toHaveText('↰ Undo (1)');
  await undoEntry.click();
  await expect.poll(() => memoryStatus(page)).toBe('Offen');
});

test('closing the page 100 ms after typing in the document editor keeps the text', async ({ context }) => {
  const page = await context.newPage();
  await openApp(page);
  await page.locator('#tabs [data-view="dokumente"]').click();
  const file = 'Konzept_Cloud-Sicherheitskonzept.md';
  await page.locator('#docSearch').fill('Cloud Security Concept');
  await page.locator(`.doc-catalogue [data-doc-row][data-file="${file}"] [data-action="doc-adopt"]`).click();
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  const area = page.locator('#docEditorArea');
  await expect(area).toBeVisible();
  await page.waitForTimeout(800);
  await area.evaluate((el) => {
    el.focus();
    const r = document.createRange();
    r.selectNodeContents(el);
    r.collapse(false);
    window.getSelection()?.removeAllRanges();
    window.getSelection()?.addRange(r);
  });
  await page.keyboard.type(' Closing-E2E-0815');
  await page.waitForTimeout(100);
  const closed = page.waitForEvent('close');
  await page.close({ runBeforeUnload: true });
  await closed;
  const again = await context.newPage();
  await openApp(again);
  const html = await again.evaluate((f) => (window as any).qzwTest.state().docs[f]?.html ?? '', file);
  expect(html).toContain('Closing-E2E-0815');
});
