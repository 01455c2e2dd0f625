// The language pack: every file parses, holds only text values, and no key is defined twice
// across the per-area files (a later file would silently override an earlier one).
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const dir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'data', 'lang');

function check(prefix) {
  const problems = [];
  const seen = new Map();
  for (const f of readdirSync(dir)
    .filter((n) => n.startsWith(prefix) && n.endsWith('.en.json'))
    .sort()) {
    const obj = JSON.parse(readFileSync(join(dir, f), 'utf8'));
    for (const [k, v] of Object.entries(obj)) {
      if (typeof v !== 'string') problems.push(`${f}: ${k} is not text`);
      if (seen.has(k)) problems.push(`${k} is defined in ${seen.get(k)} and ${f}`);
      seen.set(k, f);
    }
  }
  return problems;
}

export const checks = [
  { name: 'interface texts: text values, unique keys across files', run: () => check('ui') },
  { name: 'texts with markup: text values, unique keys across files', run: () => check('docs') },
];
