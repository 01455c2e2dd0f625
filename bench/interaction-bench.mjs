// Interaction latency in headless Chromium with real input events on the large document: from the
// input event to the next paint (a frame callback after the handlers ran), for a status change on a
// requirement card, a keystroke in a register cell and a status filter in the requirement list.
// Each is also given as a ratio against a click on a button with an empty handler, measured the
// same way in the same page. The part of each figure spent saving the document (JSON.stringify and
// the store write inside the event) is reported beside it. Prints figures; asserts nothing.
import { benchDocument } from './requirements-doc.mjs';
import { goal, launchBrowser, median, ms, openWithDocument, startServer, times } from './harness.mjs';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const REPEAT = 7; // interactions of each kind per page

/** Installed before the page's scripts: event-to-paint of every interaction, and the save time inside it. */
function instrument() {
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
  w.__lat = [];
  let start = null;
  let save0 = 0;
  const begin = (ev) => {
    start = ev.timeStamp;
    save0 = w.__saveMs;
  };
  const end = () => {
    if (start === null) return;
    const t0 = start;
    start = null;
    // The frame callback runs before the next paint; the task after it runs once that frame is out.
    requestAnimationFrame(() =>
      setTimeout(() => w.__lat.push({ ms: performance.now() - t0, save: w.__saveMs - save0 }), 0),
    );
  };
  window.addEventListener('pointerdown', begin, true);
  window.addEventListener('keydown', begin, true);
  window.addEventListener('click', end, true);
  window.addEventListener('input', end, true);
}

async function settle(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50))));
}

/** Runs `act` REPEAT times and returns the event-to-paint figures it produced. */
async function measure(page, act) {
  await page.evaluate(() => (window.__lat = []));
  for (let i = 0; i < REPEAT; i += 1) {
    await act(i);
    await page.waitForFunction((n) => window.__lat.length >= n, i + 1);
    await settle(page);
  }
  return page.evaluate(() => window.__lat);
}

async function clickSel(page, sel) {
  const el = page.locator(sel).first();
  await el.scrollIntoViewIfNeeded();
  const box = await el.boundingBox();
  if (!box) throw new Error('not on screen: ' + sel);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

const doc = benchDocument();
const text = JSON.stringify(doc);
const { url, stop } = await startServer();
const browser = await launchBrowser();
const res = { noop: [], status: [], cell: [], filter: [] };
let changes = 0;
try {
  for (let run = 0; run < RUNS; run += 1) {
    const { context, page } = await openWithDocument(browser, url, text, { viewport: { width: 1320, height: 880 } });
    await page.evaluate(instrument);
    await page.evaluate(() => {
      const b = document.createElement('button');
      b.id = 'benchNoop';
      b.textContent = 'noop';
      b.style.cssText = 'position:fixed;right:8px;bottom:8px;z-index:99999';
      b.addEventListener('click', () => undefined);
      document.body.append(b);
    });
    res.noop.push(...(await measure(page, () => clickSel(page, '#benchNoop'))));

    await page.locator('#tabs [data-view="anforderungen"]').click();
    await settle(page);
    const statusOf = () => page.evaluate(() => document.querySelector('#reqList .req-card .req-status-sel')?.value);
    for (const r of await measure(page, async () => {
      const before = await statusOf();
      await clickSel(page, '#reqList .req-card .req-status-btn');
      await page.waitForFunction(
        (b) => document.querySelector('#reqList .req-card .req-status-sel')?.value !== b,
        before,
      );
      changes += 1;
    }))
      res.status.push(r);
    const filters = ['Erfüllt', 'alle'];
    res.filter.push(
      ...(await measure(page, (i) =>
        clickSel(page, `#reqSidebar [data-filter="filterStatus"][data-wert="${filters[i % 2]}"]`),
      )),
    );

    await page.locator('#tabs [data-view="register"]').click();
    await settle(page);
    const cell = page.locator('#view-register textarea[data-input="reg-cell"]').first();
    await cell.scrollIntoViewIfNeeded();
    await cell.click();
    await settle(page);
    res.cell.push(...(await measure(page, () => page.keyboard.type('x'))));
    await context.close();
  }
  const base = median(res.noop.map((r) => r.ms));
  console.log(`interaction: event to next paint, ${RUNS} pages x ${REPEAT} events, medians`);
  console.log(`  empty click handler: ${ms(base)}; status changes recorded: ${changes} of ${RUNS * REPEAT} clicks`);
  for (const [key, name] of [
    ['status', 'status change on a requirement card'],
    ['cell', 'keystroke in a register cell'],
    ['filter', 'status filter in the requirement list'],
  ]) {
    const t = median(res[key].map((r) => r.ms));
    const save = median(res[key].map((r) => r.save));
    console.log(
      `  ${name}: ${ms(t)} (${times(t / base)} the empty click); of which saving ${ms(save)}, without it ${ms(t - save)} (${times((t - save) / base)})`,
    );
    goal(`${name}, event to paint`, '<= 50 ms', ms(t), t <= 50);
    goal(`${name} / empty click`, '<= 3x', times(t / base), t / base <= 3);
  }
} finally {
  await browser.close();
  stop();
}
