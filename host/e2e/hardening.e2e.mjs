// The host with real files and a real window: a read-only data folder is named in the answer, the web
// view keeps its own storage outside the data folder, and a large save leaves the page's frames flowing.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { Session, freshHome } from './webdriver.mjs';

const binary = realpathSync(process.env.QZW_HOST_BIN);

test('a read-only data folder: save_db says the folder cannot be written and names it', async (t) => {
  const home = freshHome();
  const folder = join(home.home, 'freigabe');
  mkdirSync(folder);
  // root ignores file modes, so the folder is made read-only the way a medium or share is: a mount.
  if (spawnSync('mount', ['-t', 'tmpfs', '-o', 'size=4m', 'tmpfs', folder]).status !== 0) {
    t.skip('mounting a tmpfs needs root');
    return;
  }
  try {
    writeFileSync(join(folder, 'QUORVEX-NIS2.json'), '{"v":1}');
    assert.equal(spawnSync('mount', ['-o', 'remount,ro', folder]).status, 0);
    const s = await Session.start(binary, home.env);
    try {
      await s.waitFor('window.hostReady === true');
      const saved = await s.invoke('save_db', JSON.stringify({ data: '{"v":2}', dir: folder }));
      assert.deepEqual(saved, {
        ok: false,
        isError: true,
        error: `Nicht gespeichert: Der Datenordner kann nicht beschrieben werden (schreibgeschützt oder keine Schreibrechte): ${folder}`,
      });
      assert.deepEqual(await s.invoke('load_db', JSON.stringify({ dir: folder })), { ok: true, value: '{"v":1}' });
    } finally {
      await s.quit();
    }
    assert.equal(readFileSync(join(folder, 'QUORVEX-NIS2.json'), 'utf8'), '{"v":1}');
  } finally {
    spawnSync('umount', [folder]);
  }
});

test('the web view storage lives in the state folder, also when an earlier version kept it in the data folder', async () => {
  const home = freshHome();
  const old = join(home.dataDir, 'webview');
  mkdirSync(old, { recursive: true });
  writeFileSync(join(old, 'marker'), 'device settings of an earlier version');
  const s = await Session.start(binary, home.env);
  try {
    await s.waitFor('window.hostReady === true');
    await s.type('#notiz', 'Notiz im Speicher der Web-Ansicht');
    await s.cmd('POST', `/element/${await s.find('#speichern')}/click`, {});
    await s.waitFor("document.getElementById('status').textContent === 'gespeichert'");
  } finally {
    await s.quit();
  }
  const storage = join(home.stateDir, 'webview');
  assert.equal(readFileSync(join(storage, 'marker'), 'utf8'), 'device settings of an earlier version');
  assert.ok(existsSync(join(storage, 'localstorage')), 'the key-value store is in the state folder');
  assert.deepEqual(readdirSync(home.dataDir).sort(), ['QUORVEX-NIS2.json']);
});

test('a 30 MB save keeps the page drawing frames (figure printed, loose bound only)', async () => {
  const home = freshHome();
  const s = await Session.start(binary, home.env, ['--report-stalls']);
  try {
    await s.waitFor('window.hostReady === true');
    const r = await s.executeAsync(`
      const row = { titel: 'Risikoanalyse Rechenzentrum – Standort Braunschweig', status: 'In Arbeit', text: 'Prüfung der Zugänge ✓ '.repeat(8) };
      const rows = [];
      let size = 0;
      while (size < 30 * 1024 * 1024) { rows.push(row); size += 280; }
      const doc = JSON.stringify({ rows });
      const args = JSON.stringify({ data: doc });
      const gaps = [];
      let last = performance.now();
      let running = true;
      const tick = (t) => { gaps.push(t - last); last = t; if (running) requestAnimationFrame(tick); };
      await new Promise((ok) => requestAnimationFrame((t) => { last = t; requestAnimationFrame(tick); ok(); }));
      await new Promise((ok) => setTimeout(ok, 300));
      const start = performance.now();
      const startEpoch = Date.now();
      await window.qzwHost.invoke('save_db', args);
      const saveMs = performance.now() - start;
      await new Promise((ok) => setTimeout(ok, 300));
      running = false;
      const endEpoch = Date.now();
      // The large text comes back in parts; it must be the very text that was saved.
      const loaded = await window.qzwHost.invoke('load_db', '{}');
      return { maxGap: Math.max(...gaps), frames: gaps.length, saveMs, startEpoch, endEpoch, length: doc.length, same: loaded === doc };
    `);
    assert.equal(r.ok, true, r.error);
    const { maxGap, frames, saveMs, startEpoch, endEpoch, length, same } = r.value;
    assert.equal(same, true, 'load_db returned the saved text unchanged');
    const stalls = [...s.log().matchAll(/qzw-stall gap-ms=(\d+) end-epoch-ms=(\d+)/g)]
      .filter((m) => Number(m[2]) >= startEpoch && Number(m[2]) <= endEpoch)
      .map((m) => Number(m[1]));
    const hostStall = Math.max(0, ...stalls);
    console.log(`30 MB save: ${saveMs.toFixed(0)} ms; longest frame gap on the page ${maxGap.toFixed(0)} ms over ${frames} frames (target <= 100 ms); longest host main-loop stall ${hostStall} ms`);
    const stored = readFileSync(join(home.dataDir, 'QUORVEX-NIS2.json'), 'utf8');
    assert.equal(stored.length, length);
    assert.ok(maxGap < 1500, `the page froze for ${maxGap} ms`);
  } finally {
    await s.quit();
  }
});
