// Runs every benchmark and prints its figures.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';

const suites = [
  ['node', ['bench/page-bench.mjs']],
  ['node', ['bench/requirements-bench.mjs']],
  ['node', ['bench/registers-bench.mjs']],
  ['node', ['bench/bia-bench.mjs']],
  ['node', ['bench/reports-bench.mjs']],
  ['node', ['bench/risk-bench.mjs']],
];
if (existsSync('bench/host/run.sh')) suites.push(['bash', ['bench/host/run.sh', 'build/host']]);
let failed = false;
for (const [cmd, args] of suites) {
  console.log(`\n== ${args[0]}`);
  const r = spawnSync(cmd, args, { stdio: 'inherit' });
  if (r.status !== 0) failed = true;
}
process.exit(failed ? 1 : 0);
