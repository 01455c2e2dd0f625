// Global search on the benchmark document, in headless Chromium: the page as built, with the search
// run exposed to the benchmark. Entering the search field builds the kept search texts (timed
// apart); each query's results are then timed and given as a ratio against JSON.parse of the stored
// document in the same page. Prints figures and goal lines; asserts nothing.
import { build } from 'esbuild';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { benchDocument } from './requirements-doc.mjs';
import { goal, launchBrowser, median, ms, openWithDocument, startServer, times } from './harness.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const TARGET = 100;
// Common words stop early; rare and absent ones search every group to the end.
const QUERIES = ['backup', 'records of this procedure', 'value of column 7 for row 61', 'chg-2026-1150', 'zz-none-zz'];

const dir = mkdtempSync(join(tmpdir(), 'search-bench-'));
await build({
  stdin: {
    contents: `import './main';\nimport { gsRun } from './core/search';\nwindow.__gsRun = gsRun;\n`,
    resolveDir: process.cwd(),
    loader: 'ts',
  },
  bundle: true,
  format: 'iife',
  target: ['es2022'],
  minify: true,
  outfile: join(dir, 'app.js'),
  loader: { '.html': 'text' },
  logLevel: 'error',
});
for (const f of ['index.html', 'app.css']) copyFileSync(join('build', 'page', f), join(dir, f));

const text = JSON.stringify(benchDocument());
const { url, stop } = await startServer(dir);
const browser = await launchBrowser();
const firstMs = [];
const warmMs = [];
const parseMs = [];
const perQuery = new Map(QUERIES.map((q) => [q, []]));
const hitsOf = new Map();
try {
  for (let run = 0; run < RUNS; run += 1) {
    const { context, page } = await openWithDocument(browser, url, text);
    const r = await page.evaluate((queries) => {
      const raw = localStorage.getItem('zephra_standalone_v1') ?? '';
      let t0 = performance.now();
      JSON.parse(raw);
      const parse = performance.now() - t0;
      // What entering the search field does (builds the kept search texts), then the first query.
      t0 = performance.now();
      window.__gsRun('\u0000\u0000');
      const warm = performance.now() - t0;
      t0 = performance.now();
      window.__gsRun(queries[queries.length - 1]);
      const first = performance.now() - t0;
      const out = {};
      for (const q of queries) {
        const times = [];
        let hits = 0;
        for (let i = 0; i < 5; i += 1) {
          t0 = performance.now();
          const res = window.__gsRun(q);
          times.push(performance.now() - t0);
          hits = res.reduce((n, g) => n + g.hits.length, 0);
        }
        times.sort((a, b) => a - b);
        out[q] = { ms: times[2], hits };
      }
      return { parse, warm, first, out };
    }, QUERIES);
    parseMs.push(r.parse);
    firstMs.push(r.first);
    warmMs.push(r.warm);
    for (const q of QUERIES) {
      perQuery.get(q).push(r.out[q].ms);
      hitsOf.set(q, r.out[q].hits);
    }
    await context.close();
  }
  const parse = median(parseMs);
  const first = median(firstMs);
  console.log(`search: benchmark document ${(text.length / 1048576).toFixed(1)} MB, ${RUNS} pages, medians`);
  console.log(`  JSON.parse of the stored document: ${ms(parse)}`);
  const warm = median(warmMs);
  console.log(
    `  entering the search field after the start (builds the kept search texts, after that frame): ${ms(warm)} (${times(warm / parse)})`,
  );
  console.log(`  first query after that: ${ms(first)} (${times(first / parse)})`);
  let worst = 0;
  for (const q of QUERIES) {
    const t = median(perQuery.get(q));
    worst = Math.max(worst, t);
    console.log(`  "${q}": ${ms(t)} (${times(t / parse)} JSON.parse), ${hitsOf.get(q)} hits`);
  }
  goal('global search: first query', `<= ${TARGET} ms`, ms(first), first <= TARGET);
  goal('global search: slowest query', `<= ${TARGET} ms`, ms(worst), worst <= TARGET);
  goal('global search: slowest query / JSON.parse of the document', 'reported', times(worst / parse), true);
} finally {
  await browser.close();
  stop();
  rmSync(dir, { recursive: true, force: true });
}
