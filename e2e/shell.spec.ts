import { expect, test } from '@playwright/test';
import { openApp } from './helpers';

test('view history: back twice then a new view drops the forward entries', async ({ page }) => {
  await openApp(page);
  const tab = (id: string) => page.locator(`#tabs [data-view="${id}"]`);
  await expect(tab('uebersicht')).toHaveClass(/active/);
  await tab('anforderungen').click();
  await tab('register').click();
  await tab('register').click(); // the view already shown adds nothing
  await page.locator('#navBack').click();
  await expect(tab('anforderungen')).toHaveClass(/active/);
  await page.locator('#navBack').click();
  await expect(tab('uebersicht')).toHaveClass(/active/);
  await expect(page.locator('#navBack')).toBeDisabled();
  await expect(page.locator('#navFwd')).toBeEnabled();
  await tab('risiko').click();
  await expect(page.locator('#navFwd')).toBeDisabled();
  const history = await page.evaluate(() => (window as any).qzwTest.history());
  expect(history).toEqual({ entries: ['uebersicht', 'risiko'], pointer: 1 });
  await expect(page.locator('#view-risiko')).toBeVisible();
  await expect(page.locator('#view-uebersicht')).toBeHidden();
});

test("the browser's back and forward buttons walk the views and never leave the application", async ({ page }) => {
  await openApp(page);
  const start = page.url();
  const tab = (id: string) => page.locator(`#tabs [data-view="${id}"]`);
  await tab('anforderungen').click();
  await tab('register').click();
  await page.goBack();
  await expect(tab('anforderungen')).toHaveClass(/active/);
  await page.goBack();
  await expect(tab('uebersicht')).toHaveClass(/active/);
  await expect(page.locator('#navBack')).toBeDisabled();
  expect(page.url()).toBe(start);
  await page.goForward();
  await expect(tab('anforderungen')).toHaveClass(/active/);
  // The page's own buttons and the browser's walk the same list.
  await page.locator('#navFwd').click();
  await expect(tab('register')).toHaveClass(/active/);
  await expect(page.locator('#navFwd')).toBeDisabled();
  await page.goBack();
  await expect(tab('anforderungen')).toHaveClass(/active/);
  await page.locator('#navBack').click();
  await expect(tab('uebersicht')).toHaveClass(/active/);
  await page.goForward();
  await expect(tab('anforderungen')).toHaveClass(/active/);
  expect(await page.evaluate(() => (window as any).qzwTest.history())).toEqual({
    entries: ['uebersicht', 'anforderungen', 'register'],
    pointer: 1,
  });
  expect(page.url()).toBe(start);
});

test('mouse back and forward buttons walk the history', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="dokumente"]').click();
  await page.mouse.move(600, 500);
  await page.mouse.down({ button: 'back' as any }).catch(() => undefined);
  await page.evaluate(() => {
    window.dispatchEvent(new MouseEvent('mouseup', { button: 3, bubbles: true }));
  });
  await expect(page.locator('#tabs [data-view="uebersicht"]')).toHaveClass(/active/);
  await page.evaluate(() => window.dispatchEvent(new MouseEvent('mouseup', { button: 4, bubbles: true })));
  await expect(page.locator('#tabs [data-view="dokumente"]')).toHaveClass(/active/);
});

test('zoom is clamped to 60–200 % and an invalid stored value reads as 100 %', async ({ page }) => {
  await page.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('zephra_zoom', '5');
      sessionStorage.setItem('seeded', '1');
    }
  });
  await openApp(page);
  await expect(page.locator('#zoomLevel')).toHaveText('100%');
  for (let i = 0; i < 12; i += 1) await page.locator('#zoomIn').click();
  await expect(page.locator('#zoomLevel')).toHaveText('200%');
  expect(await page.evaluate(() => localStorage.getItem('zephra_zoom'))).toBe('2');
  for (let i = 0; i < 20; i += 1) await page.locator('#zoomOut').click();
  await expect(page.locator('#zoomLevel')).toHaveText('60%');
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await expect(page.locator('#zoomLevel')).toHaveText('60%');
});

test('confirmation dialog: Escape cancels, Enter does nothing, step2 needs both confirmations', async ({ page }) => {
  await openApp(page);
  const ask = (opts: object) => page.evaluate((o) => (window as any).qzwTest.confirm(o), opts);

  let result = ask({ title: 'First', message: 'Line 1\nLine 2' });
  await expect(page.locator('#uiConfirm')).toBeVisible();
  await expect(page.locator('#uiConfirm button[data-role="cancel"]')).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(page.locator('#uiConfirm')).toBeVisible();
  await page.keyboard.press('Escape');
  expect(await result).toBe('cancel');
  await expect(page.locator('#uiConfirm')).toHaveCount(0);

  result = ask({ title: 'Stage 1', step2: { title: 'Stage 2', danger: true } });
  await page.locator('#uiConfirm button[data-role="confirm"]').click();
  await expect(page.locator('#uiConfirmTitle')).toHaveText('Stage 2');
  await expect(page.locator('#uiConfirm button[data-role="confirm"]')).toHaveText('Yes, continue');
  await page.locator('#uiConfirm button[data-role="confirm"]').click();
  expect(await result).toBe('confirm');

  // Cancelling the second stage runs neither the confirmation nor the first stage's onCancel.
  const outcome = page.evaluate(
    () =>
      new Promise<string[]>((resolve) => {
        const seen: string[] = [];
        (window as any).qzwTest.confirm; // handle exists
        const api = (window as any).qzwTest;
        api
          .confirm({
            title: 'S1',
            step2: {
              title: 'S2',
              onCancel: () => {
                seen.push('s2-cancel');
                resolve(seen);
              },
            },
          })
          .then((r: string) => {
            seen.push('s1-' + r);
            resolve(seen);
          });
      }),
  );
  await page.locator('#uiConfirm button[data-role="confirm"]').click();
  await page.locator('#uiConfirm').click({ position: { x: 5, y: 5 } });
  expect(await outcome).toEqual(['s2-cancel']);
});

test('menu opens, lists the view entries and closes on an outside click', async ({ page }) => {
  await openApp(page);
  await page.locator('#btnMenu').click();
  await expect(page.locator('#menuDrop')).toBeVisible();
  await expect(page.locator('#menuDrop .menu-item').first()).toHaveText('⚙ Organisation data');
  await page.mouse.click(600, 700);
  await expect(page.locator('#menuDrop')).toBeHidden();
  await page.locator('#btnMenu').click();
  await page.locator('#menuDrop .menu-item', { hasText: 'Change log' }).click();
  await expect(page.locator('#view-audit')).toBeVisible();
  await expect(page.locator('#menuDrop')).toBeHidden();
});
