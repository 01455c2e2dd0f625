// Takes a screenshot of each main view (for looking at the page while developing).
import { chromium } from 'playwright-core';
const base = process.argv[2] ?? 'http://localhost:8090/index.html';
const out = process.argv[3] ?? '/tmp/tour';
const views = (process.argv[4] ?? 'anforderungen,register,fristen,dokumente,stammdaten,hilfe,glossar').split(',');
const b = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const p = await b.newPage({ viewport: { width: 1320, height: 880 } });
p.on('pageerror', (e) => console.log('pageerror:', e.message));
await p.goto(base + '?e2e');
await p.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
for (const v of views) {
  await p.evaluate((id) => window.qzwTest.switchTab(id), v);
  await p.waitForTimeout(400);
  await p.screenshot({ path: `${out}-${v}.png` });
}
await b.close();
