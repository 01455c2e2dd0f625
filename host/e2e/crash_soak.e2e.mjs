// Crash safety of the whole chain: the real page types and saves into a document of a few
// megabytes while the host is killed with SIGKILL at random instants. After every kill the database
// file must parse, must be one of the documents the page sent (never an older one than already seen,
// never an empty or partial one), and no files other than the database, its lock and the backups
// may be left behind in the data folder.
//
// QZW_SOAK_CYCLES sets the number of start–type–kill cycles (a short run by default; `make soak` runs
// the long one). The figures are printed at the end.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, realpathSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshHome, hostPids } from './webdriver.mjs';

const binary = realpathSync(process.env.QZW_HOST_BIN);
const cycles = Number(process.env.QZW_SOAK_CYCLES ?? 8);
const READY = "document.documentElement.dataset.ready === '1'";
const SEED_ORG = 'soak-seed';
const TICK_MS = 450; // longer than the typing pause, so every tick is written

const catalogue = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'data', 'anforderungen.json');
const requirementIds = [...readFileSync(catalogue, 'utf8').matchAll(/"id": *"(IR2024-2690-[0-9.]+)"/g)].map((m) => m[1]);

/** A document of about 2.5 MB: every write takes long enough to be hit by a kill now and then. */
function seedDocument() {
  const assessments = {};
  const filler = 'Nachweis der Umsetzung mit Protokoll und Freigabe. '.repeat(300);
  for (const id of requirementIds) assessments[id] = { status: 'In Arbeit', kommentar: `${id} ${filler}` };
  return JSON.stringify({ settings: { kunde: { organisation: SEED_ORG } }, assessments });
}

/** Files that may exist in the data folder and in its backups folder. */
const allowedTop = (name) => ['QUORVEX-NIS2.json', 'QUORVEX-NIS2.lock', 'backups', 'webview'].includes(name);
const allowedBackup = (name) => /^nis2-(backup|prerestore)-[\w-]+\.json$/.test(name);

function leftovers(dataDir) {
  const out = readdirSync(dataDir).filter((n) => !allowedTop(n));
  try {
    out.push(...readdirSync(join(dataDir, 'backups')).filter((n) => !allowedBackup(n)).map((n) => `backups/${n}`));
  } catch {
    // no backups folder yet
  }
  return out;
}

/** Order of the values the page typed: the seed first, then cycle by cycle, tick by tick. */
function rank(org) {
  if (org === SEED_ORG) return [0, 0];
  const m = /^soak-(\d+)-(\d+)$/.exec(org ?? '');
  return m ? [Number(m[1]), Number(m[2])] : null;
}
const before = (a, b) => a[0] < b[0] || (a[0] === b[0] && a[1] < b[1]);

test(`the database file survives ${cycles} kills of the host at random instants`, async () => {
  const home = freshHome();
  mkdirSync(home.dataDir, { recursive: true });
  const db = join(home.dataDir, 'QUORVEX-NIS2.json');
  writeFileSync(db, seedDocument());
  const seededAssessments = requirementIds.length;
  assert.ok(seededAssessments > 100, 'the requirement catalogue was not found');

  let last = [0, 0];
  let advanced = 0;
  let maxLeftovers = 0;
  let cyclesWithLeftover = 0;
  const leftoverNames = new Set();
  const started = Date.now();
  for (let cycle = 1; cycle <= cycles; cycle++) {
    const session = await Session.start(binary, home.env);
    try {
      await session.waitFor(READY, 30000);
      // The page types a new value every tick; the value names the cycle and the tick.
      await session.execute(`
        document.querySelector('#tabs [data-view="stammdaten"]').click();
        let n = 0;
        setInterval(() => {
          n += 1;
          const el = document.getElementById('stamm-organisation');
          el.value = 'soak-${cycle}-' + n;
          el.dispatchEvent(new Event('input', { bubbles: true }));
        }, ${TICK_MS});`);
      await sleep(200 + Math.random() * 3300);
    } finally {
      for (const pid of hostPids(binary, home.home)) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
      session.stopDriver();
    }
    for (let i = 0; hostPids(binary, home.home).length > 0; i++) {
      assert.ok(i < 100, 'the killed host is still there');
      await sleep(50);
    }

    const text = readFileSync(db, 'utf8');
    let doc;
    assert.doesNotThrow(() => (doc = JSON.parse(text)), `cycle ${cycle}: the database file does not parse`);
    const org = doc.settings?.kunde?.organisation;
    const r = rank(org);
    assert.ok(r, `cycle ${cycle}: the file holds a value the page never sent: ${String(org).slice(0, 80)}`);
    assert.ok(r[0] <= cycle, `cycle ${cycle}: a value from the future: ${org}`);
    assert.ok(!before(r, last), `cycle ${cycle}: an older document (${org}) replaced a newer one`);
    assert.equal(Object.keys(doc.assessments ?? {}).length, seededAssessments, `cycle ${cycle}: assessments lost`);
    if (before(last, r)) advanced += 1;
    last = r;

    const extra = leftovers(home.dataDir);
    maxLeftovers = Math.max(maxLeftovers, extra.length);
    if (extra.length) cyclesWithLeftover += 1;
    extra.forEach((n) => leftoverNames.add(n.replace(/[0-9A-Za-z]{6,}/g, '…')));
    // A kill in the middle of a write may leave that one temporary file; they must never pile up.
    assert.ok(extra.length <= 1, `cycle ${cycle}: files left behind: ${extra.join(', ')}`);
  }
  const figures = {
    cycles,
    kills: cycles,
    corrupt: 0,
    olderThanSeen: 0,
    cyclesWithNewerFile: advanced,
    maxLeftoverFiles: maxLeftovers,
    cyclesWithLeftover,
    leftoverNames: [...leftoverNames],
    finalValue: `soak-${last[0]}-${last[1]}`,
    seconds: Math.round((Date.now() - started) / 1000),
  };
  console.log(`crash soak: ${JSON.stringify(figures)}`);
  assert.ok(advanced > 0 || cycles < 5, 'no cycle ever reached the file: the page did not save');
});
