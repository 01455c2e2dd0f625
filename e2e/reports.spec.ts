import { expect, test, type Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { STORAGE_KEY, openApp, readWithLibreOffice } from './helpers';

const openReports = async (page: Page): Promise<void> => {
  await openApp(page);
  await page.locator('#tabs [data-view="reporting"]').click();
};
const repWeb = (page: Page) => page.locator('#repWeb');

/** Counts print calls and records the title at each; the print dialog itself never opens. */
async function observePrint(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const w = window as unknown as { __prints: string[] };
    w.__prints = [];
    window.print = () => void w.__prints.push(document.title);
  });
}

test('twelve report cards; each built report opens and closes three ways', async ({ page }) => {
  await openReports(page);
  await expect(page.locator('#view-reporting .rep-card')).toHaveCount(12);
  await expect(page.locator('#view-reporting [data-rep="nistcsf"]')).toHaveCount(0);
  const ways: Array<(p: Page) => Promise<void>> = [
    (p) => p.locator('#repWeb [data-action="rep-web-close"]').click(),
    (p) => p.keyboard.press('Escape'),
    (p) => p.mouse.click(5, 400),
  ];
  for (const act of ['compliance', 'soa', 'nachweis', 'notfallplan']) {
    for (const close of ways) {
      await page.locator(`[data-action="rep-open"][data-act="${act}"]`).click();
      await expect(repWeb(page).locator('.rep-web-body .rep-title')).toBeVisible();
      await close(page);
      await expect(repWeb(page)).toHaveCount(0);
    }
  }
  // A card whose report comes with a later feature says so instead of doing nothing.
  await page.locator('[data-action="rep-open"][data-act="gf"]').click();
  await expect(page.locator('#toast')).toHaveText('This report is not available in this version yet.');
});

test('"Print as PDF" prints a fresh build once under the document name and restores the title', async ({ page }) => {
  await observePrint(page);
  await openReports(page);
  const title = await page.title();
  await page.locator('[data-action="rep-open"][data-act="compliance"]').click();
  await expect(repWeb(page)).toContainText('0 of 161 fulfilled / N.A.');
  // The state changes while the window is open: the print shows the new figure.
  await page.evaluate(() => {
    (window as any).qzwTest.state().assessments['IR2024-2690-1.1.1'].status = 'Erfüllt';
  });
  await page.locator('[data-action="rep-web-print"]').click();
  await expect.poll(() => page.evaluate(() => (window as any).__prints.length)).toBe(1);
  const prints = await page.evaluate(() => (window as any).__prints as string[]);
  expect(prints[0]).toMatch(/^RIV2-Ozeduza_Compliance-Report_\d{4}-\d{2}-\d{2}$/);
  await expect(page.locator('#printRoot')).toContainText('1 of 161 fulfilled / N.A.');
  await expect.poll(() => page.title(), { timeout: 3000 }).toBe(title);
});

test('hostile master data and register cells stay text in the window and the print root', async ({ page }) => {
  const payload = `<img src=x onerror="window.__pwned='img'"><script>window.__pwned='s'</script>`;
  await observePrint(page);
  await page.addInitScript(
    ([key, text]) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem(key, text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    [
      STORAGE_KEY,
      JSON.stringify({
        settings: {
          datasetVersion: 3,
          kunde: { organisation: payload, geltungsbereich: payload, logo: 'javascript:alert(1)' },
          notfall: { gf: { name: payload, tel: payload, mail: payload } },
        },
        register: {
          reg_2: [[payload, payload, payload]],
          reg_5: [['P-1', payload, '', 'zentral', '', payload, '1 h']],
        },
      }),
    ] as const,
  );
  await openReports(page);
  for (const act of ['compliance', 'notfallplan']) {
    await page.locator(`[data-action="rep-open"][data-act="${act}"]`).click();
    await expect(repWeb(page)).toContainText('<img src=x');
    await page.locator('[data-action="rep-web-print"]').click();
    await page.keyboard.press('Escape');
  }
  await expect(page.locator('#printRoot')).toContainText('<script>');
  expect(await page.evaluate(() => (window as any).__pwned)).toBeUndefined();
  expect(await page.locator('#printRoot img, #printRoot script').count()).toBe(0);
});

test('a document prints through the print root', async ({ page }) => {
  await observePrint(page);
  await openApp(page);
  await page.locator('#tabs [data-view="dokumente"]').click();
  // The template viewer's print button (the template list itself may be collapsed).
  await page.evaluate(() => document.querySelector<HTMLElement>('#view-dokumente [data-action="doc-view"]')?.click());
  await page.locator('[data-action="doc-print-view"]').click();
  await expect.poll(() => page.evaluate(() => (window as any).__prints.length)).toBe(1);
  await expect(page.locator('#printRoot .doc-print-head')).toContainText('QUORVEX RIV2 Ozeduza');
  await expect(page.locator('iframe')).toHaveCount(0);
});

test('print layout: A4, title and footer on the page, every page keeps its top border', async ({ page }) => {
  await observePrint(page);
  await openReports(page);
  await page.locator('[data-action="rep-open"][data-act="soa"]').click();
  await page.locator('[data-action="rep-web-print"]').click();
  await page.keyboard.press('Escape');
  await page.emulateMedia({ media: 'print' });
  const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
  const dir = mkdtempSync(join(tmpdir(), 'qzw-rep-'));
  const file = join(dir, 'soa.pdf');
  writeFileSync(file, pdf);
  const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
  expect(info).toMatch(/Page size:\s+59\d(\.\d+)? x 84\d(\.\d+)? pts \(A4\)/);
  const pages = Number(/Pages:\s+(\d+)/.exec(info)?.[1]);
  expect(pages).toBeGreaterThan(2);
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  expect(text).toContain('Statement of Applicability (SoA) – NIS 2');
  expect(text).toContain('Classification: internal');
  expect(text).not.toContain('Due dates'); // no tab text
  // Nothing within 10 mm (28.3 pt) of the top edge of page 2.
  const bbox = execFileSync('pdftotext', ['-f', '2', '-l', '2', '-bbox', file, '-'], { encoding: 'utf8' });
  const tops = [...bbox.matchAll(/<word xMin="[\d.]+" yMin="([\d.]+)"/g)].map((m) => Number(m[1]));
  expect(tops.length).toBeGreaterThan(0);
  expect(Math.min(...tops)).toBeGreaterThan(28.3);
});

test('"Save for Word" writes the report as a file LibreOffice opens', async ({ page }) => {
  test.setTimeout(150_000);
  await openReports(page);
  await page.locator('[data-action="rep-open"][data-act="compliance"]').click();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('[data-action="rep-web-word"]').click(),
  ]);
  expect(download.suggestedFilename()).toMatch(/^RIV2-Ozeduza_Compliance-Report_\d{4}-\d{2}-\d{2}\.doc$/);
  const content = await readWithLibreOffice(download, 'qzw-repword-');
  expect(content).toContain('NIS 2 – compliance report');
  expect(content).toContain('Count by status');
});
