import { expect, test } from '@playwright/test';
import { STORAGE_KEY, openApp } from './helpers';

// Every payload tries to set window.__pwned or to open a dialog; none may succeed anywhere.
const PAYLOADS = [
  `<img src=x onerror="window.__pwned='img'">`,
  `<script>window.__pwned='script'</script>`,
  `"><svg onload="window.__pwned='svg'">`,
  `' autofocus onfocus='window.__pwned="attr"`,
  `javascript:window.__pwned='link'`,
  `{org}&lt;b&gt;&amp;`,
];

test('hostile text in stored fields never runs and never becomes markup', async ({ page }) => {
  const payload = PAYLOADS.join(' | ');
  const doc = {
    settings: {
      search: payload,
      kunde: Object.fromEntries(
        ['organisation', 'strasse', 'ort', 'ansprechpartner', 'isb', 'geltungsbereich'].map((k) => [k, payload]),
      ),
    },
    assessments: { [payload]: { status: payload, kommentar: payload } },
    auditLog: [{ ts: '2026-01-01T00:00:00.000Z', user: payload, area: payload, action: payload, detail: payload }],
  };
  await page.addInitScript(
    ([key, text]) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem(key, text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    [STORAGE_KEY, JSON.stringify(doc)] as const,
  );
  const dialogs: string[] = [];
  page.on('dialog', (d) => {
    dialogs.push(d.message());
    void d.dismiss();
  });
  await openApp(page);
  for (const id of ['stammdaten', 'anforderungen', 'register', 'dokumente', 'hilfe']) {
    await page.locator(`#tabs [data-view="${id}"]`).click();
  }
  await page.evaluate((p) => {
    const api = (window as any).qzwTest;
    api.toast(p);
    void api.confirm({ title: p, message: p });
  }, payload);
  await page.locator('#gsInput').fill(payload.slice(0, 40));
  await page.waitForTimeout(500);
  await expect(page.locator('#hdrClient')).toContainText('<img src=x onerror=');
  await expect(page.locator('#stamm-organisation')).toHaveValue(payload);
  await expect(page.locator('#uiConfirmTitle')).toHaveText(payload);
  await expect(page.locator('#toast')).toHaveText(payload);
  expect(await page.evaluate(() => (window as any).__pwned)).toBeUndefined();
  expect(dialogs).toEqual([]);
  expect(await page.locator('img[src="x"], svg[onload], script:not([src])').count()).toBe(0);
});
