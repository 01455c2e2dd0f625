import { expect, test, type Page } from '@playwright/test';
import { openApp, storedDocument, highlighted, watchHighlights } from './helpers';

const view = (page: Page) => page.locator('#view-risiko');
const tile = (page: Page, mode: 'initial' | 'rest') => page.locator(`#riskTiles [data-risk-mode="${mode}"]`);
const card = (page: Page, id: string) => page.locator(`#riskCockpit details[data-ck="${id}"]`);
const stored = (page: Page) => storedDocument(page) as Promise<any>;

async function openRisk(page: Page): Promise<void> {
  await openApp(page);
  await page.locator('#tabs [data-view="risiko"]').click();
  await expect(view(page).locator('h2')).toHaveText('Risk cockpit');
}

/** Records every element that gets highlighted (the highlight lasts 1.6 s, longer than a busy machine may need). */
async function statCounts(page: Page, mode: 'initial' | 'rest'): Promise<string[]> {
  return tile(page, mode).locator('.risk-stat-n').allTextContents();
}

test('tiles show the example figures; a cockpit edit updates them, survives a reload and is logged', async ({
  page,
}) => {
  await openRisk(page);
  expect(await statCounts(page, 'initial')).toEqual(['16', '20', '4']);
  expect(await statCounts(page, 'rest')).toEqual(['2', '12', '26']);
  await expect(view(page).locator('.ck-count')).toHaveText('40 of 40 risks');
  await expect(tile(page, 'initial')).toContainText('Method: 3×3 matrix');
  await expect(tile(page, 'initial').locator('.risk-unrated')).toHaveCount(0);

  // medium × medium; raising the impact to high makes it a high risk.
  await card(page, 'R-040').locator('summary').click();
  const ausw = card(page, 'R-040').locator('select[data-ck-key="ausw"]');
  await expect(ausw).toHaveValue('mittel');
  await ausw.selectOption('hoch');
  expect(await statCounts(page, 'initial')).toEqual(['17', '19', '4']);
  await expect(card(page, 'R-040')).toHaveAttribute('data-stufe', 'hoch');
  await expect(card(page, 'R-040')).toHaveAttribute('open', '');
  await expect(card(page, 'R-040').locator('.ck-line')).toContainText('medium × high = 6');

  const log = (await page.evaluate(() => (window as any).qzwTest.state().auditLog)) as any[];
  expect(log.at(-1)).toMatchObject({ area: 'Risiko-Cockpit R-040', action: 'Feld geändert' });
  expect(log.at(-1).detail).toBe('ausw: „mittel“ → „hoch“');
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await page.locator('#tabs [data-view="risiko"]').click();
  expect(await statCounts(page, 'initial')).toEqual(['17', '19', '4']);
  await page.locator('#btnMenu').click();
  await page.locator('#menuDrop [data-menu="view-audit"]').click();
  await expect(page.locator('#view-audit')).toContainText('Risk cockpit R-040');
});

const rowsOf = (page: Page, nr: number): Promise<string[][]> =>
  page.evaluate((n) => (window as any).qzwTest.state().register['reg_' + n], nr);

async function reopen(page: Page): Promise<void> {
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await page.locator('#tabs [data-view="risiko"]').click();
}

test('text typed in a cockpit field survives a reload without leaving the field', async ({ page }) => {
  await openRisk(page);
  await card(page, 'R-010').locator('summary').click();
  const wer = card(page, 'R-010').locator('input[data-ck-key="verantwortlich"]');
  await expect(wer).toHaveValue('Sandra Yilmaz');
  await wer.fill('');
  await wer.pressSequentially('Felix Hartung', { delay: 10 });
  await reopen(page);
  const r10 = await rowsOf(page, 10);
  expect(r10.find((r) => r[0] === 'R-010')?.[3]).toBe('Felix Hartung');
  await card(page, 'R-010').locator('summary').click();
  await expect(card(page, 'R-010').locator('input[data-ck-key="verantwortlich"]')).toHaveValue('Felix Hartung');
});

test('leaving a typed field logs once and keeps the focus where the user went', async ({ page }) => {
  await openRisk(page);
  await card(page, 'R-003').locator('summary').click();
  const bez = card(page, 'R-003').locator('input[data-ck-key="bezeichnung"]');
  await bez.fill('Carrier outage on both routes');
  await page.keyboard.press('Tab');
  await expect(card(page, 'R-003').locator('input[data-ck-key="kategorie"]')).toBeFocused();
  await expect(card(page, 'R-003').locator('.ck-name')).toHaveText('Carrier outage on both routes');
  const log = (await page.evaluate(() => (window as any).qzwTest.state().auditLog)) as any[];
  expect(log.filter((e) => e.area === 'Risiko-Cockpit R-003')).toHaveLength(1);
  // Ctrl+Z outside the field undoes the whole visit to the field.
  await page.locator('#riskCockpit .ck-count').click();
  await page.keyboard.press('Control+z');
  await expect(page.locator('#toast')).toHaveText(/^Undone: /);
  expect((await rowsOf(page, 9))[2]?.[2]).toBe(
    'Carrier outage (fibre cut or core failure) disconnecting DC1 and DC2 from customers',
  );
});

test('a click that leaves a typed field still reaches its button', async ({ page }) => {
  await openRisk(page);
  const c = card(page, 'R-001');
  await c.locator('summary').click();
  await c.locator('input[data-ck-key="verantwortlich"]').fill('Jana Albers');
  // A slow click: the field is left on press, the button acts on release.
  const x = c.locator('.risk-chip-art21[data-letter="b"] [data-action="rn-del"]');
  await x.scrollIntoViewIfNeeded();
  const box = (await x.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.waitForTimeout(150);
  await page.mouse.up();
  await expect(card(page, 'R-001').locator('.risk-chip-art21')).toHaveCount(2);
  // The save follows within a short delay.
  await expect
    .poll(async () => ((await stored(page)).auditLog as any[]).map((e) => [e.area, e.action]))
    .toEqual([
      ['Risiko-Cockpit R-001', 'Feld geändert'],
      ['Risiko NIS-2 R-001', 'Art.-21-Bezug entfernt'],
    ]);
});

test('a status on a new R9 row creates its R10 row; the raw cards and cockpit stay in step', async ({ page }) => {
  await openRisk(page);
  await page.locator('#riskRaw > summary').click();
  const r9 = page.locator('#regcard-9');
  await expect(r9).toBeVisible();
  await r9.locator('[data-action="reg-add"]').click();
  const neu = r9.locator('tbody tr[data-row="40"]');
  await neu.locator('textarea[data-col="2"]').fill('Insider copies customer data to a private cloud drive');
  await page.locator('#riskRaw > summary h3').click({ position: { x: 5, y: 5 } }); // leave the cell (closes the section)
  await expect(card(page, 'R-041')).toBeVisible();
  await expect(view(page).locator('.ck-count')).toHaveText('41 of 41 risks');
  expect((await rowsOf(page, 9))[40]?.[0]).toBe('R-041');
  await expect(tile(page, 'initial').locator('.risk-unrated')).toContainText('1 risk(s) without');

  await card(page, 'R-041').locator('summary').click();
  await card(page, 'R-041').locator('select[data-ck-key="status"]').selectOption('offen');
  const r10 = await rowsOf(page, 10);
  expect(r10).toHaveLength(41);
  expect(r10[40]?.slice(0, 2)).toEqual(['R-041', 'Insider copies customer data to a private cloud drive']);
  expect(r10[40]?.[5]).toBe('offen');
  await page.locator('#riskRaw > summary').click();
  // The raw table is windowed: bring its last row into view first.
  await page.locator('#regcard-10 table').evaluate((t) => t.scrollIntoView({ block: 'end' }));
  await expect(page.locator('#regcard-10 tbody tr[data-row="40"] select[data-col="5"]')).toHaveValue('offen');
  await expect(page.locator('#riskImpl tr[data-risk-row="R-041"]')).toContainText('—');
});

test('edits in the raw R9 card update tiles and cockpit without rebuilding the card', async ({ page }) => {
  await openRisk(page);
  await page.locator('#riskRaw > summary').click();
  const r9 = page.locator('#regcard-9');
  await r9.evaluate((el) => (el.dataset['marker'] = 'kept'));
  // high × high; its likelihood set to low in the raw card makes it a medium risk.
  await r9.locator('tbody tr[data-row="3"] select[data-col="4"]').selectOption('niedrig');
  await expect.poll(() => statCounts(page, 'initial')).toEqual(['15', '21', '4']);
  await expect(card(page, 'R-004')).toHaveAttribute('data-stufe', 'mittel');
  await r9.locator('tbody tr[data-row="39"] [data-action="reg-del"]').click();
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  await expect(view(page).locator('.ck-count')).toHaveText('39 of 39 risks');
  await expect(page.locator('#riskImpl tr[data-risk-row="R-040"]')).toHaveCount(0);
  await expect(r9).toHaveAttribute('data-marker', 'kept');
});

test('implementation and Article 21: add, remove, reset; undo of a reset restores the override', async ({ page }) => {
  await openRisk(page);
  const c = card(page, 'R-013');
  await c.locator('summary').click();
  const art = c.locator('.risk-chip-art21');
  await expect(art).toHaveText([/^h Cryptography\/encryption/]);
  await c.locator('select[data-change="rn-add"]').selectOption('a');
  await expect(c.locator('.risk-chip-art21')).toHaveCount(2);
  await c.locator('.risk-chip-art21[data-letter="h"] [data-action="rn-del"]').click();
  await expect(c.locator('.risk-chip-art21')).toHaveText([/^a Risk management policies/]);
  await c.locator('[data-action="rn-reset"]').click();
  await expect(c.locator('.risk-chip-art21')).toHaveText([/^h /]);
  await expect(c.locator('[data-action="rn-reset"]')).toHaveCount(0);

  const docSel = c.locator('select[data-change="rc-doc-add"]');
  await docSel.focus();
  await docSel.selectOption('Playbook_Ransomware');
  await expect(c.locator('.risk-chip-doc')).toHaveCount(3);
  await expect(c.locator('.risk-chip-doc').last()).toContainText('Ransomware Playbook');
  const regSel = c.locator('select[data-change="rc-reg-add"]');
  await regSel.focus();
  await regSel.selectOption('22');
  await c.locator('.risk-chip-reg').first().locator('[data-action="rc-reg-del"]').click();
  const regChips = c.locator('.risk-chip-reg [data-action="risk-reg-open"]');
  await expect(regChips).toHaveText(['R22']);
  // The save follows the click within a short delay.
  await expect.poll(async () => (await stored(page)).riskControls['R-013']?.regs).toEqual([22]);
  const stored1 = (await stored(page)).riskControls['R-013'];
  expect(stored1).toEqual({
    docs: ['Vorlage_Kryptokonzept', 'Vorlage_Verfahren_Schluesselmanagement', 'Playbook_Ransomware'],
    regs: [22],
  });

  await c.locator('[data-action="rc-reset"]').click();
  await expect(page.locator('#uiConfirmTitle')).toHaveText('Reset assignment?');
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  await expect(regChips).toHaveText(['R21']);
  await expect.poll(async () => (await stored(page)).riskControls['R-013']).toBeUndefined();
  await page.locator('#btnUndo').click();
  await expect(page.locator('#toast')).toHaveText(/^Undone: /);
  await expect(regChips).toHaveText(['R22']);
  await expect.poll(async () => (await stored(page)).riskControls['R-013']).toEqual(stored1);

  const actions = ((await stored(page)).auditLog as any[]).map((e) => e.action);
  expect(actions).toEqual([
    'Art.-21-Bezug zugeordnet',
    'Art.-21-Bezug entfernt',
    'Art.-21-Bezug zurückgesetzt',
    'Dokument zugeordnet',
    'Register zugeordnet',
    'Register entfernt',
    'Zuordnung zurückgesetzt',
  ]);
});

test('a document chip opens the document; a register chip and a tile cell jump to their register', async ({ page }) => {
  await openRisk(page);
  await watchHighlights(page);
  await card(page, 'R-040').locator('summary').click();
  await card(page, 'R-040').locator('.risk-chip-reg').first().locator('[data-action="risk-reg-open"]').click();
  await expect(page.locator('#view-register')).toBeVisible();
  await expect.poll(() => highlighted(page), { timeout: 15_000 }).toContain('regcard-29');
  await page.evaluate(() => (window as any).qzwTest.switchTab('risiko'));
  await tile(page, 'initial').locator('.risk-cell').first().click();
  await expect.poll(() => highlighted(page), { timeout: 15_000 }).toContain('regcard-9');
  await expect(page.locator('#regcard-9')).toBeInViewport();
  await expect(card(page, 'R-040')).toHaveAttribute('open', ''); // open cards stay open across visits
  await card(page, 'R-040').locator('[data-action="risk-doc-open"]').first().click();
  await expect(page.locator('#view-dokumente')).toBeVisible();
  await expect(page.locator('.doc-modal-head')).toContainText('Business Continuity Management Policy');
});

test('a deadline row of R10 lands on its highlighted row in the risk view', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="fristen"]').click();
  const zeile = page.locator('#view-fristen tr[data-frist^="R|10|"]').first();
  const key = (await zeile.getAttribute('data-frist'))!;
  const row = key.split('|')[2];
  await watchHighlights(page);
  await zeile.locator('td').first().click();
  await expect(view(page)).toBeVisible();
  await expect(page.locator('#riskRaw')).toHaveAttribute('open', '');
  await expect.poll(() => highlighted(page), { timeout: 15_000 }).toContain(`regcard-10 row ${row}`);
  await expect(page.locator(`#regcard-10 tbody tr[data-row="${row}"]`)).toBeInViewport();
});

test('read mode: no ID is filled, every write is refused', async ({ page }) => {
  await openRisk(page);
  const before = JSON.stringify(await stored(page));
  await page.locator('#btnModus').click();
  await expect(page.locator('#btnModus')).toHaveText('Viewer');
  await page.locator('#tabs [data-view="risiko"]').click();
  const c = card(page, 'R-001');
  await c.locator('summary').click();
  await expect(c.locator('select[data-ck-key="ew"]')).toBeDisabled();
  await expect(c.locator('input[data-ck-key="bezeichnung"]')).toBeDisabled();
  await expect(c.locator('[data-action="rn-del"]').first()).toBeHidden();
  await expect(c.locator('[data-action="rc-doc-del"]').first()).toBeHidden();
  // Forced controls stop at the guard.
  await c.evaluate((el) => {
    const sel = el.querySelector<HTMLSelectElement>('select[data-ck-key="ew"]')!;
    sel.disabled = false;
    sel.value = 'niedrig';
    sel.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await expect(page.locator('#toast')).toHaveText('Read-only mode active – change not possible');
  await expect(card(page, 'R-001').locator('select[data-ck-key="ew"]')).toHaveValue('mittel');
  await c.evaluate((el) => (el.querySelector('[data-action="rn-del"]') as HTMLElement).click());
  await expect(card(page, 'R-001').locator('.risk-chip-art21')).toHaveCount(3);
  expect(JSON.stringify(await stored(page))).toBe(before);
});
