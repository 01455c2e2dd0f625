// Risk view benchmark in headless Chromium: 1,000 risks in R9 and R10. The first drawing of the
// risk view and one cockpit edit with its redraw, each against drawing the R9 and R10 register
// cards alone, measured in the same page (build plus layout of what was drawn). Prints figures and
// one GOAL line per target; asserts nothing.
import { chromium } from 'playwright-core';
import { build } from 'esbuild';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const RISKS = 1000;
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const TARGET = 2;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const entry = `
import { state } from './core/state';
import { setMarkup } from './core/dom';
import { html } from './core/html';
import { registerByNr, regCardHTML, applyRegFilters } from './registers/index';
import { setDocKatalog } from './documents/vorlagen';
import { DATA_DOCS } from './documents/katalog';
import { renderRisiko, riskToggle, rohOeffnen } from './risk/view';
import { ckSelectChange } from './risk/bearbeiten';
setDocKatalog(DATA_DOCS);
const t = (fn) => { const t0 = performance.now(); fn(); return performance.now() - t0; };
const view = () => document.getElementById('view-risiko');
const base = () => document.getElementById('base');
window.riskBench = {
  seed(n) {
    for (const nr of [9, 10]) {
      const reg = registerByNr(nr);
      const rows = [];
      for (let i = 0; i < n; i++) {
        const bsp = reg.beispiele[i % reg.beispiele.length];
        rows.push(bsp.map((c, k) => (k === 0 ? 'R-' + String(i + 1).padStart(4, '0') : k === 2 ? c + ' #' + i : c)));
      }
      state.register['reg_' + nr] = rows;
    }
  },
  // The reference: the two register cards alone, as the raw data section holds them.
  cards: () => t(() => {
    setMarkup(base(), html\`\${regCardHTML(registerByNr(9))} \${regCardHTML(registerByNr(10))}\`);
    applyRegFilters(9);
    applyRegFilters(10);
    void base().offsetHeight;
  }),
  clearCards: () => setMarkup(base(), html\`\`),
  first: () => t(() => { renderRisiko(); void view().offsetHeight; }),
  withRaw: () => t(() => { rohOeffnen(); void view().offsetHeight; }),
  openCard(id) {
    const d = view().querySelector('details[data-ck="' + id + '"]');
    d.open = true;
    riskToggle(d);
  },
  edit(id) {
    const sel = view().querySelector('details[data-ck="' + id + '"] select[data-ck-key="ausw"]');
    sel.value = sel.value === 'hoch' ? 'niedrig' : 'hoch';
    return t(() => { ckSelectChange(sel); void view().offsetHeight; });
  },
  cardsShown: () => view().querySelectorAll('details.ck-card').length,
  counter: () => view().querySelector('.ck-count').textContent,
  firstCard: () => view().querySelector('details.ck-card').dataset.ck,
};
`;
const bundle = await build({
  stdin: { contents: entry, resolveDir: root, loader: 'ts' },
  bundle: true,
  format: 'iife',
  target: ['es2022'],
  write: false,
  loader: { '.html': 'text' },
  logLevel: 'warning',
});
const js = bundle.outputFiles[0].text;
const css = ['styles.css', 'registers.css', 'requirements.css', 'risk.css']
  .map((f) => readFileSync(join(root, 'ui', f), 'utf8'))
  .join('\n');
const pageHtml = `<!doctype html><html lang="en"><head><meta charset="utf-8"><style>${css}</style></head>
<body><div id="base"></div><section class="view" id="view-risiko"></section><div id="toast"></div>
<div id="saveIndicator"></div><script src="bench.js"></script></body></html>`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
});
try {
  const res = { cards: [], first: [], edit: [], withRaw: [] };
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    const page = await context.newPage();
    await page.route('http://bench.local/**', (route) => {
      const isJs = route.request().url().endsWith('.js');
      return route.fulfill({
        status: 200,
        contentType: isJs ? 'text/javascript' : 'text/html',
        body: isJs ? js : pageHtml,
      });
    });
    await page.goto('http://bench.local/index.html');
    await page.waitForFunction(() => 'riskBench' in window);
    const m = await page.evaluate(async (n) => {
      const b = window.riskBench;
      b.seed(n);
      const cards = b.cards();
      b.clearCards();
      await new Promise((r) => setTimeout(r, 50));
      const first = b.first();
      const shown = b.cardsShown();
      const counter = b.counter();
      const id = b.firstCard();
      b.openCard(id);
      const edit = b.edit(id);
      const withRaw = b.withRaw();
      return { cards, first, edit, withRaw, shown, counter };
    }, RISKS);
    // The cockpit counts every risk and draws its cards block by block as the list is scrolled.
    if (!m.counter.includes(`${RISKS} of ${RISKS}`) && !m.counter.includes(`${RISKS} von ${RISKS}`))
      throw new Error(`cockpit counter reads "${m.counter}"`);
    if (m.shown < 1) throw new Error('cockpit drew no card');
    for (const k of Object.keys(res)) res[k].push(m[k]);
    await context.close();
  }
  const ref = median(res.cards);
  console.log(`risk view with ${RISKS} risks in R9 and R10, median of ${RUNS} runs`);
  console.log(`R9 + R10 register cards alone (reference)   ${ref.toFixed(1)} ms   1.0×`);
  const figure = (label, key) => {
    const ms = median(res[key]);
    console.log(`${label.padEnd(44)} ${ms.toFixed(1)} ms   ${(ms / ref).toFixed(2)}×`);
    return ms / ref;
  };
  const first = figure('first drawing of the risk view', 'first');
  const edit = figure('cockpit edit with its redraw', 'edit');
  figure('opening the raw data section (cards + table)', 'withRaw');
  const goal = (what, ratio) =>
    console.log(`GOAL|${what}|≤ ${TARGET}× R9+R10 cards|${ratio.toFixed(2)}×|${ratio <= TARGET ? 'yes' : 'no'}`);
  goal(`risk view first drawing, ${RISKS} risks`, first);
  goal(`cockpit edit with redraw, ${RISKS} risks`, edit);
} finally {
  await browser.close();
}
