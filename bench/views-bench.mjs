// Every view's first drawing on the benchmark document, in headless Chromium: for each view a fresh
// ordinary start (the start draws only the overview), then the switch to the view, measured to the
// end of its style and layout and to the next paint; then a switch away and back, which must not
// rebuild what did not change. Prints figures and goal lines; asserts nothing.
import { benchDocument } from './requirements-doc.mjs';
import { goal, launchBrowser, median, ms, openWithDocument, startServer } from './harness.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const TARGET = 200;

const text = JSON.stringify(benchDocument());
const { url, stop } = await startServer();
const browser = await launchBrowser();
const first = new Map();
const firstSync = new Map();
const again = new Map();
const push = (m, k, v) => m.set(k, [...(m.get(k) ?? []), v]);
try {
  for (let run = 0; run < RUNS; run += 1) {
    const { context, page } = await openWithDocument(browser, url, text, { viewport: { width: 1320, height: 880 } });
    const views = await page.evaluate(() => [...document.querySelectorAll('#views > .view')].map((v) => v.id.slice(5)));
    for (const view of views) {
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
      await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
      const r = await page.evaluate(async (v) => {
        const api = window.qzwTest;
        const paint = () => new Promise((res) => requestAnimationFrame(() => setTimeout(res, 0)));
        const show = async (id) => {
          const t0 = performance.now();
          api.switchTab(id);
          void document.body.offsetHeight;
          const sync = performance.now() - t0;
          await paint();
          return { sync, paint: performance.now() - t0 };
        };
        const a = await show(v);
        await new Promise((res) => setTimeout(res, 300));
        await show(v === 'uebersicht' ? 'hilfe' : 'uebersicht');
        const b = await show(v);
        return { first: a, again: b };
      }, view);
      push(first, view, r.first.paint);
      push(firstSync, view, r.first.sync);
      push(again, view, r.again.paint);
    }
    await context.close();
  }
  const rows = [...first.keys()].map((v) => ({
    v,
    first: median(first.get(v)),
    sync: median(firstSync.get(v)),
    again: median(again.get(v)),
  }));
  console.log(`views: first drawing and a later switch, benchmark document, ${RUNS} runs, medians`);
  for (const r of rows) {
    console.log(
      `  ${r.v.padEnd(16)} first drawing ${ms(r.first).padStart(10)} (drawn and laid out ${ms(r.sync)}); switching back to it ${ms(r.again)}`,
    );
  }
  const slowest = [...rows].sort((a, b) => b.first - a.first).slice(0, 3);
  console.log(`  slowest first drawings: ${slowest.map((r) => `${r.v} ${ms(r.first)}`).join(', ')}`);
  for (const r of rows) goal(`first drawing of view "${r.v}"`, `<= ${TARGET} ms`, ms(r.first), r.first <= TARGET);
  const worstSwitch = [...rows].sort((a, b) => b.again - a.again)[0];
  if (worstSwitch) {
    goal(
      `slowest switch back to a drawn view ("${worstSwitch.v}")`,
      `<= ${TARGET} ms`,
      ms(worstSwitch.again),
      worstSwitch.again <= TARGET,
    );
  }
} finally {
  await browser.close();
  stop();
}
