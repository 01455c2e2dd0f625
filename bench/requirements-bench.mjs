// Requirement list benchmarks on the benchmark document (bench/requirements-doc.mjs: the large
// document with its records on the catalogue ids, every chapter expanded), in headless Chromium:
// entering the tab, a filter change and a status change. Each is given as a ratio against building
// the markup of all 161 cards once without the DOM (bundled and run in Node on the same engine);
// the time the page spends saving the document inside an action is measured and reported apart.
// Prints figures and goal lines; asserts nothing.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'esbuild';
import { benchDocument } from './requirements-doc.mjs';
import { goal, launchBrowser, median, ms, openWithDocument, startServer, times } from './harness.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);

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

const { url, stop } = await startServer();
const browser = await launchBrowser();

/** Installed in the page: the time spent saving (JSON.stringify and the store write) is summed up. */
function instrumentSave() {
  const w = window;
  w.__saveMs = 0;
  const timed = (obj, name) => {
    const orig = obj[name];
    obj[name] = function (...args) {
      const t0 = performance.now();
      try {
        return orig.apply(this, args);
      } finally {
        w.__saveMs += performance.now() - t0;
      }
    };
  };
  timed(JSON, 'stringify');
  timed(Storage.prototype, 'setItem');
}

try {
  const m = { render: [], renderPaint: [], filter: [], filterSave: [], status: [], statusSave: [], cards: 0, built: 0 };
  for (let run = 0; run < RUNS; run += 1) {
    const { context, page } = await openWithDocument(browser, url, text, { viewport: { width: 1320, height: 880 } });
    await page.evaluate(instrumentSave);
    const r = await page.evaluate(async () => {
      const paint = () => new Promise((res) => requestAnimationFrame(() => setTimeout(res, 0)));
      // The action, the style and layout of what it drew (synchronous), and the time to the next paint.
      const click = async (sel) => {
        const el = document.querySelector(sel);
        const s0 = window.__saveMs;
        const t0 = performance.now();
        el.click();
        void document.body.offsetHeight;
        const sync = performance.now() - t0;
        const save = window.__saveMs - s0;
        await paint();
        return { sync, save, paint: performance.now() - t0 };
      };
      const render = await click('#tabs [data-view="anforderungen"]');
      await new Promise((res) => setTimeout(res, 300));
      const cards = document.querySelectorAll('#reqList .req-card').length;
      const built = document.querySelectorAll('#reqList .req-card:not(.req-platz)').length;
      const filter = await click('#reqSidebar [data-filter="filterStatus"][data-wert="Erfüllt"]');
      await click('#reqSidebar [data-filter="filterStatus"][data-wert="alle"]');
      const status = await click('#reqList .req-card:not(.req-platz) .req-status-btn');
      return { render, filter, status, cards, built };
    });
    m.render.push(r.render.sync);
    m.renderPaint.push(r.render.paint);
    m.filter.push(r.filter.sync);
    m.filterSave.push(r.filter.save);
    m.status.push(r.status.sync);
    m.statusSave.push(r.status.save);
    m.cards = r.cards;
    m.built = r.built;
    await context.close();
  }
  const mb = (text.length / 1048576).toFixed(1);
  const base = markup.ms;
  console.log(`requirements: large document ${mb} MB, every chapter expanded, ${RUNS} runs, medians`);
  console.log(
    `  markup of all 161 cards without the DOM: ${ms(base)} (${(markup.bytes / 1024).toFixed(0)} kB); ${m.cards} cards in the list, ${m.built} of them built near the window`,
  );
  const enter = median(m.render);
  console.log(
    `  enter the tab: ${ms(enter)} (${times(enter / base)} the markup); to the next paint ${ms(median(m.renderPaint))}`,
  );
  goal('requirement list: entering the tab / markup build', '<= 3x', times(enter / base), enter / base <= 3);
  for (const [name, key, what] of [
    [
      'filter change (status "Fulfilled")',
      'filter',
      'requirement list: filter change / markup build (without the save)',
    ],
    ['status change (one card)', 'status', 'requirement list: status change / markup build (without the save)'],
  ]) {
    const t = median(m[key]);
    const save = median(m[key + 'Save']);
    const ohne = Math.max(0, t - save);
    console.log(
      `  ${name}: ${ms(t)}, of which saving the document ${ms(save)}; without the save ${ms(ohne)} (${times(ohne / base)} the markup)`,
    );
    goal(what, '<= 3x', times(ohne / base), ohne / base <= 3);
  }
} finally {
  await browser.close();
  stop();
}
