import { expect, test, type Page } from '@playwright/test';
import { readFileSync } from 'node:fs';
import { openApp } from './helpers';

// German interface words that must never reach the screen of the English edition: every stored token of
// the label table whose label differs, the stored area and action tokens of the change log (keys of the
// language pack), and the German words the interface texts are written with by default. Example data,
// proper names and the regulation text are content, not interface: they are not in this list (a
// register row's "Gebäudetechnik Nord GmbH" is a name; the list holds whole interface words only).
const etiketten = JSON.parse(readFileSync('data/etiketten.json', 'utf8')).ETIKETTEN as Record<
  string,
  Record<string, string>
>;
const pack = JSON.parse(readFileSync('data/lang/ui.en.json', 'utf8')) as Record<string, string>;
const GERMAN = new Set<string>([
  'Zeile',
  'Spalte',
  'Zeit',
  'Nutzer',
  'Bereich',
  'Aktion',
  'lokal',
  'weitere',
  'Keine',
  'Treffer',
  'bitte',
  'wählen',
  'bestehend',
  'Vorlage',
  'Frist',
  'Fristen',
  'Mandant',
  'Glossar',
  'Projektplan',
  'aktualisiert',
  'gespeichert',
  'nächste',
  'Prüfung',
  'und',
  'oder',
  'nicht',
  'für',
]);
/** Stored tokens that are English words too, shown in example rows as content. */
const ALSO_ENGLISH = new Set(['Administration']);
for (const group of Object.values(etiketten))
  for (const [token, label] of Object.entries(group))
    if (token.toLowerCase() !== label.toLowerCase() && !ALSO_ENGLISH.has(token)) GERMAN.add(token);
for (const [key, label] of Object.entries(pack)) {
  const m = /^audit\.(?:bereich|aktion)\.(.+)$/.exec(key);
  if (m && m[1] !== label) GERMAN.add(m[1] as string);
}

/** Dates in any form but the edition's YYYY-MM-DD: 31.01.2026, 01/31/2026, 31-01-2026, 31/01/26 (not a version "2.49.18"). */
const OTHER_DATE = /(?<![\d.])\d{1,2}([./-])\d{1,2}\1\d{4}(?![\d.])|(?<![\d./])\d{1,2}\/\d{1,2}\/\d{2}(?![\d./])/;

interface Finding {
  where: string;
  word: string;
  text: string;
}

/** The German words and foreign date forms in everything visible: text, input values, tooltips, placeholders. */
async function sweep(page: Page, where: string): Promise<Finding[]> {
  const lines = await page.evaluate(() => {
    const out: string[] = [document.body.innerText];
    for (const el of document.querySelectorAll<HTMLElement>('[title], [placeholder], [aria-label], input, select')) {
      if (!el.checkVisibility()) continue;
      for (const a of ['title', 'placeholder', 'aria-label']) out.push(el.getAttribute(a) ?? '');
      if (el instanceof HTMLInputElement && el.type !== 'hidden') out.push(el.value);
    }
    // A date field shows its value in the browser's locale: none may be in sight.
    for (const el of document.querySelectorAll<HTMLInputElement>('input[type="date"]')) {
      if (el.checkVisibility({ opacityProperty: true }))
        out.push('native date field ' + (el.getAttribute('aria-label') ?? ''));
    }
    return out.join('\n').split('\n');
  });
  const findings: Finding[] = [];
  for (const line of lines) {
    for (const word of GERMAN) {
      const re = new RegExp(
        `(?<![\\p{L}\\p{N}])${word.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&')}(?![\\p{L}\\p{N}])`,
        'u',
      );
      if (re.test(line)) findings.push({ where, word, text: line.trim().slice(0, 160) });
    }
    const d = OTHER_DATE.exec(line);
    if (d) findings.push({ where, word: d[0], text: line.trim().slice(0, 160) });
    if (line.startsWith('native date field')) findings.push({ where, word: 'native date field', text: line });
  }
  return findings;
}

const switchTo = (page: Page, id: string) =>
  page.evaluate((v) => (window as unknown as { qzwTest: { switchTab(id: string): void } }).qzwTest.switchTab(v), id);

test('every view reads English with one date format, also with a working copy, log entries and search results', async ({
  page,
}) => {
  test.setTimeout(120_000);
  await page.setViewportSize({ width: 1320, height: 900 });
  await openApp(page);
  // Content that brings dates, stored tokens and log entries onto the screen.
  await page.locator('#tabs [data-view="dokumente"]').click();
  await page.locator('#docSearch').fill('Cloud Security Concept');
  await page
    .locator('[data-doc-row][data-file="Konzept_Cloud-Sicherheitskonzept.md"] [data-action="doc-adopt"]')
    .click();
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  await expect(page.locator('#docEditorArea')).toBeVisible();
  const findings = await sweep(page, 'document editor');
  await page.locator('#docModal [data-action="doc-close"]').click();
  await page.locator('#docSearch').fill('');
  await switchTo(page, 'stammdaten');
  await page.locator('#stamm-isb').fill('Jana Albers');
  await page.locator('#stamm-organisation').fill('Auenfeld Data Services GmbH');
  await page.locator('#view-stammdaten h2').click();
  await switchTo(page, 'anforderungen');
  await page.locator('#btnMenu').click();
  findings.push(...(await sweep(page, 'menu')));
  await page.locator('#btnMenu').click();

  const views = await page.evaluate(() => [...document.querySelectorAll('#views > .view')].map((v) => v.id.slice(5)));
  expect(views.length).toBeGreaterThanOrEqual(19);
  for (const id of views) {
    await switchTo(page, id);
    await expect(page.locator('#view-' + id)).toBeVisible();
    findings.push(...(await sweep(page, id)));
  }
  await page.locator('#gsInput').fill('re');
  await expect(page.locator('#gsResults .gs-head').first()).toBeVisible();
  findings.push(...(await sweep(page, 'global search')));

  expect(findings).toEqual([]);
});

test('a register date cell shows and stores the edition format, typed or picked', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="register"]').click();
  const cell = page.locator('#regcard-2 tbody tr[data-row="0"] > td[data-col="11"]');
  const text = cell.locator('input.reg-date-txt');
  await expect(text).toHaveValue(/^\d{4}-\d{2}-\d{2}$/);
  const stored = () => page.evaluate(() => (window as any).qzwTest.state().register.reg_2[0][11] as string);
  for (const [typed, want] of [
    ['5.3.2027', '2027-03-05'],
    ['2027-4-9', '2027-04-09'],
    ['after the audit', 'after the audit'],
  ] as const) {
    await text.fill(typed);
    await text.press('Enter');
    await expect.poll(stored).toBe(want);
    await expect(cell.locator('input.reg-date-txt')).toHaveValue(want);
  }
  await expect(cell.locator('.reg-warn')).toBeVisible();
  // The picker writes through its own field; the text shows the picked day in the same format.
  await cell.locator('input[type="date"]').fill('2028-02-29');
  await expect.poll(stored).toBe('2028-02-29');
  await expect(cell.locator('input.reg-date-txt')).toHaveValue('2028-02-29');
  await expect(cell.locator('.reg-warn')).toHaveCount(0);
});
