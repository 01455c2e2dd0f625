// The document templates: every template of the index has both versions and its meta record, the
// generated catalogue module is current, the page's own assembly yields the 90 templates with the
// categories of the catalogue table, every document a requirement names resolves, the control table
// is complete, only the template subset of HTML is used, and no two templates are near-copies.
import { readFileSync, readdirSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { build } from 'esbuild';
import { OUT, ROOT, generate, vorlagenBestand } from '../gen-docs.mjs';

const read = (rel) => readFileSync(join(ROOT, rel), 'utf8');
const index = () => JSON.parse(read('data/vorlagen/index.json')).vorlagen;

/** The page's own catalogue code, bundled for Node (the `.html` imports become text as in the page build). */
let seitenModul = null;
async function seite() {
  if (seitenModul) return seitenModul;
  const r = await build({
    stdin: {
      contents: [
        "export { DATA_DOCS, DATA_DOCS_BASIS, DATA_DOCS_EXTRA } from './documents/katalog';",
        "export { docKategorie, setDocKatalog, DOC_KATEGORIE_ORDER } from './documents/vorlagen';",
        "export { resolveReqDoc, DOC_ALIAS, TEMPLATE_FILES } from './documents/namen';",
      ].join('\n'),
      resolveDir: ROOT,
      loader: 'ts',
    },
    bundle: true,
    write: false,
    format: 'esm',
    platform: 'node',
    loader: { '.html': 'text' },
    logLevel: 'error',
  });
  const code = r.outputFiles[0].text;
  seitenModul = await import('data:text/javascript;base64,' + Buffer.from(code).toString('base64'));
  seitenModul.setDocKatalog(seitenModul.DATA_DOCS);
  return seitenModul;
}

const versionen = (slug) =>
  ['leer', 'beispiel']
    .map((v) => ({ v, pfad: join(ROOT, 'data/vorlagen', slug, `${v}.html`) }))
    .filter((x) => existsSync(x.pfad))
    .map((x) => ({ v: x.v, html: readFileSync(x.pfad, 'utf8') }));

export const CONTROL_ROWS = [
  'Document ID',
  'Version',
  'Status',
  'Classification',
  'Created by',
  'Reviewed by',
  'Approved by',
  'Valid from',
  'Next review',
  'Scope',
  'Standard reference',
];
const ALLOWED_TAGS = new Set(
  'h1 h2 h3 p strong em ul ol li blockquote hr br code table thead tbody tr th td'.split(' '),
);

/** A cell spanning columns or rows: td/th with numeric colspan and/or rowspan only. */
const spanZelle = (name, attrs) =>
  (name === 'td' || name === 'th') && /^(?:(?:colspan|rowspan)="[1-9]\d?"\s*){1,2}$/.test(attrs);

/** Tag problems of one fragment: unknown elements, attributes other than class="doctbl" on tables and cell spans. */
export function tagProbleme(html) {
  const out = [];
  const lt = html.split('<').length - 1;
  let tags = 0;
  for (const m of html.matchAll(/<(\/?)([a-zA-Z][a-zA-Z0-9]*)([^<>]*)>/g)) {
    tags += 1;
    const name = m[2].toLowerCase();
    const attrs = m[3].trim().replace(/\/$/, '').trim();
    if (!ALLOWED_TAGS.has(name)) out.push(`<${name}> is not in the template subset`);
    else if (attrs && !(name === 'table' && m[1] === '' && attrs === 'class="doctbl"') && !spanZelle(name, attrs)) {
      out.push(`<${name} ${attrs}> carries an attribute`);
    }
    if (name === 'table' && m[1] === '' && attrs !== 'class="doctbl"') out.push('a table without class "doctbl"');
  }
  if (tags !== lt) out.push(`${lt - tags} "<" that open no tag (write &lt;)`);
  return [...new Set(out)];
}

/** The rows (first cell → second cell) of the first table of the fragment. */
export function ersteTabelle(html) {
  const t = /<table[^>]*>([\s\S]*?)<\/table>/.exec(html);
  const rows = new Map();
  if (!t) return rows;
  for (const r of t[1].matchAll(/<tr>([\s\S]*?)<\/tr>/g)) {
    const cells = [...r[1].matchAll(/<t[dh][^>]*>([\s\S]*?)<\/t[dh]>/g)].map((c) =>
      c[1].replace(/<[^>]+>/g, '').trim(),
    );
    if (cells.length >= 2) rows.set(cells[0], cells[1]);
  }
  return rows;
}

/** Body words: the control table and the change history (the first two tables) are left out. */
export function koerperWoerter(html) {
  let i = 0;
  for (let k = 0; k < 2; k += 1) {
    const j = html.indexOf('</table>', i);
    if (j < 0) break;
    i = j + '</table>'.length;
  }
  return html
    .slice(i)
    .replace(/<[^>]+>/g, ' ')
    .replace(/&[a-z#0-9]+;/gi, ' ')
    .toLowerCase()
    .split(/[^a-z0-9äöüß]+/)
    .filter(Boolean);
}

export const SHINGLE = 8;
export const MAX_JACCARD = 0.25;
export const MAX_ENTHALTEN = 0.5;

export function shingles(words, n = SHINGLE) {
  const s = new Set();
  for (let i = 0; i + n <= words.length; i += 1) s.add(words.slice(i, i + n).join(' '));
  return s;
}

/** Pairs whose bodies overlap too much: Jaccard of 8-word shingles, or one body largely inside another. */
export function nahKopien(items) {
  const out = [];
  for (let a = 0; a < items.length; a += 1) {
    for (let b = a + 1; b < items.length; b += 1) {
      const A = items[a].s;
      const B = items[b].s;
      if (!A.size || !B.size) continue;
      let n = 0;
      const [klein, gross] = A.size <= B.size ? [A, B] : [B, A];
      for (const x of klein) if (gross.has(x)) n += 1;
      const jaccard = n / (A.size + B.size - n);
      const enthalten = n / klein.size;
      if (jaccard >= MAX_JACCARD || enthalten >= MAX_ENTHALTEN) {
        out.push(
          `${items[a].name} and ${items[b].name} are near-copies (Jaccard ${jaccard.toFixed(2)}, contained ${enthalten.toFixed(2)})`,
        );
      }
    }
  }
  return out;
}

export const checks = [
  {
    name: 'template folders: meta.json, leer.html and beispiel.html for every template of the index',
    run: () => {
      const problems = [];
      for (const b of vorlagenBestand()) {
        const fehlt = [!b.meta && 'meta.json', !b.hatLeer && 'leer.html', !b.hatBeispiel && 'beispiel.html'].filter(
          Boolean,
        );
        if (fehlt.length)
          problems.push(`${b.eintrag.file} (data/vorlagen/${b.eintrag.slug}): missing ${fehlt.join(', ')}`);
        if (b.meta && b.meta.file !== b.eintrag.file) problems.push(`${b.eintrag.slug}/meta.json names ${b.meta.file}`);
        if (b.meta && b.meta.title !== b.eintrag.title)
          problems.push(`${b.eintrag.file}: meta title differs from index`);
        if (b.meta && typeof b.meta.normbezug !== 'string') problems.push(`${b.eintrag.file}: meta has no normbezug`);
      }
      const slugs = new Set(index().map((e) => e.slug));
      for (const d of readdirSync(join(ROOT, 'data/vorlagen'), { withFileTypes: true })) {
        if (d.isDirectory() && !slugs.has(d.name)) problems.push(`data/vorlagen/${d.name} is not in index.json`);
      }
      return problems;
    },
  },
  {
    name: 'generated template module is up to date',
    run: async () => ((await generate()) === read(OUT) ? [] : [`${OUT} is stale: run node tools/gen-docs.mjs`]),
  },
  {
    name: 'catalogue assembly: 53 base records, 39 supplementary with one override, 90 templates, unique keys',
    run: async () => {
      const m = await seite();
      const problems = [];
      const expect = (what, got, want) => got !== want && problems.push(`${what}: ${got}, expected ${want}`);
      expect('base records', m.DATA_DOCS_BASIS.length, 53);
      expect('supplementary records', m.DATA_DOCS_EXTRA.length, 39);
      expect('override records', m.DATA_DOCS_EXTRA.filter((d) => d.__override === true).length, 1);
      expect('templates after assembly', m.DATA_DOCS.length, 90);
      const keys = m.DATA_DOCS.map((d) => d.file);
      const dup = keys.filter((k, i) => keys.indexOf(k) !== i);
      if (dup.length) problems.push(`duplicate file keys: ${dup.join(', ')}`);
      if (keys.includes('00_Anleitung.md')) problems.push('the instructions record is still in the catalogue');
      const idx = index();
      expect('index entries', idx.length, 90);
      for (const e of idx) if (!keys.includes(e.file)) problems.push(`${e.file} is missing after assembly`);
      for (const d of m.DATA_DOCS) {
        if (!d.title) problems.push(`${d.file}: no title`);
        if (!d.html_leer || !d.html_beispiel) problems.push(`${d.file}: a version is empty after assembly`);
        if (!/\.md$/.test(d.file)) problems.push(`${d.file}: the key is no ".md" file name`);
      }
      for (const f of m.TEMPLATE_FILES.filter((f) => f !== '00_Anleitung.md')) {
        if (!keys.includes(f)) problems.push(`matching list names ${f}, which is no template`);
      }
      return problems;
    },
  },
  {
    name: 'categories: docKategorie gives the category of the catalogue table for every template',
    run: async () => {
      const m = await seite();
      const problems = [];
      const byFile = new Map(m.DATA_DOCS.map((d) => [d.file, d]));
      for (const e of index()) {
        if (!m.DOC_KATEGORIE_ORDER.includes(e.kategorie)) problems.push(`${e.file}: unknown category ${e.kategorie}`);
        const d = byFile.get(e.file);
        if (d && m.docKategorie(d) !== e.kategorie) {
          problems.push(`${e.file}: docKategorie gives ${m.docKategorie(d)}, the table says ${e.kategorie}`);
        }
      }
      return problems;
    },
  },
  {
    name: 'requirements: every document a requirement names resolves to a template; aliases point at templates',
    run: async () => {
      const m = await seite();
      const problems = [];
      const anf = JSON.parse(read('data/anforderungen.json')).anforderungen;
      for (const a of anf) {
        for (const dn of a.dokumente ?? []) {
          if (!m.resolveReqDoc(dn)) problems.push(`${a.id}: "${dn}" resolves to no template`);
        }
      }
      for (const [name, file] of Object.entries(m.DOC_ALIAS)) {
        if (file !== '' && m.resolveReqDoc(name) !== file) problems.push(`alias "${name}" → ${file} is no template`);
      }
      return problems;
    },
  },
  {
    name: 'control table: title, complete rows and the document ID of the index in both versions',
    run: () => {
      const problems = [];
      for (const e of index()) {
        for (const { v, html } of versionen(e.slug)) {
          const where = `${e.file} (${v})`;
          if (!/^\s*<h1>[^<]+<\/h1>/.test(html)) problems.push(`${where}: does not start with the title (h1)`);
          const rows = ersteTabelle(html);
          const missing = CONTROL_ROWS.filter((r) => !rows.has(r));
          if (missing.length) problems.push(`${where}: control table lacks ${missing.join(', ')}`);
          if (rows.has('Document ID') && rows.get('Document ID') !== e.docId) {
            problems.push(`${where}: Document ID ${rows.get('Document ID')}, index says ${e.docId}`);
          }
          if (!/<th>Version<\/th><th>Date<\/th><th>Author<\/th><th>Change<\/th>/.test(html)) {
            problems.push(`${where}: no change history table (Version, Date, Author, Change)`);
          }
        }
      }
      return problems;
    },
  },
  {
    name: 'markup: only the template subset of HTML, tables with class "doctbl", cells with spans',
    run: () => {
      const problems = [];
      for (const e of index()) {
        for (const { v, html } of versionen(e.slug)) {
          for (const p of tagProbleme(html)) problems.push(`${e.file} (${v}): ${p}`);
        }
      }
      return problems;
    },
  },
  {
    name: `no near-copies: ${SHINGLE}-word shingles of the bodies (Jaccard < ${MAX_JACCARD}, containment < ${MAX_ENTHALTEN})`,
    run: () => {
      const problems = [];
      for (const v of ['leer', 'beispiel']) {
        const items = index().map((e) => {
          const h = versionen(e.slug).find((x) => x.v === v)?.html ?? '';
          return { name: `${e.file} (${v})`, s: shingles(koerperWoerter(h)) };
        });
        problems.push(...nahKopien(items));
      }
      return problems;
    },
  },
  {
    name: 'documents texts: every text key the documents feature uses is in its language-pack files',
    run: () => {
      const ui = JSON.parse(read('data/lang/ui-documents.en.json'));
      const docs = JSON.parse(read('data/lang/docs-documents.en.json'));
      const problems = [];
      for (const f of readdirSync(join(ROOT, 'documents')).filter(
        (n) => /\.ts$/.test(n) && !/\.(test|gen)\.ts$/.test(n),
      )) {
        const src = read(`documents/${f}`);
        for (const m of src.matchAll(/\bT\('(doc\.[^']*[^.'])'/g))
          if (!(m[1] in ui)) problems.push(`${f}: ${m[1]} missing`);
        for (const m of src.matchAll(/\bTD\('(doc\.[^']+)'/g))
          if (!(m[1] in docs)) problems.push(`${f}: ${m[1]} missing`);
        for (const m of src.matchAll(/\btip: '(doc\.[^']+)'/g))
          if (!(m[1] in ui)) problems.push(`${f}: ${m[1]} missing`);
      }
      return problems;
    },
  },
];
