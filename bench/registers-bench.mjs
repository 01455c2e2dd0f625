// Register benchmark in headless Chromium: one register of 5,000 rows. First render of the
// register view (until its first rows are laid out, and until every row is drawn), the longest
// pause between frames while the remaining rows are drawn, switching to the view after it was
// drawn while hidden, a column filter, a cell edit with its save, CSV export and import — each as
// a ratio against parseCSV of the same CSV text, measured in the same page. Prints figures; asserts nothing.
import { chromium } from 'playwright-core';
import { build } from 'esbuild';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const ROWS = 5000;
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The page modules themselves, bundled with a small driver that exposes the steps.
const entry = `
import { state } from './core/state';
import { startDispatch } from './core/dispatch';
import { register } from './registers/index';
import { registerByNr, getRegRows } from './registers/index';
import { renderRegisters } from './registers/register-view';
import { applyRegFilters, regFilter, regRenderFertig } from './registers/register-karte';
import { onCellBlur, onCellFocus, onCellInput } from './registers/register-edit';
import { exportRegisterCSV, importRegisterCSV, regCsvText } from './registers/register-csv';
import { parseCSV } from './registers/csv';
register();
startDispatch();
const NR = 3;
const t = (fn) => { const t0 = performance.now(); fn(); return performance.now() - t0; };
const view = () => document.getElementById('view-register');
// Longest gap between two animation frames while \`p\` is pending (how long the page stays unresponsive).
async function frameGap(p) {
  let last = performance.now();
  let max = 0;
  let done = false;
  const tick = () => {
    const now = performance.now();
    max = Math.max(max, now - last);
    last = now;
    if (!done) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  await p;
  done = true;
  void view().offsetHeight; // the layout of the rows joined last
  return Math.max(max, performance.now() - last);
}
window.regBench = {
  seed(n) {
    const reg = registerByNr(NR);
    const rows = [];
    for (let i = 0; i < n; i++) {
      const bsp = reg.beispiele[i % reg.beispiele.length];
      rows.push(bsp.map((c, k) => (k === 0 ? 'AST-' + i : k === 1 ? c + ' #' + i : c)));
    }
    state.register['reg_' + NR] = rows;
  },
  // The view's synchronous build plus the layout of what it drew: the first rows can be painted.
  async render() {
    const t0 = performance.now();
    renderRegisters();
    void view().offsetHeight;
    const first = performance.now() - t0;
    const gap = await frameGap(regRenderFertig());
    void view().offsetHeight;
    return { first, all: performance.now() - t0, gap };
  },
  // Drawn while the view is hidden (as at start-up), then shown: the cost of the tab switch.
  async hiddenThenShow() {
    view().style.display = 'none';
    renderRegisters();
    await regRenderFertig();
    view().style.display = '';
    return t(() => void view().offsetHeight);
  },
  filter: () => t(() => { regFilter(NR).set(1, '#4999'); applyRegFilters(NR); }) ,
  clearFilter: () => { regFilter(NR).clear(); applyRegFilters(NR); },
  edit() {
    const el = document.querySelector('#regcard-3 tbody tr[data-row="2500"] textarea[data-col="1"]');
    return t(() => {
      onCellFocus(el);
      el.value = el.value + ' edited';
      onCellInput(el);
      onCellBlur(el);
    });
  },
  csv: () => regCsvText(registerByNr(NR)),
  exportCsv: () => t(() => exportRegisterCSV(NR)),
  parse: (text) => t(() => parseCSV(text)),
  async importCsv(text) {
    const t0 = performance.now();
    await importRegisterCSV(NR, new Blob([text], { type: 'text/csv' }));
    void view().offsetHeight;
    const first = performance.now() - t0;
    await regRenderFertig();
    void view().offsetHeight;
    return { first, all: performance.now() - t0 };
  },
  drawn: () => document.querySelectorAll('#regcard-3 tbody > tr').length,
  rows: () => getRegRows(registerByNr(NR)).length,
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
const css = ['styles.css', 'registers.css'].map((f) => readFileSync(join(root, 'ui', f), 'utf8')).join('\n');
const pageHtml = `<!doctype html><html lang="en"><head><meta charset="utf-8"><style>${css}${process.env.BENCH_CSS ?? ''}</style></head>
<body><section class="view" id="view-register"></section><div id="toast"></div><script src="bench.js"></script></body></html>`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
});
try {
  const res = {
    render: [],
    renderAll: [],
    gap: [],
    show: [],
    filter: [],
    edit: [],
    export: [],
    import: [],
    importAll: [],
    parse: [],
  };
  let csvBytes = 0;
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext({ acceptDownloads: false, viewport: { width: 1400, height: 900 } });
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
    await page.waitForFunction(() => 'regBench' in window);
    const m = await page.evaluate(async (n) => {
      const b = window.regBench;
      b.seed(n);
      // The reference first, while the page holds no large table.
      const text = b.csv();
      const parse = b.parse(text);
      const r = await b.render();
      const drawn = b.drawn();
      const filter = b.filter();
      b.clearFilter();
      const edit = b.edit();
      const exp = b.exportCsv();
      const imp = await b.importCsv(text);
      const show = await b.hiddenThenShow();
      return {
        render: r.first,
        renderAll: r.all,
        gap: r.gap,
        show,
        filter,
        edit,
        export: exp,
        import: imp.first,
        importAll: imp.all,
        parse,
        bytes: text.length,
        rows: b.rows(),
        drawn,
        drawnAfterImport: b.drawn(),
      };
    }, ROWS);
    if (m.drawn !== ROWS || m.drawnAfterImport !== ROWS) throw new Error(`drew ${m.drawn}/${m.drawnAfterImport} rows`);
    if (m.rows !== ROWS) throw new Error(`import gave ${m.rows} rows, expected ${ROWS}`);
    csvBytes = m.bytes;
    for (const k of Object.keys(res)) res[k].push(m[k]);
    await context.close();
  }
  const p = median(res.parse);
  console.log(`register of ${ROWS} rows, CSV ${(csvBytes / 1048576).toFixed(2)} MB, median of ${RUNS} runs`);
  console.log(`parseCSV (reference)        ${p.toFixed(1)} ms   1.0×`);
  const line = (label, key) =>
    console.log(`${label.padEnd(28)} ${median(res[key]).toFixed(1)} ms   ${(median(res[key]) / p).toFixed(1)}×`);
  line('first render: first rows', 'render');
  line('first render: all rows', 'renderAll');
  line('  longest frame gap meanwhile', 'gap');
  line('switch to view drawn hidden', 'show');
  line('column filter', 'filter');
  line('cell edit with save', 'edit');
  line('CSV export', 'export');
  line('CSV import: first rows', 'import');
  line('CSV import: all rows', 'importAll');
} finally {
  await browser.close();
}
