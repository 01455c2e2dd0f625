// Business impact analysis benchmark in headless Chromium: 300 processes in R5 with three linked
// resources each, 1,000 systems in R3 and 200 resources in R6. First drawing of the BIA view and a
// damage change with its redraw, each against drawing the R5 register card with the same 300 rows
// in the same page. Prints figures; asserts nothing.
import { chromium } from 'playwright-core';
import { build } from 'esbuild';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const PROCESSES = 300;
const SYSTEMS = 1000;
const RESOURCES = 200;
const TARGET = 2;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const entry = `
import { state } from './core/state';
import { setMarkup } from './core/dom';
import { startDispatch } from './core/dispatch';
import { register as registerRegisters, registerByNr, regCardHTML } from './registers/index';
import { register as registerBia } from './bia/index';
import { renderBIA, biaZeichnungFertig } from './bia/view';
import { biaImpactChange } from './bia/aktionen';
registerRegisters();
registerBia();
startDispatch();
const layout = (el) => void el.offsetHeight;
const t = (fn) => { const t0 = performance.now(); fn(); return performance.now() - t0; };
window.biaBench = {
  seed(nProc, nSys, nRes) {
    const cells = (nr, fill) => Array.from({ length: registerByNr(nr).spalten.length }, (_, k) => fill(k));
    state.register.reg_3 = Array.from({ length: nSys }, (_, i) => cells(3, (k) => (k === 0 ? 'SYS-' + i : k === 1 ? 'System ' + i : '')));
    state.register.reg_6 = Array.from({ length: nRes }, (_, i) =>
      cells(6, (k) => (k === 0 ? 'RES-' + i : k === 1 ? 'Resource ' + i : k === 2 ? (i % 2 ? 'kritisch' : 'wichtig') : '')),
    );
    state.register.reg_5 = Array.from({ length: nProc }, (_, i) =>
      cells(5, (k) => ['P-' + i, 'Process ' + i, 'Description', i % 3 ? 'hohes Schadenpotenzial' : 'zentral', '', 'Owner', (i % 48) + ' h', 'SYS-1, SYS-2'][k] ?? ''),
    );
    state.bia = {};
    for (let i = 0; i < nProc; i++)
      state.bia['P-' + i] = {
        rto: (i % 24) + ' h',
        rpo: '1 h',
        impact: { finanz: 'mittel' },
        ressourcen: [0, 1, 2].map((j) => ({ reg: 3, id: 'SYS-' + ((i + j) % nSys), name: 'System ' + ((i + j) % nSys) })),
      };
  },
  registerCard() {
    const host = document.getElementById('view-register');
    return t(() => { setMarkup(host, regCardHTML(registerByNr(5))); layout(host); });
  },
  clearRegister() { document.getElementById('view-register').textContent = ''; },
  async biaFirst() {
    const view = document.getElementById('view-bia');
    const t0 = performance.now();
    renderBIA();
    layout(view);
    const first = performance.now() - t0;
    let last = performance.now();
    let gap = 0;
    let done = false;
    const tick = () => {
      const now = performance.now();
      gap = Math.max(gap, now - last);
      last = now;
      if (!done) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    await biaZeichnungFertig();
    layout(view);
    done = true;
    return { first, all: performance.now() - t0, gap, rows: view.querySelectorAll('tbody tr').length };
  },
  damageChange() {
    const sel = document.querySelector('#view-bia tbody tr[data-proc="P-150"] select[data-dim="recht"]');
    sel.value = 'hoch';
    return t(() => { biaImpactChange(sel); layout(document.getElementById('view-bia')); });
  },
  options: () => document.querySelectorAll('#view-bia option').length,
};
`;
const bundle = await build({
  stdin: { contents: entry, resolveDir: root, loader: 'ts' },
  bundle: true,
  format: 'iife',
  target: ['es2022'],
  write: false,
  logLevel: 'warning',
});
const js = bundle.outputFiles[0].text;
const css = ['styles.css', 'registers.css', 'bia.css'].map((f) => readFileSync(join(root, 'ui', f), 'utf8')).join('\n');
const pageHtml = `<!doctype html><html lang="en"><head><meta charset="utf-8"><style>${css}${process.env.BENCH_CSS ?? ''}</style></head>
<body><section class="view" id="view-register"></section><section class="view" id="view-bia"></section>
<div id="toast"></div><script src="bench.js"></script></body></html>`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
});
try {
  const res = { card: [], first: [], all: [], gap: [], rows: [], change: [], options: [] };
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    const page = await context.newPage();
    await page.route('http://bench.local/**', (route) =>
      route.fulfill({
        status: 200,
        contentType: route.request().url().endsWith('.js') ? 'text/javascript' : 'text/html',
        body: route.request().url().endsWith('.js') ? js : pageHtml,
      }),
    );
    await page.goto('http://bench.local/index.html');
    await page.waitForFunction(() => 'biaBench' in window);
    const m = await page.evaluate(
      async ([p, s, r]) => {
        const b = window.biaBench;
        b.seed(p, s, r);
        const card = b.registerCard();
        b.clearRegister();
        const first = await b.biaFirst();
        const change = b.damageChange();
        return {
          card,
          first: first.first,
          all: first.all,
          gap: first.gap,
          rows: first.rows,
          change,
          options: b.options(),
        };
      },
      [PROCESSES, SYSTEMS, RESOURCES],
    );
    for (const k of Object.keys(res)) res[k].push(m[k]);
    await context.close();
  }
  const base = median(res.card);
  const row = (label, ms) => console.log(`${label.padEnd(38)} ${ms.toFixed(1)} ms   ${(ms / base).toFixed(2)}×`);
  console.log(
    `BIA with ${PROCESSES} processes (3 linked resources each), ${SYSTEMS} R3 systems, ${RESOURCES} R6 resources; median of ${RUNS} runs`,
  );
  row('R5 register card, same rows (reference)', base);
  row('BIA view: first drawing', median(res.first));
  row('BIA view: all rows drawn', median(res.all));
  row('  longest frame gap meanwhile', median(res.gap));
  row('BIA view: damage change', median(res.change));
  if (median(res.rows) !== PROCESSES) throw new Error(`drew ${median(res.rows)} of ${PROCESSES} rows`);
  console.log(`options in the page after drawing: ${median(res.options)} (resource lists are filled on first use)`);
  for (const [what, key] of [
    ['BIA first drawing vs R5 card', 'first'],
    ['BIA damage change vs R5 card', 'change'],
  ]) {
    const ratio = median(res[key]) / base;
    console.log(`GOAL|${what}|≤ ${TARGET}×|${ratio.toFixed(2)}×|${ratio <= TARGET ? 'yes' : 'no'}`);
  }
} finally {
  await browser.close();
}
