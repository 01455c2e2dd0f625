// Overview and report benchmark in headless Chromium on the large benchmark document: the switch
// to the Overview and each report's on-screen build, as ratios against JSON.parse of the same
// document in the same page. Prints figures; asserts nothing.
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { largeDocument } from './fixture.mjs';

const PORT = 8793;
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const REPORTS = ['compliance', 'soa', 'nachweis', 'notfallplan'];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = spawn(process.execPath, ['tools/serve.mjs', String(PORT)], { stdio: 'ignore' });
await new Promise((r) => setTimeout(r, 600));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
});
try {
  const text = JSON.stringify(largeDocument());
  const res = { parse: [], overview: [], ...Object.fromEntries(REPORTS.map((r) => [r, []])) };
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext({ viewport: { width: 1320, height: 880 } });
    const page = await context.newPage();
    await page.addInitScript((t) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('zephra_standalone_v1', t);
        sessionStorage.setItem('seeded', '1');
      }
    }, text);
    await page.goto(`http://localhost:${PORT}/index.html?e2e`);
    await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
    const m = await page.evaluate((reports) => {
      const api = window.qzwTest;
      const layout = () => void document.body.offsetHeight;
      const raw = localStorage.getItem('zephra_standalone_v1') ?? '';
      let t0 = performance.now();
      JSON.parse(raw);
      const out = { parse: performance.now() - t0 };
      api.switchTab('anforderungen');
      layout();
      t0 = performance.now();
      api.switchTab('uebersicht');
      layout();
      out.overview = performance.now() - t0;
      api.switchTab('reporting');
      for (const act of reports) {
        const button = document.querySelector(`[data-action="rep-open"][data-act="${act}"]`);
        t0 = performance.now();
        button.click();
        layout();
        out[act] = performance.now() - t0;
        if (!document.getElementById('repWeb')) throw new Error(act + ' did not open');
        document.querySelector('#repWeb [data-action="rep-web-close"]').click();
      }
      return out;
    }, REPORTS);
    for (const k of Object.keys(res)) res[k].push(m[k]);
    await context.close();
  }
  const p = median(res.parse);
  console.log(`overview and reports: large document ${(text.length / 1048576).toFixed(1)} MB, median of ${RUNS} runs`);
  console.log(`JSON.parse (reference)          ${p.toFixed(1)} ms   1.0×`);
  const goal = (label, key, target) => {
    const ms = median(res[key]);
    console.log(`${label.padEnd(32)} ${ms.toFixed(1)} ms   ${(ms / p).toFixed(2)}×`);
    console.log(`GOAL|${label} vs JSON.parse|≤ ${target}×|${(ms / p).toFixed(2)}×|${ms / p <= target ? 'yes' : 'no'}`);
  };
  goal('switch to the Overview', 'overview', 3);
  for (const r of REPORTS) goal('report ' + r + ' on screen', r, 8);
} finally {
  await browser.close();
  server.kill();
}
