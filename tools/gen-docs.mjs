#!/usr/bin/env node
// Builds documents/katalog.gen.ts: the two template lists of the page, with every blank template
// and completed example imported as text (the page build bundles `.html` imports as strings).
//
//   node tools/gen-docs.mjs
//
// Inputs:  data/vorlagen/index.json (file key, category, title, folder, document ID of every template)
//          data/vorlagen/<folder>/meta.json, leer.html, beispiel.html
// Output:  documents/katalog.gen.ts, formatted with the repository's Prettier settings.
//
// The page assembles its catalogue from a base list and a supplementary list (documents/vorlagen.ts):
// - the base list holds the original set: the instructions record "00_Anleitung.md" (removed again at
//   assembly), the numbered policies 01–35, the fourteen original "Vorlage_" templates and three early
//   single files — 53 records;
// - the supplementary list holds the templates added later — 38 appended records — and one `__override`
//   record that carries the rewritten information security policy (08) into its base record.
// tools/checks/templates.mjs regenerates the module in memory and reports it when it is stale.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const ROOT = resolve(here, '..');
export const OUT = 'documents/katalog.gen.ts';
export const ANLEITUNG = '00_Anleitung.md';
export const UEBERSCHRIEBEN = '08_Richtlinie zur Informationssicherheit.md';
/** The one "Vorlage_" template that came with the supplementary set (the reporting-obligation templates). */
const SPAETE_VORLAGE = 'Vorlage_24h-Erstmeldung-BSI_Meldebericht.md';
/** Early single files of the base set besides the numbered policies and the "Vorlage_" templates. */
const FRUEHE_DATEIEN = new Set([
  'Konzept_Schutz-vor-Schadsoftware-und-Endpunkterkennung.md',
  'Konzept_Sichere-Konfiguration-und-Härtung.md',
  'Verfahren_IT-Asset-Inventarisierung.md',
]);

/** True when the template belongs to the base list. */
export function inBasis(file) {
  if (/^\d\d_/.test(file)) return true;
  if (file.startsWith('Vorlage_')) return file !== SPAETE_VORLAGE;
  return FRUEHE_DATEIEN.has(file);
}

const readJson = (rel) => JSON.parse(readFileSync(join(ROOT, rel), 'utf8'));

/** The index entries with what their folders hold: { eintrag, meta, hatLeer, hatBeispiel }. */
export function vorlagenBestand() {
  const index = readJson('data/vorlagen/index.json').vorlagen;
  return index.map((eintrag) => {
    const dir = `data/vorlagen/${eintrag.slug}`;
    const metaPfad = join(ROOT, dir, 'meta.json');
    let meta = null;
    if (existsSync(metaPfad)) {
      try {
        meta = JSON.parse(readFileSync(metaPfad, 'utf8'));
      } catch {
        meta = null;
      }
    }
    return {
      eintrag,
      meta,
      hatLeer: existsSync(join(ROOT, dir, 'leer.html')),
      hatBeispiel: existsSync(join(ROOT, dir, 'beispiel.html')),
    };
  });
}

const lit = (v) => JSON.stringify(v);

/** The module text before formatting. */
export function modulQuelle(bestand = vorlagenBestand()) {
  const imports = [];
  const unvollstaendig = [];
  const satz = (b, i, override) => {
    const { eintrag, meta } = b;
    const title = meta?.title ?? eintrag.title;
    const normbezug = meta?.normbezug ?? '';
    if (eintrag.file === UEBERSCHRIEBEN && !override) {
      // The base record keeps key, title and norm line; its content comes with the override record.
      return `{ file: ${lit(eintrag.file)}, title: ${lit(title)}, normbezug: ${lit(normbezug)}, html_leer: null, html_beispiel: null }`;
    }
    const pfad = `../data/vorlagen/${eintrag.slug}`;
    let leer = "''";
    let beispiel = "''";
    if (b.hatLeer) {
      imports.push(`import leer${i} from '${pfad}/leer.html';`);
      leer = `leer${i}`;
    }
    if (b.hatBeispiel) {
      imports.push(`import beispiel${i} from '${pfad}/beispiel.html';`);
      beispiel = `beispiel${i}`;
    }
    if (!b.hatLeer || !b.hatBeispiel || !meta) unvollstaendig.push(eintrag.file);
    if (override) {
      return `{ file: ${lit(eintrag.file)}, title: null, normbezug: null, html_leer: ${leer}, html_beispiel: ${beispiel}, __override: true }`;
    }
    return `{ file: ${lit(eintrag.file)}, title: ${lit(title)}, normbezug: ${lit(normbezug)}, html_leer: ${leer}, html_beispiel: ${beispiel} }`;
  };
  const nummer = (f) => /^(\d\d)_/.exec(f)?.[1] ?? '';
  const indexed = bestand.map((b, i) => ({ b, i }));
  const basis = indexed.filter(({ b }) => inBasis(b.eintrag.file));
  // Base order: numbered policies by number, then the other base files in index order.
  basis.sort((x, y) => {
    const nx = nummer(x.b.eintrag.file);
    const ny = nummer(y.b.eintrag.file);
    if (nx && ny) return nx.localeCompare(ny);
    if (nx || ny) return nx ? -1 : 1;
    return x.i - y.i;
  });
  const extra = indexed.filter(({ b }) => !inBasis(b.eintrag.file));
  const basisSaetze = [
    `{ file: ${lit(ANLEITUNG)}, title: 'Instructions', normbezug: '', html_leer: '', html_beispiel: '' }`,
    ...basis.map(({ b, i }) => satz(b, i, false)),
  ];
  const ueberschrieben = indexed.find(({ b }) => b.eintrag.file === UEBERSCHRIEBEN);
  const extraSaetze = [
    ...(ueberschrieben ? [satz(ueberschrieben.b, `${ueberschrieben.i}`, true)] : []),
    ...extra.map(({ b, i }) => satz(b, i, false)),
  ];
  return [
    '// Generated by tools/gen-docs.mjs from data/vorlagen/. Do not edit by hand: change the template',
    '// files and run `node tools/gen-docs.mjs`; the data checks report this module when it is stale.',
    "import type { DocRohsatz } from './vorlagen';",
    ...imports,
    '',
    '/** Base list: the instructions record, the numbered policies and the original templates. */',
    `export const DATA_DOCS_BASIS: readonly DocRohsatz[] = [${basisSaetze.join(',\n')}];`,
    '',
    '/** Supplementary list: the override of the information security policy, then the added templates. */',
    `export const DATA_DOCS_EXTRA: readonly DocRohsatz[] = [${extraSaetze.join(',\n')}];`,
    '',
    '/** Templates whose folder lacked a file when this module was generated. */',
    `export const VORLAGEN_UNVOLLSTAENDIG: readonly string[] = ${lit(unvollstaendig)};`,
    '',
  ].join('\n');
}

/** The formatted module text, as committed. */
export async function generate(bestand = vorlagenBestand()) {
  const prettier = await import('prettier');
  const config = JSON.parse(readFileSync(join(ROOT, '.prettierrc.json'), 'utf8'));
  return prettier.format(modulQuelle(bestand), { ...config, parser: 'typescript' });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const text = await generate();
  writeFileSync(join(ROOT, OUT), text, 'utf8');
  const bestand = vorlagenBestand();
  const offen = bestand.filter((b) => !b.hatLeer || !b.hatBeispiel || !b.meta).map((b) => b.eintrag.file);
  console.log(`wrote ${OUT} (${bestand.length} templates${offen.length ? `, incomplete: ${offen.join(', ')}` : ''})`);
}
