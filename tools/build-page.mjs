#!/usr/bin/env node
// Builds the application page into build/page: index.html (static markup only),
// app.js (the bundled script) and app.css. The script stays out of the HTML file:
// WebKit parses a large inline script far more slowly than a separate asset.
import { build } from 'esbuild';
import { mkdirSync, readFileSync, writeFileSync, copyFileSync } from 'node:fs';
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
copyFileSync(join(root, 'ui', 'styles.css'), join(out, 'app.css'));
const html = readFileSync(join(root, 'ui', 'index.html'), 'utf8');
writeFileSync(join(out, 'index.html'), html);
console.log(`page built into ${out}`);
