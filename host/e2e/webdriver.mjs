// A small WebDriver client for the host under test (Node 20 global fetch, no dependencies).
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, readlinkSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

export const TITLE = 'QUORVEX RIV2 Ozeduza';
export const APP_ID = 'app.quorvex.nis2';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

/** A fresh HOME with its own XDG folders; XDG_DATA_HOME is left unset so the default applies. */
export function freshHome() {
  const home = mkdtempSync(join(tmpdir(), 'qzw-e2e-'));
  process.on('exit', () => rmSync(home, { recursive: true, force: true }));
  for (const d of ['.config', '.cache', 'run']) mkdirSync(join(home, d), { recursive: true, mode: 0o700 });
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: join(home, 'run'), TMPDIR: home, WEBKIT_DISABLE_COMPOSITING_MODE: '1' };
  delete env.XDG_DATA_HOME;
  delete env.XDG_STATE_HOME;
  return { home, env, dataDir: join(home, '.local', 'share', APP_ID), stateDir: join(home, '.local', 'state', APP_ID) };
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const srv = createServer();
    srv.unref();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

/** Pids of running host processes started with this HOME (found through /proc, never by name). */
export function hostPids(binary, home) {
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== binary) continue;
      const env = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      if (env.includes(`HOME=${home}`)) pids.push(Number(entry));
    } catch {
      // the process ended meanwhile, or is not ours to read
    }
  }
  return pids;
}

export class Session {
  constructor(driver, port, id) {
    this.driver = driver;
    this.port = port;
    this.id = id;
  }

  /** Starts WebKitWebDriver and a session that launches `binary --automation ...extraArgs` with `env`.
   *  What the host prints on stderr is collected in `session.log()`. */
  static async start(binary, env, extraArgs = []) {
    const port = await freePort();
    const driver = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let driverLog = '';
    driver.stderr.on('data', (d) => { driverLog += d; });
    driver.stdout.on('data', (d) => { driverLog += d; });
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; i++) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {
        if (i > 100) throw new Error(`WebKitWebDriver did not start: ${driverLog}`);
        await sleep(50);
      }
    }
    const res = await fetch(`${base}/session`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ capabilities: { alwaysMatch: {
        browserName: APP_ID,
        'webkitgtk:browserOptions': { binary, args: ['--automation', ...extraArgs] },
      } } }),
    });
    const body = await res.json();
    if (!res.ok) {
      driver.kill();
      throw new Error(`session not created: ${JSON.stringify(body)} ${driverLog}`);
    }
    const session = new Session(driver, port, body.value.sessionId);
    session.log = () => driverLog;
    return session;
  }

  async cmd(method, path, body) {
    const res = await fetch(`http://127.0.0.1:${this.port}/session/${this.id}${path}`, {
      method,
      headers: body ? { 'content-type': 'application/json' } : undefined,
      body: body ? JSON.stringify(body) : undefined,
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  execute(script, args = []) {
    return this.cmd('POST', '/execute/sync', { script, args });
  }

  /** Runs `body` (an async function body) in the page; resolves with {ok, value} or {ok:false, error}. */
  executeAsync(body, args = []) {
    const script = `const done = arguments[arguments.length - 1];
      (async (...a) => { ${body} })(...Array.from(arguments).slice(0, -1))
        .then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String(e && e.message || e), isError: e instanceof Error }));`;
    return this.cmd('POST', '/execute/async', { script, args });
  }

  /** Calls a host command from the page; resolves with {ok, value} or {ok:false, error}. */
  invoke(command, argsJson) {
    return this.executeAsync('return await window.qzwHost.invoke(a[0], a[1]);', [command, argsJson]);
  }

  async waitFor(expression, timeoutMs = 10000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.execute(`return (${expression});`);
      if (v) return v;
      if (Date.now() > until) throw new Error(`timed out waiting for ${expression}`);
      await sleep(100);
    }
  }

  async find(css) {
    const el = await this.cmd('POST', '/element', { using: 'css selector', value: css });
    return el[ELEMENT];
  }

  async type(css, text) {
    const id = await this.find(css);
    await this.cmd('POST', `/element/${id}/click`, {});
    await this.cmd('POST', `/element/${id}/value`, { text });
  }

  /** Ends the session (the driver closes the host) and stops the driver. */
  async quit() {
    try {
      await this.cmd('DELETE', '');
    } catch {
      // the host may already be gone
    }
    this.stopDriver();
  }

  stopDriver() {
    if (this.driver.exitCode === null) this.driver.kill();
  }
}

/** Runs `command` with `args` and resolves with its standard output. */
export function run(command, args, env) {
  return new Promise((resolve, reject) => {
    const p = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    p.stdout.on('data', (d) => { out += d; });
    p.stderr.on('data', (d) => { err += d; });
    p.on('close', (code) => (code === 0 ? resolve(out) : reject(new Error(`${command} ${args.join(' ')}: ${err}`))));
  });
}

/** The X window of the main window: id and geometry, through xwininfo. */
export async function mainWindow() {
  return windowTitled(TITLE);
}

/** The shown X window with this title: id and geometry, or null. */
export async function windowTitled(title) {
  const tree = await run('xwininfo', ['-root', '-tree']);
  const line = tree.split('\n').find((l) => l.includes(`"${title}"`) && !/\b10x10\+/.test(l));
  if (!line) return null;
  const [, id, w, h] = line.match(/(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+/);
  return { id, width: Number(w), height: Number(h) };
}

/** Pids of the direct children of `pid` whose program file name contains `name` (through /proc). */
export function childPids(pid, name) {
  const out = [];
  let children = [];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`))
      children.push(...readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim().split(/\s+/).filter(Boolean));
  } catch {
    children = [];
  }
  for (const c of children) {
    try {
      if (readlinkSync(`/proc/${c}/exe`).includes(name)) out.push(Number(c));
    } catch {
      // ended meanwhile
    }
  }
  return out;
}
