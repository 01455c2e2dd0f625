// The real application page in the real host: typed master data reaches the database file, the
// window close waits for that write, and the next start shows the data again.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, realpathSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshHome, hostPids, mainWindow, run } from './webdriver.mjs';

const binary = realpathSync(process.env.QZW_HOST_BIN);
const READY = "document.documentElement.dataset.ready === '1'";

function storedOrganisation(dataDir) {
  const file = join(dataDir, 'QUORVEX-NIS2.json');
  if (!existsSync(file)) return null;
  try {
    return JSON.parse(readFileSync(file, 'utf8')).settings?.kunde?.organisation ?? null;
  } catch {
    return null; // never a partial file: the save replaces it atomically, but be tolerant while polling
  }
}

async function until(check, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = check();
    if (v) return v;
    assert.ok(Date.now() < end, `timed out waiting for ${what}`);
    await sleep(100);
  }
}

test('typed organisation name is saved to the file and shown again after a restart', async () => {
  const home = freshHome();
  const name = 'Auenfeld Data Services GmbH – Standort Hannover';

  const first = await Session.start(binary, home.env);
  try {
    await first.waitFor(READY, 20000);
    await first.cmd('POST', `/element/${await first.find('#tabs [data-view="stammdaten"]')}/click`, {});
    await first.type('#stamm-organisation', name);
    await until(() => storedOrganisation(home.dataDir) === name, 'the database file to hold the name');
    assert.equal(await first.execute("return document.getElementById('hdrClient').textContent;"), `Client: ${name}`);
    // A change typed right before the user closes the window still reaches the file: the page holds
    // the close until its last write was answered, then ends the program itself.
    await first.type('#stamm-organisation', ' Nord');
    const win = await mainWindow();
    assert.ok(win, 'the main window is shown');
    await run(process.env.QZW_X11_CLOSE, [win.id]);
    for (let i = 0; hostPids(binary, home.home).length > 0; i++) {
      assert.ok(i < 100, 'the host did not end after the close request');
      await sleep(100);
    }
  } finally {
    first.stopDriver();
  }
  assert.equal(storedOrganisation(home.dataDir), `${name} Nord`);

  const second = await Session.start(binary, home.env);
  try {
    await second.waitFor(READY, 20000);
    assert.equal(await second.execute("return document.getElementById('hdrClient').textContent;"), `Client: ${name} Nord`);
    const backups = await second.invoke('db_list_backups', '{}');
    assert.equal(backups.ok, true);
    assert.equal(JSON.parse(backups.value).daily.length, 1, 'the second start made the daily backup');
  } finally {
    await second.quit();
  }
});
