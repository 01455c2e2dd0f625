// Requirement list benchmarks on the large document of bench/fixture.mjs (its 161 assessment
// records put onto the catalogue ids, every chapter expanded): drawing the whole list with all
// 161 cards, a filter change and a status change, in headless Chromium. Each figure is printed
// beside the time to build the same card markup once without the DOM (bundled and run in Node on
// the same engine), and beside one save of the document, which every one of these actions includes.
// Prints figures; asserts nothing.
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'esbuild';
import { largeDocument } from './fixture.mjs';

const PORT = 8793;
const RUNS = 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** The fixture with its assessment records on the real requirement ids and every chapter expanded. */
function benchDocument() {
  const doc = largeDocument();
  const katalog = JSON.parse(readFileSync('data/anforderungen.json', 'utf8')).anforderungen;
  const records = Object.values(doc.assessments);
  doc.assessments = Object.fromEntries(katalog.map((r, i) => [r.id, records[i % records.length]]));
  doc.settings.collapsedGroups = Object.fromEntries(katalog.map((r) => [`${r.kapitel}|${r.kapitel_titel}`, false]));
  doc.settings.filterStatus = 'alle';
  return doc;
}

/** Builds the markup of all 161 cards without any DOM, in Node; returns the median time. */
async function markupOnly(doc) {
  const dir = mkdtempSync(join(tmpdir(), 'req-bench-'));
  try {
    const out = join(dir, 'markup.mjs');
    await build({
      stdin: {
        contents: `
          import { state } from './core/state';
          import { html } from './core/html';
          import { reqKatalog } from './requirements/bewertung';
          import { reqCardHTML } from './requirements/karte';
          export function run(doc) {
            state.assessments = doc.assessments;
            Object.assign(state.settings, doc.settings);
            const t0 = performance.now();
            const m = html\`\${reqKatalog().map((r) => reqCardHTML(r))}\`;
            return { ms: performance.now() - t0, bytes: m.text.length };
          }`,
        resolveDir: process.cwd(),
        loader: 'ts',
      },
      bundle: true,
      platform: 'node',
      format: 'esm',
      outfile: out,
      logLevel: 'error',
    });
    const { run } = await import(pathToFileURL(out).href);
    const times = [];
    let bytes = 0;
    for (let i = 0; i < RUNS + 2; i += 1) {
      const r = run(structuredClone(doc));
      if (i >= 2) times.push(r.ms); // the first runs warm the engine up
      bytes = r.bytes;
    }
    return { ms: median(times), bytes };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const doc = benchDocument();
const text = JSON.stringify(doc);
const markup = await markupOnly(doc);

const server = spawn(process.execPath, ['tools/serve.mjs', String(PORT)], { stdio: 'ignore' });
await new Promise((r) => setTimeout(r, 600));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
});
try {
  const m = { render: [], filter: [], status: [], save: [], cards: 0 };
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript((t) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('zephra_standalone_v1', t);
        sessionStorage.setItem('seeded', '1');
      }
    }, text);
    await page.goto(`http://localhost:${PORT}/index.html?e2e`);
    await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
    const r = await page.evaluate(() => {
      const click = (sel) => {
        const el = document.querySelector(sel);
        const t0 = performance.now();
        el.click();
        void document.body.offsetHeight; // style and layout of the new list
        return performance.now() - t0;
      };
      const render = click('#tabs [data-view="anforderungen"]');
      const cards = [...document.querySelectorAll('#reqList .req-card')].filter((c) => c.offsetParent !== null).length;
      const filter = click('#reqSidebar [data-filter="filterStatus"][data-wert="Erfüllt"]');
      click('#reqSidebar [data-filter="filterStatus"][data-wert="alle"]');
      const status = click('#reqList .req-card .req-status-btn');
      let t0 = performance.now();
      window.qzwTest.saveState();
      const save = performance.now() - t0;
      return { render, filter, status, save, cards };
    });
    for (const k of ['render', 'filter', 'status', 'save']) m[k].push(r[k]);
    m.cards = r.cards;
    await context.close();
  }
  const mb = (text.length / 1048576).toFixed(1);
  const ratio = (x) => (x / markup.ms).toFixed(1);
  const save = median(m.save);
  console.log(`requirements: large document ${mb} MB, ${m.cards} cards shown, ${RUNS} runs, medians`);
  console.log(
    `  markup of all 161 cards without the DOM: ${markup.ms.toFixed(1)} ms (${(markup.bytes / 1024).toFixed(0)} kB)`,
  );
  console.log(`  one save of the document (part of every action below): ${save.toFixed(1)} ms`);
  for (const [name, key] of [
    ['draw the whole list (enter the tab)', 'render'],
    ['filter change (status "Fulfilled")', 'filter'],
    ['status change (one card)', 'status'],
  ]) {
    const t = median(m[key]);
    console.log(
      `  ${name}: ${t.toFixed(1)} ms; without the save ${Math.max(0, t - save).toFixed(1)} ms; ratio to the markup ${ratio(t)}x (${ratio(Math.max(0, t - save))}x without the save)`,
    );
  }
} finally {
  await browser.close();
  server.kill();
}
