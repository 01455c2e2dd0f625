#!/usr/bin/env node
// Runs every data check in tools/checks/. Each module exports `checks`: an array of
// { name, run } where run() throws (or returns a non-empty array of messages) on failure.
import { readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const dir = join(here, 'checks');
let passed = 0;
let failed = 0;
for (const file of readdirSync(dir)
  .filter((f) => f.endsWith('.mjs'))
  .sort()) {
  const mod = await import(pathToFileURL(join(dir, file)).href);
  for (const { name, run } of mod.checks ?? []) {
    try {
      const problems = await run();
      if (Array.isArray(problems) && problems.length > 0) throw new Error(problems.slice(0, 20).join('\n  '));
      passed += 1;
      console.log(`ok   ${file} › ${name}`);
    } catch (err) {
      failed += 1;
      console.log(`FAIL ${file} › ${name}\n  ${err instanceof Error ? err.message : String(err)}`);
    }
  }
}
console.log(`data: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
