// Register benchmark in headless Chromium: one register (R3) of 5,000 and of 20,000 rows. For each
// size: the register view's first drawing until its first rows are laid out, switching back to the
// view, a column filter, a text-cell edit and a select-cell edit (each with its save), CSV export and
// CSV import (until the table shows the imported rows) — each as a ratio against parseCSV of the same
// CSV text, measured in the same page — and the longest pause between two frames during each step.
// Then the table is scrolled from top to bottom and the table rows present in the page are counted
// (they must not grow with the register). Prints figures and GOAL lines; asserts only that the steps
// did what they claim (rows imported, edits stored, the last row reached).
import { chromium } from 'playwright-core';
import { build } from 'esbuild';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const SIZES = (process.env.BENCH_REG_ROWS ?? '5000,20000').split(',').map(Number);
const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The page modules themselves, bundled with a small driver that exposes the steps.
const entry = `
import { state } from './core/state';
import { startDispatch } from './core/dispatch';
import { register } from './registers/index';
import { registerByNr, getRegRows } from './registers/index';
import { renderRegisters } from './registers/register-view';
import {
  applyRegFilters,
  measureAllRegHeads,
  regCardHTML,
  regFilter,
  regZeileBis,
} from './registers/register-karte';
import { setMarkup } from './core/dom';
import { html } from './core/html';
import { onCellBlur, onCellFocus, onCellInput, onSelectChange } from './registers/register-edit';
import { exportRegisterCSV, importRegisterCSV, regCsvText } from './registers/register-csv';
import { parseCSV } from './registers/csv';
import { saveState } from './core/persist';
import { pushUndo } from './core/undo';
register();
startDispatch();
const NR = 3;
const view = () => document.getElementById('view-register');
const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
const layout = () => void view().offsetHeight;
/**
 * Runs one step (its work plus the layout of what it drew) and records the longest gap between two
 * animation frames from just before the step until two frames after it.
 */
async function schritt(fn) {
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
  await frame();
  await frame();
  const t0 = performance.now();
  await fn();
  layout();
  const ms = performance.now() - t0;
  await frame();
  await frame();
  done = true;
  return { ms, gap };
}
const wrap = () => document.querySelector('#regcard-3 .reg-table-wrap');
const rowsInPage = () => document.querySelectorAll('table.reg-table tbody > tr').length;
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
  csv: () => regCsvText(registerByNr(NR)),
  parse(text) {
    const t0 = performance.now();
    parseCSV(text);
    return performance.now() - t0;
  },
  // The register's card alone, placed in the page (as another view hosting it does), then removed.
  async card() {
    const box = document.createElement('div');
    box.id = 'bench-card';
    document.body.prepend(box);
    const r = await schritt(() => {
      setMarkup(box, html\`\${regCardHTML(registerByNr(NR))}\`);
      applyRegFilters(NR);
    });
    box.remove();
    return r;
  },
  first: () => schritt(() => renderRegisters()),
  // Back to the view after it was drawn and hidden: shown, then the measuring every switch runs.
  async show() {
    view().style.display = 'none';
    layout();
    return schritt(() => {
      view().style.display = '';
      measureAllRegHeads();
    });
  },
  filter: () =>
    schritt(() => {
      regFilter(NR).set(1, '#4999');
      applyRegFilters(NR);
    }),
  clearFilter: () =>
    schritt(() => {
      regFilter(NR).clear();
      applyRegFilters(NR);
    }),
  async editText(row) {
    regZeileBis(NR, row);
    layout();
    const el = document.querySelector('#regcard-3 tbody tr[data-row="' + row + '"] textarea[data-col="1"]');
    const r = await schritt(() => {
      onCellFocus(el);
      el.value = el.value + ' edited';
      onCellInput(el);
      onCellBlur(el);
    });
    return { ...r, ok: getRegRows(registerByNr(NR))[row][1].endsWith(' edited') };
  },
  async editSelect(row) {
    const el = document.querySelector('#regcard-3 tbody tr[data-row="' + row + '"] select[data-col="2"]');
    const next = el.value === 'Client' ? 'Server' : 'Client';
    const r = await schritt(() => {
      el.value = next;
      onSelectChange(el);
    });
    return { ...r, ok: getRegRows(registerByNr(NR))[row][2] === next };
  },
  exportCsv: () => schritt(() => exportRegisterCSV(NR)),
  importCsv: (text) => schritt(() => importRegisterCSV(NR, new Blob([text], { type: 'text/csv' }))),
  // Scrolls the register from top to bottom in 40 steps; the most table rows in the page meanwhile.
  async scroll() {
    const w = wrap();
    let most = rowsInPage();
    let gap = 0;
    for (let i = 0; i <= 40; i++) {
      const t0 = performance.now();
      w.scrollTop = ((w.scrollHeight - w.clientHeight) * i) / 40;
      await frame();
      await frame();
      gap = Math.max(gap, (performance.now() - t0) / 2);
      most = Math.max(most, rowsInPage());
    }
    const last = w.querySelector('tbody > tr[data-row]:last-of-type');
    return { most, gap, lastRow: Number(last?.dataset.row) };
  },
  rows: () => getRegRows(registerByNr(NR)).length,
  // What every edit and import pays outside the table: the undo point and the save of the document.
  undoAndSave() {
    const t0 = performance.now();
    pushUndo();
    const t1 = performance.now();
    saveState();
    return { undo: t1 - t0, save: performance.now() - t1 };
  },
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

const STEPS = [
  ['card', 'first rows, the card alone'],
  ['first', 'first rows, register view'],
  ['show', 'switch to the view'],
  ['filter', 'column filter'],
  ['editText', 'text cell edit'],
  ['editSelect', 'select cell edit'],
  ['export', 'CSV export'],
  ['import', 'CSV import'],
];

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
});
const goals = [];
const goal = (what, target, figure, ok) => goals.push(`GOAL|${what}|${target}|${figure}|${ok ? 'yes' : 'no'}`);
const rowsBySize = new Map();
try {
  for (const n of SIZES) {
    const res = Object.fromEntries([
      ...STEPS.map(([k]) => [k, []]),
      ['parse', []],
      ['scroll', []],
      ['undo', []],
      ['save', []],
    ]);
    const gaps = Object.fromEntries(STEPS.map(([k]) => [k, []]));
    let csvBytes = 0;
    let most = 0;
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
        // The reference first, while the page holds no table (best of three).
        const text = b.csv();
        const parse = Math.min(b.parse(text), b.parse(text), b.parse(text));
        const card = await b.card();
        const first = await b.first();
        const show = await b.show();
        const filter = await b.filter();
        await b.clearFilter();
        const editText = await b.editText(Math.floor(n / 2));
        const editSelect = await b.editSelect(Math.floor(n / 2));
        const exp = await b.exportCsv();
        const imp = await b.importCsv(text);
        const rowsAfterImport = b.rows();
        const scroll = await b.scroll();
        const { undo, save } = b.undoAndSave();
        return {
          undo,
          save,
          parse,
          card,
          first,
          show,
          filter,
          editText,
          editSelect,
          export: exp,
          import: imp,
          scroll,
          bytes: text.length,
          rowsAfterImport,
        };
      }, n);
      if (m.rowsAfterImport !== n) throw new Error(`import gave ${m.rowsAfterImport} rows, expected ${n}`);
      if (!m.editText.ok || !m.editSelect.ok) throw new Error('a cell edit was not stored');
      if (m.scroll.lastRow !== n - 1) throw new Error(`the scroll ended at row ${m.scroll.lastRow}, not ${n - 1}`);
      csvBytes = m.bytes;
      most = Math.max(most, m.scroll.most);
      res.parse.push(m.parse);
      res.scroll.push(m.scroll.gap);
      res.undo.push(m.undo);
      res.save.push(m.save);
      for (const [k] of STEPS) {
        res[k].push(m[k].ms);
        gaps[k].push(m[k].gap);
      }
      await context.close();
    }
    rowsBySize.set(n, most);
    const p = median(res.parse);
    console.log(`\nregister of ${n} rows, CSV ${(csvBytes / 1048576).toFixed(2)} MB, median of ${RUNS} runs`);
    console.log(`${'parseCSV (reference)'.padEnd(26)} ${p.toFixed(1).padStart(8)} ms   1.0×`);
    let worstGap = 0;
    let worstGapStep = '';
    for (const [k, label] of STEPS) {
      const ms = median(res[k]);
      const gap = median(gaps[k]);
      if (gap > worstGap) [worstGap, worstGapStep] = [gap, label];
      console.log(
        `${label.padEnd(26)} ${ms.toFixed(1).padStart(8)} ms ${(ms / p).toFixed(1).padStart(5)}×   longest frame gap ${gap.toFixed(0)} ms`,
      );
      goal(
        `register ${n.toLocaleString('en')} rows: ${label}`,
        '≤ 3× parseCSV',
        `${(ms / p).toFixed(1)}×`,
        ms / p <= 3,
      );
    }
    console.log(`${'scrolling top to bottom'.padEnd(26)} longest frame ${median(res.scroll).toFixed(0)} ms`);
    console.log(
      `edits and the import include an undo point (${median(res.undo).toFixed(1)} ms) and the save of the document (${median(res.save).toFixed(1)} ms)`,
    );
    console.log(`table rows in the page while scrolling: at most ${most}`);
    goal(
      `register ${n.toLocaleString('en')} rows: longest frame gap (${worstGapStep})`,
      '≤ 100 ms',
      `${worstGap.toFixed(0)} ms`,
      worstGap <= 100,
    );
  }
  if (rowsBySize.size > 1) {
    const figs = [...rowsBySize].map(([n, r]) => `${r} at ${n.toLocaleString('en')}`).join(', ');
    const counts = [...rowsBySize.values()];
    // Row heights are the same at every size, so the windows hold the same rows give or take a few.
    const ok = Math.max(...counts) <= Math.min(...counts) + 10;
    goal('register table rows in the page', 'independent of register size', figs, ok);
  }
  console.log('');
  goals.forEach((g) => console.log(g));
} finally {
  await browser.close();
}
