// The real page in the real host at the edges of a session: a close during start-up never writes
// over the stored document, an unreadable database file keeps the page read-only and untouched, a
// slow write makes the close ask instead of losing the newest text, and a failed write names the
// reason and makes the close ask too.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, realpathSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshHome, hostPids, mainWindow, run } from './webdriver.mjs';

const binary = realpathSync(process.env.QZW_HOST_BIN);
const READY = "document.documentElement.dataset.ready === '1'";

/** Types into the organisation field through the page's own input handling. */
async function typeOrganisation(session, text) {
  await session.execute(`
    document.querySelector('#tabs [data-view="stammdaten"]').click();
    const el = document.getElementById('stamm-organisation');
    el.value = ${JSON.stringify(text)};
    el.dispatchEvent(new Event('input', { bubbles: true }));`);
}

const storedOrganisation = (dataDir) => {
  try {
    return JSON.parse(readFileSync(join(dataDir, 'QUORVEX-NIS2.json'), 'utf8')).settings?.kunde?.organisation ?? null;
  } catch {
    return null;
  }
};

let stored = null;
/**
 * A document the application itself wrote (so loading it needs no data migration), re-indented so
 * that any write of the page, even of the same content, shows as a change.
 */
async function storedDocument() {
  if (stored) return stored;
  const home = freshHome();
  const session = await Session.start(binary, home.env);
  try {
    await session.waitFor(READY, 20000);
    await typeOrganisation(session, 'Bestand GmbH');
    await until(() => storedOrganisation(home.dataDir) === 'Bestand GmbH', 'the first write');
    await sleep(500);
  } finally {
    await session.quit();
  }
  await hostEnded(home);
  stored = JSON.stringify(JSON.parse(readFileSync(join(home.dataDir, 'QUORVEX-NIS2.json'), 'utf8')), null, 2) + '\n';
  return stored;
}

const today = () => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

async function until(check, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await check();
    if (v) return v;
    assert.ok(Date.now() < end, `timed out waiting for ${what}`);
    await sleep(50);
  }
}

async function hostEnded(home, timeoutMs = 15000) {
  await until(() => hostPids(binary, home.home).length === 0, 'the host to end', timeoutMs);
}

async function closeWindow() {
  const win = await until(mainWindow, 'the main window');
  await run(process.env.QZW_X11_CLOSE, [win.id]);
}

/** Starts the host without a driver; resolves when it reported its first page command. */
function launch(home) {
  const proc = spawn(binary, ['--report-startup'], { env: home.env, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const firstCommand = new Promise((resolve) => {
    proc.stderr.on('data', (d) => {
      log += d;
      if (log.includes('qzw-startup first-command')) resolve();
    });
  });
  return { proc, firstCommand, log: () => log };
}

// Close requests at several instants of start-up: before the page has loaded, while it reads the
// file, right after it has shown the document, and when it is idle.
const instants = [
  ['as soon as the window exists', null],
  ['at the first page command', 0],
  ['40 ms after the first page command', 40],
  ['150 ms after the first page command', 150],
  ['400 ms after the first page command', 400],
  ['2 s after the first page command', 2000],
];

for (const withBackup of [false, true]) {
  test(`a close at any instant of start-up leaves the database file byte-identical (${withBackup ? 'with' : 'without'} a daily backup)`, async () => {
    const STORED = await storedDocument();
    for (const [label, afterFirstCommand] of instants) {
      const home = freshHome();
      mkdirSync(join(home.dataDir, 'backups'), { recursive: true });
      const db = join(home.dataDir, 'QUORVEX-NIS2.json');
      writeFileSync(db, STORED);
      const backup = join(home.dataDir, 'backups', `nis2-backup-${today()}.json`);
      const backupText = '{"settings":{"kunde":{"organisation":"Backup von heute"}}}';
      if (withBackup) writeFileSync(backup, backupText);

      const host = launch(home);
      try {
        if (afterFirstCommand === null) {
          await closeWindow();
        } else {
          await host.firstCommand;
          await sleep(afterFirstCommand);
          await closeWindow();
        }
        await hostEnded(home);
      } finally {
        if (host.proc.exitCode === null) host.proc.kill('SIGKILL');
      }
      assert.equal(readFileSync(db, 'utf8'), STORED, `database file changed by a close ${label}`);
      if (withBackup) assert.equal(readFileSync(backup, 'utf8'), backupText, `daily backup changed (${label})`);
      else if (existsSync(backup)) assert.equal(readFileSync(backup, 'utf8'), STORED, `backup of a changed file (${label})`);
    }
  });
}

// A database file that exists but cannot be read: text that is not UTF-8, a folder in its place.
const unreadable = [
  ['invalid UTF-8', (file) => writeFileSync(file, Buffer.from([0x7b, 0x22, 0xff, 0xfe, 0x22, 0x3a, 0x31, 0x7d])), /valid UTF-8/],
  ['a folder in place of the file', (file) => mkdirSync(file), /QUORVEX-NIS2\.json/],
];

for (const [name, plant, reason] of unreadable) {
  test(`an unreadable database file (${name}) keeps the page read-only and the file untouched`, async () => {
    const home = freshHome();
    mkdirSync(home.dataDir, { recursive: true });
    const db = join(home.dataDir, 'QUORVEX-NIS2.json');
    plant(db);
    const snapshot = () => (statSync(db).isDirectory() ? `dir:${readdirSync(db).join(',')}` : readFileSync(db).toString('hex'));
    const before = snapshot();

    const session = await Session.start(binary, home.env);
    try {
      await session.waitFor(READY, 20000);
      assert.equal(await session.execute("return document.getElementById('uiConfirmTitle')?.textContent;"), 'Data file could not be read');
      const message = await session.execute("return document.getElementById('protectedMsg').textContent;");
      assert.match(message, /QUORVEX-NIS2\.json could not be read/);
      assert.match(message, reason);
      assert.equal(await session.execute("return document.querySelector('#folderBanner [data-action=\"store-retry\"]').textContent.trim();"), 'Try again');
      await session.execute("document.querySelector('#uiConfirm [data-role=\"cancel\"]').click();");
      assert.equal(await session.execute("return document.getElementById('btnModus').textContent;"), 'Viewer');
      // The switch back to Editor is refused; a change forced past the disabled field is not stored.
      await session.execute("document.getElementById('btnModus').click();");
      assert.equal(await session.execute("return document.getElementById('btnModus').textContent;"), 'Viewer');
      await session.execute(`
        document.querySelector('#tabs [data-view="stammdaten"]').click();
        const el = document.getElementById('stamm-organisation');
        el.disabled = false; el.value = 'Darf nicht gespeichert werden';
        el.dispatchEvent(new Event('input', { bubbles: true }));`);
      await sleep(800);
      assert.equal(snapshot(), before);
      await closeWindow();
      await hostEnded(home);
    } finally {
      session.stopDriver();
    }
    assert.equal(snapshot(), before, 'the unreadable file was changed');
    const backups = join(home.dataDir, 'backups');
    assert.ok(!existsSync(backups) || readdirSync(backups).length === 0, 'nothing unreadable was copied as a daily backup');
  });
}

// Needs the host's test switch QZW_TEST_SAVE_DELAY_MS (each save_db waits that long before it writes).
test('a slow save followed by a close asks, and waiting longer loses nothing', async (t) => {
  const home = freshHome();
  const delay = 10000;
  const session = await Session.start(binary, { ...home.env, QZW_TEST_SAVE_DELAY_MS: String(delay) });
  try {
    await session.waitFor(READY, 20000);
    const started = Date.now();
    const probe = await session.invoke('save_db', JSON.stringify({ data: '{}' }));
    assert.equal(probe.ok, true);
    if (Date.now() - started < delay / 2) {
      t.skip('this host has no QZW_TEST_SAVE_DELAY_MS switch');
      await session.quit();
      return;
    }
    await typeOrganisation(session, 'Langsam AG');
    await sleep(700); // the typing pause has passed: the write is on its way and slow
    await closeWindow();
    // After the close's wait the page asks; the window stays.
    await session.waitFor("document.getElementById('uiConfirmTitle')?.textContent === 'Still saving'", 15000);
    const msg = await session.execute("return document.querySelector('#uiConfirm .qz-modal-msg').textContent;");
    assert.match(msg, /have not reached QUORVEX-NIS2\.json yet/);
    assert.match(msg, /will be lost/);
    assert.ok(hostPids(binary, home.home).length > 0, 'the host must not end while it asks');
    await session.execute("document.querySelector('#uiConfirm [data-role=\"cancel\"]').click();"); // keep waiting
    await hostEnded(home, 20000);
  } finally {
    session.stopDriver();
  }
  assert.equal(storedOrganisation(home.dataDir), 'Langsam AG');
});

test('a failed write names the reason, and the close asks and offers a copy', async () => {
  const home = freshHome();
  const shared = join(home.home, 'shared');
  mkdirSync(shared);
  const session = await Session.start(binary, home.env);
  try {
    await session.waitFor(READY, 20000);
    // A shared data folder, as chosen under Database management.
    await session.execute('localStorage.setItem("zephra_datadir", arguments[0]);', [shared]);
    await typeOrganisation(session, 'Erste Fassung');
    await until(() => storedOrganisation(shared) === 'Erste Fassung', 'the first write');
    // The shared folder disappears and a file takes its place: no write can reach it any more.
    rmSync(shared, { recursive: true, force: true });
    writeFileSync(shared, 'kein Ordner');
    await typeOrganisation(session, 'Zweite Fassung');
    await session.waitFor("document.getElementById('saveIndicator').textContent === 'Not saved'", 10000);
    const header = await session.execute("return document.getElementById('hdrSaveText').textContent;");
    assert.match(header, /^Not saved: /);
    assert.doesNotMatch(header, /storage full/);
    await closeWindow();
    await session.waitFor("document.getElementById('uiConfirmTitle')?.textContent === 'Changes not saved'", 10000);
    const msg = await session.execute("return document.querySelector('#uiConfirm .qz-modal-msg').textContent;");
    assert.match(msg, /could not be written: /);
    assert.match(msg, /not on disk/);
    assert.equal(await session.execute("return document.querySelector('#uiConfirm [data-action=\"close-save-copy\"]').textContent.trim();"), 'Save a copy…');
    // "Do not close" keeps the window; a second close asks again, and closing without saving ends.
    await session.execute("document.querySelector('#uiConfirm [data-role=\"cancel\"]').click();");
    await sleep(300);
    assert.ok(hostPids(binary, home.home).length > 0, 'the host stays after "Do not close"');
    await closeWindow();
    await session.waitFor("document.getElementById('uiConfirmTitle')?.textContent === 'Changes not saved'", 10000);
    // The window closes during this call, so the driver may report an error for it.
    await session
      .execute("setTimeout(() => document.querySelector('#uiConfirm [data-role=\"confirm\"]').click(), 50);")
      .catch(() => undefined);
    await hostEnded(home);
  } finally {
    session.stopDriver();
  }
});
