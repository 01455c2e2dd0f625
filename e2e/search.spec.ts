import { expect, test, type Page } from '@playwright/test';
import { STORAGE_KEY, openApp } from './helpers';

// A small document with the user's own texts in every place the global search must reach.
const REQ = 'IR2024-2690-13.3.2';
const CUSTOM = 'custom-1700000000000-abcde.html';
const DOC = {
  assessments: {
    [REQ]: {
      status: 'In Arbeit',
      kommentar: 'Quarterly walk-through with Kai Petersen, facility management',
      evidenz: 'Smoke detector test protocol SDT-4711 from the landlord',
      evLinks: [{ url: 'https://intranet.example/fm/fire-drill', label: 'Fire drill minutes' }],
    },
  },
  register: {
    reg_3: [['AST-9001', 'Backup appliance Zephyrus', 'Server', 'Basement rack 4, cage Q-17']],
  },
  docs: {
    [CUSTOM]: {
      html: '<h1>Shift handbook</h1><p>The night shift verifies the tape rotation &amp; logs it in the binder.</p>',
      updated: '2026-06-01T10:00:00.000Z',
    },
  },
  customDocs: [{ key: CUSTOM, title: 'Shift handbook', updated: '2026-06-01T10:00:00.000Z' }],
};

test.beforeEach(async ({ page }) => {
  await page.addInitScript(
    ([key, text]) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem(key, text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    [STORAGE_KEY, JSON.stringify(DOC)] as const,
  );
  await openApp(page);
});

/** Types a query and waits for its own results (not those of the query before). */
async function search(page: Page, q: string): Promise<void> {
  await page.locator('#gsInput').fill('');
  await expect(page.locator('#gsResults')).toBeHidden();
  await page.locator('#gsInput').fill(q);
  // Generous: a view drawn by the jump before (the registers) may keep a loaded machine busy.
  await expect(page.locator('#gsResults')).toBeVisible({ timeout: 20_000 });
}

const groupHits = (page: Page, heading: string) =>
  page
    .locator('#gsResults .gs-group')
    .filter({ has: page.locator('.gs-head', { hasText: heading }) })
    .locator('.gs-hit');

test('global search finds comments, evidence, register cells, document sentences and glossary terms', async ({
  page,
}) => {
  const cases: { q: string; heading: string; label: RegExp; sub?: RegExp }[] = [
    { q: 'kai peters', heading: 'Requirements', label: /./, sub: new RegExp(`${REQ} · Comment: .*Kai Petersen`) },
    { q: 'sdt-4711', heading: 'Requirements', label: /./, sub: /Evidence: Smoke detector test protocol SDT-4711/ },
    { q: 'fire drill min', heading: 'Requirements', label: /./, sub: /Evidence: .*Fire drill minutes/ },
    { q: 'cage q-17', heading: 'Registers', label: /^R3 · AST-9001$/, sub: /Basement rack 4, cage Q-17/ },
    {
      q: 'tape rotation',
      heading: 'Documents',
      label: /^Shift handbook$/,
      sub: /night shift verifies the tape rotation & logs/,
    },
    { q: 'residual ri', heading: 'Glossary', label: /^Residual risk$/ },
  ];
  for (const c of cases) {
    await search(page, c.q);
    const hit = groupHits(page, c.heading).first();
    await expect(hit.locator('.gs-label')).toHaveText(c.label);
    if (c.sub) await expect(hit.locator('.gs-sub')).toHaveText(c.sub);
    await expect(hit.locator('mark').first()).toHaveText(new RegExp(c.q.replace(/[-]/g, '\\-'), 'i'));
  }
});

test('a hit opens the requirement card far down the list, the register row, the document and the glossary entry', async ({
  page,
}) => {
  test.setTimeout(90_000);
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  // A comment hit opens the requirement's card, far down the list, with its texts.
  await search(page, 'kai peters');
  await groupHits(page, 'Requirements').first().click();
  const card = page.locator(`.req-card[data-req="${REQ}"]`);
  await expect(card).toHaveClass(/req-flash/);
  await expect(card).toBeInViewport();
  await expect(card.locator('.req-status-label')).toHaveText('In progress');
  await expect(card.locator('textarea[data-feld="kommentar"]')).toHaveValue(/Kai Petersen/);

  // A register cell opens the register at that row.
  await search(page, 'cage q-17');
  await groupHits(page, 'Registers').first().click();
  await expect(page.locator('#view-register')).toBeVisible();
  await expect(page.locator('#view-register textarea[data-reg="3"][data-row="0"]').first()).toBeVisible();

  // A sentence of an own document opens it in the editor.
  await search(page, 'tape rotation');
  await groupHits(page, 'Documents').first().click();
  await expect(page.locator('#docEditorArea')).toContainText('The night shift verifies the tape rotation');
  await expect(page.locator('#docEditorArea')).toBeVisible();

  // A glossary term opens the glossary at its entry.
  await page.keyboard.press('Escape');
  await search(page, 'residual ri');
  await groupHits(page, 'Glossary').first().click();
  const term = page.locator('#view-glossar .gloss-term', { hasText: /^Residual risk$/ });
  await expect(term).toBeInViewport();
  expect(errors).toEqual([]);
});

test('a changed comment is found at once, the old text no longer', async ({ page }) => {
  await search(page, 'kai peters');
  await groupHits(page, 'Requirements').first().click();
  await page.locator(`.req-card[data-req="${REQ}"] .req-detail-btn`).click();
  const comment = page.locator(`.req-card[data-req="${REQ}"] textarea[data-feld="kommentar"]`);
  await comment.fill('Handed over to Lena Vogt');
  await search(page, 'lena vogt');
  await expect(groupHits(page, 'Requirements').first().locator('.gs-sub')).toContainText('Handed over to Lena Vogt');
  await search(page, 'kai peters');
  await expect(groupHits(page, 'Requirements')).toHaveCount(0);
});

test('the list search finds comments and evidence', async ({ page }) => {
  await page.locator('#tabs [data-view="anforderungen"]').click();
  for (const q of ['Kai Petersen', 'SDT-4711', 'fire drill minutes']) {
    await page.locator('#reqSearch').fill(q);
    await expect(page.locator('[data-kpi="shown"]')).toHaveText('1');
    await expect(page.locator('#reqList .req-card')).toHaveCount(1);
    await expect(page.locator(`#reqList .req-card[data-req="${REQ}"]`)).toBeVisible();
  }
});
