// Large documents through the real host under Xvfb (the small test page of the host's e2e tests):
// 1. the longest stall of the host's main loop during save_db of 5 and 60 MB, against one frame
//    (16.7 ms), from the host's own stall report (--report-stalls);
// 2. the peak memory of the host with its web processes while loading a 60 MB document, as a multiple
//    of the document's size (sum of the peak resident sizes, VmHWM, of each process).
// Prints figures and one GOAL line per target; asserts nothing.
//   node bench/host/large-documents.mjs <build-dir>     (SIZES=5,60: the save sizes in MB)
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshHome, hostPids } from '../../host/e2e/webdriver.mjs';

const build = resolve(process.argv[2] ?? 'build/host');
const binary = join(build, 'quorvex-nis2-e2e');
const FRAME_MS = 16.7;
const MB = 1024 * 1024;

/** A database-like JSON text of about `bytes` bytes, German text with a few characters beyond Latin-1. */
function documentOf(bytes) {
  const row = { titel: 'Risikoanalyse Rechenzentrum – Standort Braunschweig', status: 'In Arbeit', text: 'Prüfung der Zugänge ✓ '.repeat(8) };
  const one = new TextEncoder().encode(JSON.stringify(row)).length + 1;
  return JSON.stringify({ rows: Array.from({ length: Math.ceil(bytes / one) }, () => row) });
}

function descendants(pid) {
  const out = [pid];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`))
      for (const c of readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim().split(/\s+/).filter(Boolean))
        out.push(...descendants(Number(c)));
  } catch {
    // ended meanwhile
  }
  return out;
}

/** Sum of the peak resident sizes (kB) of `pid` and its descendants, and the figure of each. */
function peakKb(pid) {
  let total = 0;
  const each = [];
  for (const p of descendants(pid)) {
    try {
      const status = readFileSync(`/proc/${p}/status`, 'utf8');
      const kb = Number(/VmHWM:\s+(\d+)/.exec(status)?.[1] ?? 0);
      each.push(`${/Name:\s+(\S+)/.exec(status)?.[1]} ${Math.round(kb / 1024)} MB`);
      total += kb;
    } catch {
      // ended meanwhile
    }
  }
  peakKb.each = each.join(', ');
  return total;
}

/** Proportional set size (kB) of `pid` and its descendants: shared pages counted once overall. */
function pssKb(pid) {
  let total = 0;
  for (const p of descendants(pid)) {
    try {
      total += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${p}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
    } catch {
      // ended meanwhile
    }
  }
  return total;
}

function goal(what, target, figure, met) {
  console.log(`GOAL|${what}|${target}|${figure}|${met ? 'yes' : 'no'}`);
}

async function stallDuringSave(sizeMb) {
  const home = freshHome();
  const s = await Session.start(binary, home.env, ['--report-stalls']);
  try {
    await s.waitFor('window.hostReady === true', 20000);
    const r = await s.executeAsync(`
      ${documentOf.toString()}
      const args = JSON.stringify({ data: documentOf(${sizeMb} * 1024 * 1024) });
      const idleStart = Date.now();
      await new Promise((ok) => setTimeout(ok, 1000));
      const start = Date.now();
      await window.qzwHost.invoke('save_db', args);
      return { idleStart, start, end: Date.now(), length: args.length };
    `);
    if (!r.ok) throw new Error(r.error);
    await sleep(200);
    const stalls = (from, to) =>
      Math.max(5, ...[...s.log().matchAll(/qzw-stall gap-ms=(\d+) end-epoch-ms=(\d+)/g)]
        .filter((m) => Number(m[2]) >= from && Number(m[2]) <= to)
        .map((m) => Number(m[1])));
    // The same second before the call, with nothing to do, shows what the busy machine alone costs.
    return { saveMs: r.value.end - r.value.start, stallMs: stalls(r.value.start, r.value.end + 100), idleMs: stalls(r.value.idleStart + 100, r.value.start) };
  } finally {
    await s.quit();
  }
}

async function peakWhileLoading(sizeMb) {
  const home = freshHome();
  const text = documentOf(sizeMb * MB);
  mkdirSync(home.dataDir, { recursive: true, mode: 0o700 });
  writeFileSync(join(home.dataDir, 'QUORVEX-NIS2.json'), text);
  const bytes = Buffer.byteLength(text);
  const s = await Session.start(binary, home.env);
  try {
    await s.waitFor('window.hostReady === true', 20000);
    await sleep(1000);
    const [host] = hostPids(binary, home.home);
    const before = peakKb(host);
    let pssPeak = 0;
    const sampler = setInterval(() => { pssPeak = Math.max(pssPeak, pssKb(host)); }, 50);
    const r = await s.executeAsync(`
      const start = Date.now();
      window.loaded = await window.qzwHost.invoke('load_db', '{}');
      return { ms: Date.now() - start, length: window.loaded.length };
    `);
    if (!r.ok) throw new Error(r.error);
    if (r.value.length !== text.length) throw new Error(`load_db returned ${r.value.length} characters, not ${text.length}`);
    clearInterval(sampler);
    const after = peakKb(host);
    return { bytes, loadMs: r.value.ms, beforeMb: before / 1024, peakMb: after / 1024, each: peakKb.each, pssMb: pssPeak / 1024 };
  } finally {
    await s.quit();
  }
}

console.log('host main loop during save_db (test page; the document is built before the call):');
for (const size of (process.env.SIZES ?? "5,60").split(",").map(Number)) {
  const { saveMs, stallMs, idleMs } = await stallDuringSave(size);
  // The host reports stalls from 20 ms on; none reported means below 20 ms.
  const shown = (ms) => (ms < 20 ? '< 20 ms' : `${ms} ms`);
  const ratio = Math.max(stallMs, 20) / FRAME_MS;
  const figure = `${stallMs < 20 ? '< ' : ''}${ratio.toFixed(1)}x`;
  console.log(`  ${size} MB: save ${saveMs} ms, longest main-loop stall ${shown(stallMs)} = ${figure} a frame (idle second before: ${shown(idleMs)})`);
  goal(`longest host main-loop stall during save_db of ${size} MB (frames of 16.7 ms)`, '<= 3x', figure, ratio <= 3);
}
const m = await peakWhileLoading(60);
const multiple = (m.pssMb * MB) / m.bytes;
console.log(`loading a ${(m.bytes / MB).toFixed(0)} MB document took ${m.loadMs} ms; host and web processes:`);
console.log(`  peak PSS (sampled every 50 ms): ${m.pssMb.toFixed(0)} MB = ${multiple.toFixed(1)}x the document`);
console.log(`  sum of the peak resident sizes (shared pages counted per process): ${m.peakMb.toFixed(0)} MB = ${((m.peakMb * MB) / m.bytes).toFixed(1)}x, ${m.beforeMb.toFixed(0)} MB before the load (${m.each})`);
goal('peak memory of host + web processes loading a 60 MB document (multiple of its size)', '<= 8x', `${multiple.toFixed(1)}x`, multiple <= 8);
