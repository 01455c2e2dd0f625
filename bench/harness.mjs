// Shared pieces of the page benchmarks: the built page served on a free port, headless Chromium,
// a page opened on a given document, medians and the goal lines that bench/run.mjs collects.
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

export const median = (xs) => {
  const v = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : NaN;
};

/** A free TCP port on this machine (benchmarks of several checkouts may run at once). */
export function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

/** Serves build/page of this checkout (or `dir`); resolves once it answers. */
export async function startServer(dir) {
  const port = await freePort();
  const env = dir ? { ...process.env, QZW_PAGE_DIR: dir } : process.env;
  const server = spawn(process.execPath, ['tools/serve.mjs', String(port)], { stdio: 'ignore', env });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i += 1) {
    try {
      const r = await fetch(url + '/index.html');
      if (r.ok) break;
    } catch {
      /* not up yet */
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return { url, stop: () => server.kill() };
}

export function launchBrowser(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      ...extraArgs,
    ],
  });
}

/**
 * Opens the page with `text` as the stored document (seeded once per context, so a reload keeps
 * what the page saved); waits until start-up finished. The first start runs the one-time data
 * migrations; with `reload` the page is opened a second time, as an ordinary start.
 */
export async function openWithDocument(browser, url, text, { reload = true, viewport } = {}) {
  const context = await browser.newContext(viewport ? { viewport } : {});
  const page = await context.newPage();
  page.setDefaultTimeout(180_000); // a loaded machine draws large views slowly
  await page.addInitScript((t) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('zephra_standalone_v1', t);
      sessionStorage.setItem('seeded', '1');
    }
  }, text);
  const ready = () => page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await page.goto(`${url}/index.html?e2e`);
  await ready();
  if (reload) {
    await page.reload();
    await ready();
  }
  return { context, page };
}

/**
 * One line per target, collected by bench/run.mjs into the closing table:
 * GOAL|<what>|<target>|<figure>|<yes or no>
 */
export function goal(what, target, figure, met) {
  const clean = (s) => String(s).replace(/[|\n]/g, '/');
  console.log(`GOAL|${clean(what)}|${clean(target)}|${clean(figure)}|${met ? 'yes' : 'no'}`);
}

export const ms = (x) => (Number.isFinite(x) ? `${x.toFixed(1)} ms` : 'n/a');
export const times = (x) => (Number.isFinite(x) ? `${x.toFixed(2)}x` : 'n/a');
