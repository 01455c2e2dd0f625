// A page that has stopped never holds the window forever: when its web process ends the host offers
// to reload the page or to close, and a reload shows what is in the data file (nothing is written
// from the old page's memory).
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, childPids, freshHome, hostPids, run, windowTitled } from './webdriver.mjs';

const binary = realpathSync(process.env.QZW_HOST_BIN);
const READY = "document.documentElement.dataset.ready === '1'";
const STOPPED = 'The page stopped working';

function writeDocument(dataDir, organisation) {
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(join(dataDir, 'QUORVEX-NIS2.json'), JSON.stringify({ settings: { kunde: { organisation } } }));
}

async function until(check, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await check();
    if (v) return v;
    assert.ok(Date.now() < end, `timed out waiting for ${what}`);
    await sleep(100);
  }
}

test('the web process killed: the host offers a reload, and the reloaded page shows the file', async () => {
  const home = freshHome();
  writeDocument(home.dataDir, 'Auenfeld Data Services GmbH');
  const s = await Session.start(binary, home.env);
  try {
    await s.waitFor(READY, 20000);
    assert.equal(
      await s.execute("return document.getElementById('hdrClient').textContent;"),
      'Client: Auenfeld Data Services GmbH',
    );
    const [host] = hostPids(binary, home.home);
    const [web] = childPids(host, 'WebKitWebProcess');
    assert.ok(web, 'the web process of the host was found');
    process.kill(web, 'SIGKILL');
    // Another workstation changes the file meanwhile; the reload must show this, not the old page.
    writeDocument(home.dataDir, 'Auenfeld Data Services GmbH – Nord');
    const offer = await until(() => windowTitled(STOPPED), 'the reload-or-close offer');
    assert.equal(hostPids(binary, home.home).length, 1, 'the host is still running');
    await run('xdotool', ['windowfocus', '--sync', offer.id, 'key', '--clearmodifiers', 'alt+r']);
    await until(async () => (await windowTitled(STOPPED)) === null, 'the offer to close');
    // The WebDriver session ends with the page it drove, so the reloaded page is seen through what it
    // keeps: at its start it reads the data file and caches that text in the web view's key-value store.
    const nord = Buffer.from('Auenfeld Data Services GmbH – Nord', 'utf16le');
    const cached = () => {
      const dir = join(home.stateDir, 'webview', 'localstorage');
      if (!existsSync(dir)) return false;
      return readdirSync(dir).some((f) => readFileSync(join(dir, f)).includes(nord));
    };
    await until(() => childPids(host, 'WebKitWebProcess').length === 1, 'a new web process');
    // The page's start: it reads the file and caches it when idle (about 2 s after its start, longer on a
    // busy machine); then the host ends as a user's logout would end it.
    await sleep(8000);
    process.kill(host, 'SIGTERM');
    await until(() => hostPids(binary, home.home).length === 0, 'the host to end');
    await until(cached, 'the reloaded page to have read the changed file');
    // Whatever the reloaded page wrote since, it started from the file, not from the old page.
    assert.equal(
      JSON.parse(readFileSync(join(home.dataDir, 'QUORVEX-NIS2.json'), 'utf8')).settings.kunde.organisation,
      'Auenfeld Data Services GmbH – Nord',
    );
  } finally {
    s.stopDriver();
  }
});

test('a page that hangs on a held close request: the host offers to close, and closing ends the program', async () => {
  const e2eBinary = realpathSync(process.env.QZW_E2E_HOST_BIN);
  const home = freshHome();
  const s = await Session.start(e2eBinary, home.env);
  try {
    await s.waitFor('window.hostReady === true');
    assert.deepEqual(await s.invoke('close_guard', '{"aktiv":true}'), { ok: true, value: null });
    await s.execute('setTimeout(() => { for (;;) {} }, 50);');  // the page's thread never returns
    await sleep(300);
    const win = await windowTitled('QUORVEX RIV2 Ozeduza');
    await run(process.env.QZW_X11_CLOSE, [win.id]);
    const offer = await until(() => windowTitled('The page does not respond'), 'the offer after the bound', 20000);
    await run('xdotool', ['windowfocus', '--sync', offer.id, 'key', '--clearmodifiers', 'alt+c']);
    await until(() => hostPids(e2eBinary, home.home).length === 0, 'the host to end');
  } finally {
    s.stopDriver();
  }
});
