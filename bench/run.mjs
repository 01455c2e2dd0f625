// Runs every benchmark (each bench/*-bench.mjs, then the host benchmark when it is built) and
// prints its figures as they come. Every script prints one line per target in the form
//   GOAL|<what>|<target>|<figure>|<yes or no>
// which are collected here into a closing table of goal against figure.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';

const suites = readdirSync('bench')
  .filter((f) => f.endsWith('-bench.mjs'))
  .sort()
  .map((f) => ['node', [`bench/${f}`]]);
if (existsSync('bench/host/run.sh')) suites.push(['bash', ['bench/host/run.sh', 'build/host']]);

/** Runs one suite, passing its output through; resolves with its exit code and its goal lines. */
function run(cmd, args) {
  return new Promise((resolve) => {
    const child = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'inherit'] });
    const goals = [];
    let rest = '';
    child.stdout.on('data', (chunk) => {
      process.stdout.write(chunk);
      const lines = (rest + chunk.toString()).split('\n');
      rest = lines.pop() ?? '';
      for (const line of lines) if (line.startsWith('GOAL|')) goals.push(line.trim());
    });
    child.on('close', (code) => {
      if (rest.startsWith('GOAL|')) goals.push(rest.trim());
      resolve({ code: code ?? 1, goals });
    });
    child.on('error', () => resolve({ code: 1, goals }));
  });
}

const rows = [];
let failed = false;
for (const [cmd, args] of suites) {
  console.log(`\n== ${args[0]}`);
  const { code, goals } = await run(cmd, args);
  if (code !== 0) {
    failed = true;
    rows.push({ suite: args[0], what: '(the script failed)', target: '', figure: `exit code ${code}`, met: 'no' });
  }
  for (const g of goals) {
    const [, what = '', target = '', figure = '', met = ''] = g.split('|');
    rows.push({ suite: args[0], what, target, figure, met: met.trim().toLowerCase() === 'yes' ? 'yes' : 'no' });
  }
}

const cols = [
  ['Goal', (r) => r.what],
  ['Target', (r) => r.target],
  ['Figure', (r) => r.figure],
  ['Met', (r) => r.met],
];
const width = cols.map(([h, f]) => Math.max(h.length, ...rows.map((r) => f(r).length)));
const line = (cells) => cells.map((c, i) => c.padEnd(width[i])).join(' | ');
console.log('\n== Goals against figures (this run)');
console.log(line(cols.map(([h]) => h)));
console.log(width.map((w) => '-'.repeat(w)).join('-|-'));
let suite = '';
for (const r of rows) {
  if (r.suite !== suite) {
    suite = r.suite;
    console.log(`[${suite}]`);
  }
  console.log(line(cols.map(([, f]) => f(r))));
}
const met = rows.filter((r) => r.met === 'yes').length;
console.log(`${met} of ${rows.length} goals met.`);
process.exit(failed ? 1 : 0);
