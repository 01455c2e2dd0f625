// The main window: title, size, minimum size and the close guard with real close requests.
import assert from 'node:assert/strict';
import { realpathSync } from 'node:fs';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshHome, hostPids, mainWindow, run, TITLE } from './webdriver.mjs';

const binary = realpathSync(process.env.QZW_HOST_BIN);
const closeTool = process.env.QZW_X11_CLOSE;

async function waitUntil(check, what, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  while (!(await check())) {
    if (Date.now() > until) throw new Error(`timed out: ${what}`);
    await sleep(100);
  }
}

async function startHost() {
  const home = freshHome();
  const s = await Session.start(binary, home.env);
  await s.waitFor('window.hostReady === true');
  const win = await mainWindow();
  assert.ok(win, 'main window not found');
  return { s, home, win };
}

test('one window titled after the product, 1320 x 880, no smaller than 1024 x 700', async () => {
  const { s, win } = await startHost();
  try {
    assert.deepEqual([win.width, win.height], [1320, 880]);
    const props = await run('xprop', ['-id', win.id, 'WM_NAME', 'WM_NORMAL_HINTS']);
    assert.match(props, new RegExp(`WM_NAME\\(\\w+\\) = "${TITLE}"`));
    assert.match(props, /program specified minimum size: 1024 by 700/);
  } finally {
    await s.quit();
  }
});

test('with the guard on, each close request reaches the page once; app_beenden then closes', async () => {
  const { s, home, win } = await startHost();
  try {
    assert.deepEqual(await s.invoke('close_guard', '{"aktiv":true}'), { ok: true, value: null });
    for (const expected of [1, 2]) {
      await run(closeTool, [win.id]);
      await s.waitFor(`window.closeRequests >= ${expected}`);
      await sleep(300);  // a second, duplicate event would arrive within this time
      assert.equal(await s.execute('return window.closeRequests;'), expected);
      assert.ok(await mainWindow(), 'the window must stay open');
    }
    await s.execute('window.close();');  // the web view's own close path passes the same guard
    await s.waitFor('window.closeRequests >= 3');
    await sleep(300);
    assert.equal(await s.execute('return window.closeRequests;'), 3);
    assert.equal(hostPids(binary, home.home).length, 1);

    await s.invoke('app_beenden', '{}').catch(() => {});  // the answer may race with the window's end
    await waitUntil(() => hostPids(binary, home.home).length === 0, 'host process to end');
    assert.equal(await mainWindow(), null);
  } finally {
    await s.quit();
  }
});

test('with the guard off a close request closes the window at once', async () => {
  const { s, home, win } = await startHost();
  try {
    await run(closeTool, [win.id]);
    await waitUntil(() => hostPids(binary, home.home).length === 0, 'host process to end');
    assert.equal(await mainWindow(), null);
  } finally {
    await s.quit();
  }
});
