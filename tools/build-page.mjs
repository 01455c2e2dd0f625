#!/usr/bin/env node
// Builds the application page into build/page: index.html (static markup only),
// app.js (the bundled script) and app.css. The script stays out of the HTML file:
// WebKit parses a large inline script far more slowly than a separate asset.
import { build } from 'esbuild';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const out = process.env.QZW_PAGE_OUT ?? join(root, 'build', 'page');
mkdirSync(out, { recursive: true });

await build({
  entryPoints: [join(root, 'main.ts')],
  bundle: true,
  format: 'iife',
  target: ['es2022'],
  minify: process.env.QZW_NO_MINIFY !== '1',
  sourcemap: false,
  legalComments: 'none',
  charset: 'utf8',
  outfile: join(out, 'app.js'),
  loader: { '.html': 'text' },
  logLevel: 'warning',
});
// Styles: the shell's first, then one file per feature area in name order.
const featureCss = readdirSync(join(root, 'ui'))
  .filter((f) => f.endsWith('.css') && f !== 'styles.css')
  .sort();
writeFileSync(
  join(out, 'app.css'),
  ['styles.css', ...featureCss].map((f) => readFileSync(join(root, 'ui', f), 'utf8')).join('\n'),
);
const html = readFileSync(join(root, 'ui', 'index.html'), 'utf8');
writeFileSync(join(out, 'index.html'), html);
console.log(`page built into ${out}`);
