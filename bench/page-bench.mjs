// Page benchmarks in headless Chromium: boot (loading the document and the first render of
// all views) and one save, each as a ratio against JSON.parse / JSON.stringify of the same
// document measured in the same page. Prints figures; asserts nothing.
import { chromium } from 'playwright-core';
import { largeDocument } from './fixture.mjs';
import { goal, startServer, times } from './harness.mjs';

const RUNS = 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const { url, stop } = await startServer();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--js-flags=--expose-gc',
    '--enable-precise-memory-info',
  ],
});
try {
  const text = JSON.stringify(largeDocument());
  let undo = null;
  const boots = [];
  const firstBoots = [];
  const loads = [];
  const allViewsMs = [];
  const parses = [];
  const saves = [];
  const kvs = [];
  const stringifies = [];
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript((t) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('zephra_standalone_v1', t);
        sessionStorage.setItem('seeded', '1');
      }
    }, text);
    await page.goto(`${url}/index.html?e2e`);
    await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
    firstBoots.push(await page.evaluate(() => performance.getEntriesByName('qzw-init', 'measure')[0]?.duration ?? NaN));
    // The figures below are of an ordinary start: the one-time data migrations ran at the first one.
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
    const m = await page.evaluate(() => {
      const [entry] = performance.getEntriesByName('qzw-init', 'measure');
      const [load] = performance.getEntriesByName('qzw-load', 'measure');
      const raw = localStorage.getItem('zephra_standalone_v1') ?? '';
      let t0 = performance.now();
      JSON.parse(raw);
      const parse = performance.now() - t0;
      const api = window.qzwTest;
      t0 = performance.now();
      JSON.stringify(api.state());
      const stringify = performance.now() - t0;
      const views = [...document.querySelectorAll('#tabs [data-view]')].map((b) => b.dataset.view);
      t0 = performance.now();
      for (const v of views) api.switchTab(v);
      api.switchTab('uebersicht');
      const allViews = performance.now() - t0;
      t0 = performance.now();
      api.saveState();
      const save = performance.now() - t0;
      t0 = performance.now();
      localStorage.setItem('zephra_standalone_v1', raw); // the same document again: the store's own cost
      const kv = performance.now() - t0;
      return {
        boot: entry ? entry.duration : NaN,
        load: load ? load.duration : NaN,
        parse,
        stringify,
        save,
        kv,
        allViews,
      };
    });
    if (run === 0) {
      undo = await page.evaluate(() => {
        const api = window.qzwTest;
        const heap = () => {
          window.gc?.();
          return performance.memory?.usedJSHeapSize ?? NaN;
        };
        const before = heap();
        const times = [];
        for (let i = 0; i < 50; i += 1) {
          const t0 = performance.now();
          api.pushUndo();
          times.push(performance.now() - t0);
          api.state().settings.kunde.organisation = 'Name ' + i; // a small change between undo points
        }
        const after = heap();
        times.sort((a, b) => a - b);
        return { pushMs: times[25], heapMb: (after - before) / 1048576, sharedMb: api.undoMemoryBytes() / 1048576 };
      });
    }
    boots.push(m.boot);
    loads.push(m.load);
    allViewsMs.push(m.allViews);
    parses.push(m.parse);
    saves.push(m.save);
    kvs.push(m.kv);
    stringifies.push(m.stringify);
    await context.close();
  }
  const mb = (text.length / 1048576).toFixed(1);
  console.log(`page: large document ${mb} MB, ${RUNS} runs, medians`);
  console.log(
    `  drawing every view once (each is drawn when first shown; the start draws only the overview): ${median(allViewsMs).toFixed(1)} ms`,
  );
  console.log(
    `  first start of an old document (one-time data migrations, each saving): ${median(firstBoots).toFixed(1)} ms`,
  );
  console.log(
    `  boot to the first screen (loadState + the overview) ${median(boots).toFixed(1)} ms; JSON.parse ${median(parses).toFixed(1)} ms; ratio ${(median(boots) / median(parses)).toFixed(2)}x (target <= 4x); of which loadState with its migrations ${median(loads).toFixed(1)} ms`,
  );
  console.log(
    `  saveState ${median(saves).toFixed(1)} ms; JSON.stringify ${median(stringifies).toFixed(1)} ms; ratio ${(median(saves) / median(stringifies)).toFixed(2)}x (target <= 1.5x)`,
  );
  const bootRatio = median(boots) / median(parses);
  const saveRatio = median(saves) / median(stringifies);
  goal('start to the first screen / JSON.parse', '<= 4x', times(bootRatio), bootRatio <= 4);
  goal('saveState / JSON.stringify of the same state', '<= 1.5x', times(saveRatio), saveRatio <= 1.5);
  console.log(
    `  undo: one pushUndo ${undo.pushMs.toFixed(1)} ms (median of 50); heap growth of 50 snapshots ${undo.heapMb.toFixed(1)} MB for a ${mb} MB document (unique snapshot text ${undo.sharedMb.toFixed(1)} MB)`,
  );
} finally {
  await browser.close();
  stop();
}
