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
    assessments: {
      [payload]: { status: payload, kommentar: payload },
      'IR2024-2690-1.1.1': {
        status: payload,
        kommentar: payload,
        evidenz: payload,
        evLinks: [{ url: 'javascript:window.__pwned="evlink"', label: payload }],
      },
    },
    register: { reg_3: [Array.from({ length: 14 }, () => payload)] },
    docs: { 'custom-1700000000000-abcde.html': { html: payload, updated: payload } },
    customDocs: [{ key: 'custom-1700000000000-abcde.html', title: payload, updated: payload }],
    docMeta: { 'custom-1700000000000-abcde.html': { version: payload, verantwortlich: payload } },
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
  for (const id of ['stammdaten', 'anforderungen', 'register', 'fristen', 'dokumente', 'hilfe']) {
    await page.locator(`#tabs [data-view="${id}"]`).click();
  }
  // Open the requirement card that carries the payload and every document group.
  await page.locator('#tabs [data-view="anforderungen"]').click();
  await page.locator('#view-anforderungen').getByText('Reset filters').first().click(); // the stored search hides all
  await page.locator('#view-anforderungen').getByText('Expand all').click();
  const card = page.locator('.req-card[data-req="IR2024-2690-1.1.1"]');
  await expect(card.locator('textarea[data-feld="kommentar"]')).toHaveValue(payload);
  await card.locator('.req-detail-btn').click();
  // A stored javascript: link is refused when clicked.
  await card.locator('.ev-link').first().click();
  await page.locator('#tabs [data-view="dokumente"]').click();
  await expect(page.locator('#view-dokumente')).toContainText('<script>window.__pwned');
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

test('hostile text in the risk registers and risk links stays text in tiles, cockpit, filters and chips', async ({
  page,
}) => {
  const payload = PAYLOADS.join(' | ');
  const r9 = (id: string, ew: string): string[] => [
    id,
    payload,
    payload,
    payload,
    ew,
    'hoch',
    payload,
    payload,
    payload,
    payload,
    payload,
    payload,
    payload,
    '',
    '',
  ];
  const riskControls = {
    [payload]: { docs: [payload, 5, 'Playbook_DDoS'], regs: [99, payload, 26] },
    'R-001': 'broken',
    constructor: { docs: ['__proto__'], regs: ['7'] },
  };
  const riskNis2 = { [payload]: [payload, 'z', 'B'], constructor: ['a', 'k'], 'R-002': { a: 1 } };
  const doc = {
    register: {
      reg_9: [r9(payload, payload), r9('__proto__', 'hoch'), r9('constructor', 'mittel'), r9('R-001', 'niedrig')],
      reg_10: [[payload, payload, payload, payload, payload, payload, payload, payload, payload, '', '', '']],
    },
    riskControls,
    riskNis2,
    settings: { datasetVersion: 3 },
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
  await page.locator('#tabs [data-view="risiko"]').click();
  const cockpit = page.locator('#riskCockpit');
  await expect(cockpit.locator('.ck-count')).toHaveText('4 of 4 risks');
  await expect(page.locator('#riskTiles .risk-unrated').first()).toContainText('1 risk(s)');
  for (const d of await cockpit.locator('details.ck-card').all()) await d.locator('summary').click();
  await expect(cockpit.locator('.ck-name').last()).toHaveText(payload); // unrated: sorted last
  await expect(cockpit.locator('select[data-ck-key="ew"]').last()).toHaveValue(payload);
  await expect(cockpit.locator(`details[data-ck="constructor"] .risk-chip-art21`)).toHaveCount(1);
  await cockpit.locator('select[data-feld="kategorie"]').selectOption(payload);
  await expect(cockpit.locator('.ck-count')).toHaveText('4 of 4 risks');
  await cockpit.locator('select[data-feld="status"]').selectOption(payload);
  await page.locator('#riskRaw > summary').click();
  await expect(page.locator('#riskImpl tbody tr')).toHaveCount(4);
  await expect(page.locator('#riskImpl')).toContainText('DDoS playbook');
  expect(await page.evaluate(() => (window as any).__pwned)).toBeUndefined();
  expect(dialogs).toEqual([]);
  expect(await page.locator('img[src="x"], svg[onload], script:not([src])').count()).toBe(0);
  // Drawing skipped the damaged members but changed nothing stored.
  const stored = await page.evaluate(() => {
    const s = (window as any).qzwTest.state();
    return JSON.parse(JSON.stringify({ riskControls: s.riskControls, riskNis2: s.riskNis2 }));
  });
  expect(stored).toEqual(JSON.parse(JSON.stringify({ riskControls, riskNis2 })));
});
