// Typed text survives a restart twice over: in the web view's localStorage and in the database file.
import assert from 'node:assert/strict';
import { readFileSync, realpathSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshHome, hostPids } from './webdriver.mjs';

const binary = realpathSync(process.env.QZW_HOST_BIN);

test('text typed and saved is found again after a restart', async () => {
  const home = freshHome();
  const note = 'Risikoanalyse DC2 Braunschweig prüfen – Oliver Stein';

  const first = await Session.start(binary, home.env);
  try {
    await first.waitFor('window.hostReady === true');
    await first.type('#notiz', note);
    await first.cmd('POST', `/element/${await first.find('#speichern')}/click`, {});
    await first.waitFor("document.getElementById('status').textContent === 'gespeichert'");
  } finally {
    await first.quit();
  }
  assert.deepEqual(JSON.parse(readFileSync(join(home.dataDir, 'QUORVEX-NIS2.json'), 'utf8')), { notiz: note });
  for (let i = 0; hostPids(binary, home.home).length > 0; i++) {
    assert.ok(i < 100, 'the first host did not end');
    await sleep(100);
  }

  const second = await Session.start(binary, home.env);
  try {
    await second.waitFor('window.hostReady === true');
    assert.equal(await second.execute("return document.getElementById('notiz').value;"), note);
    const loaded = await second.invoke('load_db', '{}');
    assert.equal(loaded.ok, true);
    assert.deepEqual(JSON.parse(loaded.value), { notiz: note });
  } finally {
    await second.quit();
  }
});
