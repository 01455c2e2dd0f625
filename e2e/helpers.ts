import type { Download, Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const STORAGE_KEY = 'zephra_standalone_v1';

/** Opens the page with the test handle and waits until start-up has finished. */
export async function openApp(page: Page, query = ''): Promise<void> {
  await page.goto(`index.html?e2e${query}`);
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
}

/** Counts writes of the stored document (installed before the page's own scripts run). */
export async function countDocumentWrites(page: Page): Promise<void> {
  await page.addInitScript((key) => {
    const w = window as unknown as { __docWrites: number };
    w.__docWrites = 0;
    const orig = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k: string, v: string) {
      if (k === key) w.__docWrites += 1;
      return orig.call(this, k, v);
    };
  }, STORAGE_KEY);
}

export const documentWrites = (page: Page): Promise<number> =>
  page.evaluate(() => (window as unknown as { __docWrites: number }).__docWrites);

export async function storedDocument(page: Page): Promise<Record<string, unknown> | null> {
  const text = await page.evaluate((key) => localStorage.getItem(key), STORAGE_KEY);
  return text ? (JSON.parse(text) as Record<string, unknown>) : null;
}

/** The rows of a semicolon CSV file as Python's csv module reads them (an independent reader). */
export function readCsvWithPython(path: string): string[][] {
  const out = execFileSync(
    'python3',
    [
      '-c',
      'import csv,json,sys\nwith open(sys.argv[1], newline="", encoding="utf-8-sig") as f:\n  print(json.dumps(list(csv.reader(f, delimiter=";"))))',
      path,
    ],
    { encoding: 'utf8' },
  );
  return JSON.parse(out) as string[][];
}

/** Saves a download into a fresh folder, has LibreOffice (headless) convert it to text and returns that text. */
export async function readWithLibreOffice(download: Download, prefix: string): Promise<string> {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  const file = join(dir, download.suggestedFilename());
  await download.saveAs(file);
  execFileSync(
    'soffice',
    [
      `-env:UserInstallation=file://${join(dir, 'profile')}`,
      '--headless',
      '--convert-to',
      'txt:Text (encoded):UTF8',
      '--outdir',
      dir,
      file,
    ],
    { timeout: 100_000, stdio: 'ignore' },
  );
  const txt = readdirSync(dir).find((f) => f.endsWith('.txt'));
  if (!txt) throw new Error('LibreOffice produced no text file for ' + download.suggestedFilename());
  return readFileSync(join(dir, txt), 'utf8');
}

/**
 * Records every element that receives the jump highlight (`reg-hl`): its id, or its card and row.
 * The highlight fades after a moment, so a test asks this record instead of the class.
 */
export async function watchHighlights(page: Page): Promise<void> {
  await page.evaluate(() => {
    const w = window as unknown as { __hl: string[] };
    w.__hl = [];
    new MutationObserver((changes) => {
      for (const c of changes) {
        const el = c.target as HTMLElement;
        if (el.classList.contains('reg-hl'))
          w.__hl.push(el.id || `${el.closest('[data-reg-card]')?.id ?? ''} row ${el.dataset['row'] ?? ''}`);
      }
    }).observe(document.body, { attributes: true, attributeFilter: ['class'], subtree: true });
  });
}

export const highlighted = (page: Page): Promise<string[]> =>
  page.evaluate(() => (window as unknown as { __hl: string[] }).__hl);
