// Checks of the requirement catalogue: data/anforderungen.json, data/nis2-katalog.json,
// data/nis2-item-kurztitel.json, data/anforderungen-dokumente.json, data/nachweise.json and
// data/vorlagen-dateien.json. The schemas catch shape errors; the checks here catch what a schema cannot:
// order, counts, wording against the official Annex text, cross references and stale generated output.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import Ajv2020 from 'ajv/dist/2020.js';
import { DEFAULT_ANNEX, ID_PREFIX, ROOT, generate, ohneArtikelBezug } from '../gen-anforderungen.mjs';

const readText = (rel) => readFileSync(join(ROOT, rel), 'utf8');
const readJson = (rel) => JSON.parse(readText(rel));

const anforderungen = () => readJson('data/anforderungen.json').anforderungen;
const katalog = () => readJson('data/nis2-katalog.json');
const nachweise = () => readJson('data/nachweise.json').nachweise;
const dokMapping = () => readJson('data/anforderungen-dokumente.json').dokumente;
const kurztitel = () => readJson('data/nis2-item-kurztitel.json').kurztitel;
const vorlagen = () => readJson('data/vorlagen-dateien.json');

/** The parsed Annex reference file, or a problem message when it cannot be found. */
function annex() {
  if (!existsSync(DEFAULT_ANNEX)) {
    throw new Error(`Annex reference file not found at ${DEFAULT_ANNEX} (set ANNEX_JSON to its path)`);
  }
  return JSON.parse(readFileSync(DEFAULT_ANNEX, 'utf8'));
}

/** Numeric sort key of a point number: "6.10.2" -> [6, 10, 2]. */
const punktKey = (nr) => nr.split('.').map((p) => Number.parseInt(p, 10));
function vergleichePunkte(a, b) {
  const ka = punktKey(a);
  const kb = punktKey(b);
  for (let i = 0; i < Math.max(ka.length, kb.length); i += 1) {
    const d = (ka[i] ?? -1) - (kb[i] ?? -1);
    if (d !== 0) return d;
  }
  return 0;
}

// Chapter titles and requirement totals of the Annex.
const KAPITEL = [
  [1, 'Policy on the security of network and information systems', 8],
  [2, 'Risk management policy', 11],
  [3, 'Incident handling', 22],
  [4, 'Business continuity and crisis management', 14],
  [5, 'Supply chain security', 8],
  [6, 'Security in network and information systems acquisition, development and maintenance', 31],
  [7, 'Policies and procedures to assess the effectiveness of cybersecurity risk-management measures', 3],
  [8, 'Basic cyber hygiene practices and security training', 8],
  [9, 'Cryptography', 3],
  [10, 'Human resources security', 10],
  [11, 'Access control', 21],
  [12, 'Asset management', 13],
  [13, 'Environmental and physical security', 9],
];

// Requirements per section, in Annex order.
const ABSCHNITTE = {
  1.1: 2,
  1.2: 6,
  2.1: 4,
  2.2: 3,
  2.3: 4,
  3.1: 3,
  3.2: 7,
  3.3: 2,
  3.4: 2,
  3.5: 5,
  3.6: 3,
  4.1: 4,
  4.2: 6,
  4.3: 4,
  5.1: 7,
  5.2: 1,
  6.1: 3,
  6.2: 4,
  6.3: 3,
  6.4: 4,
  6.5: 3,
  6.6: 2,
  6.7: 3,
  6.8: 3,
  6.9: 2,
  '6.10': 4,
  7.1: 1,
  7.2: 1,
  7.3: 1,
  8.1: 3,
  8.2: 5,
  9.1: 1,
  9.2: 1,
  9.3: 1,
  10.1: 3,
  10.2: 3,
  10.3: 2,
  10.4: 2,
  11.1: 3,
  11.2: 3,
  11.3: 3,
  11.4: 2,
  11.5: 4,
  11.6: 4,
  11.7: 2,
  12.1: 3,
  12.2: 3,
  12.3: 3,
  12.4: 3,
  12.5: 1,
  13.1: 3,
  13.2: 3,
  13.3: 3,
};

const PARAGRAPH_PUNKTE = ['5.2', '7.1', '7.2', '7.3', '9.1', '9.2', '9.3', '12.5'];

// Register numbers and display names of the English edition.
const REGISTER_NAMEN = {
  1: 'ISMS document register (document control)',
  2: 'Register of responsibilities / role matrix',
  3: 'IT system inventory',
  4: 'Software/licence register',
  5: 'Process register (central processes & processes with high damage potential)',
  6: 'Register of important and critical IT resources',
  7: 'Register of critical information',
  8: 'Register of critical IT resources',
  9: 'Risk register (risk identification & analysis)',
  10: 'Risk treatment plan',
  11: 'Vulnerability register',
  12: 'Measures register (measures/action plan)',
  13: 'Access rights/identity register (accounts, access and entry rights)',
  14: 'Register of administrative accounts',
  15: 'Removable media register',
  16: 'Register of mobile IT systems',
  17: 'Training and awareness evidence',
  18: 'Evidence of top management training (NIS-2 / national implementing act)',
  19: 'Incident register / log of security incidents',
  20: 'Authority notification register (significant security incidents)',
  21: 'Cryptography/key register',
  22: 'Register of logging sources',
  23: 'Contact, availability and address lists (internal/external, emergency)',
  24: 'Key figures/KPI register',
  25: 'Test and exercise evidence (crisis/procedure tests)',
  26: 'Backup and restore test evidence',
  27: 'Supplier/service provider register (with SLA/audit)',
  28: 'Register of administrative activities (important IT systems)',
  29: 'Dependency register & restore order',
  30: 'Exception register (approved deviations)',
  31: 'Register of detection measures (detection evidence)',
  32: 'Network gateway/configuration register (annual review)',
};

/** Leaves of the regulation text (children, and items without children) in order. */
function blaetter(kat) {
  const out = [];
  for (const s of kat.sections) {
    for (const it of s.items) out.push(...(Array.isArray(it.children) ? it.children : [it]));
  }
  return out;
}

function zaehle(values) {
  const m = new Map();
  for (const v of values) m.set(v, (m.get(v) ?? 0) + 1);
  return m;
}

function expectEqual(problems, what, actual, expected) {
  if (actual !== expected) problems.push(`${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
}

const SCHEMAS = [
  ['data/anforderungen.json', 'data/schemas/anforderungen.schema.json'],
  ['data/nis2-katalog.json', 'data/schemas/nis2-katalog.schema.json'],
  ['data/nachweise.json', 'data/schemas/nachweise.schema.json'],
  ['data/nis2-item-kurztitel.json', 'data/schemas/nis2-item-kurztitel.schema.json'],
  ['data/anforderungen-dokumente.json', 'data/schemas/anforderungen-dokumente.schema.json'],
  ['data/vorlagen-dateien.json', 'data/schemas/vorlagen-dateien.schema.json'],
];

export const checks = [
  {
    name: 'requirement files match their schemas',
    run() {
      const problems = [];
      for (const [file, schemaFile] of SCHEMAS) {
        const ajv = new Ajv2020({ allErrors: true, strict: true });
        const validate = ajv.compile(readJson(schemaFile));
        if (!validate(readJson(file))) {
          for (const e of validate.errors ?? []) problems.push(`${file}${e.instancePath}: ${e.message}`);
        }
      }
      return problems;
    },
  },
  {
    name: 'requirements: 161 unique ids in Annex order',
    run() {
      const rows = anforderungen();
      const problems = [];
      expectEqual(problems, 'number of requirements', rows.length, 161);
      const ids = rows.map((r) => r.id);
      for (const [id, n] of zaehle(ids)) if (n > 1) problems.push(`id ${id} appears ${n} times`);
      const punkte = [];
      for (const r of rows) {
        if (!r.id.startsWith(ID_PREFIX)) {
          problems.push(`${r.id}: id does not start with ${ID_PREFIX}`);
          continue;
        }
        const nr = r.id.slice(ID_PREFIX.length);
        punkte.push(nr);
        const [kap, ab] = nr.split('.');
        if (String(r.kapitel) !== kap) problems.push(`${r.id}: kapitel ${r.kapitel}`);
        if (r.abschnitt !== `${kap}.${ab}`) problems.push(`${r.id}: abschnitt ${r.abschnitt}`);
      }
      for (let i = 1; i < punkte.length; i += 1) {
        if (vergleichePunkte(punkte[i - 1], punkte[i]) >= 0) {
          problems.push(`order: ${punkte[i - 1]} comes before ${punkte[i]}`);
        }
      }
      if (punkte.indexOf('6.10.1') !== punkte.indexOf('6.9.2') + 1) problems.push('6.10.1 must directly follow 6.9.2');
      return problems;
    },
  },
  {
    name: 'requirements: chapters, sections and their counts',
    run() {
      const rows = anforderungen();
      const problems = [];
      for (const [nr, titel, anzahl] of KAPITEL) {
        const inKapitel = rows.filter((r) => Number(r.kapitel) === nr);
        expectEqual(problems, `chapter ${nr} requirements`, inKapitel.length, anzahl);
        for (const r of inKapitel) {
          if (r.kapitel_titel !== titel) problems.push(`${r.id}: kapitel_titel ${JSON.stringify(r.kapitel_titel)}`);
          if (r.abschnitt_titel !== r.kapitel_titel)
            problems.push(`${r.id}: abschnitt_titel differs from kapitel_titel`);
        }
      }
      const perSection = zaehle(rows.map((r) => r.abschnitt));
      expectEqual(problems, 'section order', [...perSection.keys()].join(' '), Object.keys(ABSCHNITTE).join(' '));
      for (const [ab, n] of Object.entries(ABSCHNITTE)) {
        expectEqual(problems, `section ${ab} requirements`, perSection.get(ab) ?? 0, n);
      }
      return problems;
    },
  },
  {
    name: 'requirements: tier and the fixed fields of this edition',
    run() {
      const problems = [];
      const requirementTier = [];
      for (const r of anforderungen()) {
        if (r.tier === 'Requirement') requirementTier.push(r.id.slice(ID_PREFIX.length));
        else if (r.tier !== 'Point') problems.push(`${r.id}: tier ${r.tier}`);
        if (r.verbindlichkeit !== 'Pflicht') problems.push(`${r.id}: verbindlichkeit ${r.verbindlichkeit}`);
        if (r.modalwort !== 'SHALL') problems.push(`${r.id}: modalwort ${r.modalwort}`);
        for (const f of ['gruppe', 'rolle', 'map_bsig', 'map_itact']) {
          if (r[f] !== '') problems.push(`${r.id}: ${f} should be empty`);
        }
        if (r.verweise.length !== 0) problems.push(`${r.id}: verweise should be empty`);
      }
      expectEqual(problems, '"Requirement" tiers', requirementTier.join(' '), PARAGRAPH_PUNKTE.join(' '));
      return problems;
    },
  },
  {
    name: 'requirements: control wording equals the Annex and the regulation text',
    run() {
      const problems = [];
      const rows = anforderungen();
      const ref = new Map(blaetter(annex()).map((l) => [ID_PREFIX + l.id, l.text_en]));
      const leaves = blaetter(katalog());
      expectEqual(problems, 'regulation text leaves', leaves.length, rows.length);
      rows.forEach((r, i) => {
        if (r.control !== ref.get(r.id)) problems.push(`${r.id}: control differs from the official Annex wording`);
        const leaf = leaves[i];
        if (!leaf || ID_PREFIX + leaf.id !== r.id) problems.push(`${r.id}: regulation text leaf ${i} is ${leaf?.id}`);
        else if (leaf.text_en !== r.control) problems.push(`${r.id}: control differs from the regulation text`);
      });
      const lengths = rows.map((r) => r.control.length);
      expectEqual(problems, 'shortest control', Math.min(...lengths), 73);
      expectEqual(problems, 'longest control', Math.max(...lengths), 1966);
      return problems;
    },
  },
  {
    name: 'regulation text: meta, sections, items and children',
    run() {
      const problems = [];
      const kat = katalog();
      const ref = annex();
      expectEqual(problems, 'meta.quelle', kat.meta.quelle, 'Durchführungsverordnung (EU) 2024/2690, Anhang');
      expectEqual(problems, 'meta.celex', kat.meta.celex, '32024R2690');
      expectEqual(problems, 'meta.stand', kat.meta.stand, '2026-07-30');
      expectEqual(problems, 'meta.hinweis', kat.meta.hinweis, ref.meta.notice);
      expectEqual(problems, 'sections', kat.sections.length, 13);
      const items = kat.sections.flatMap((s) => s.items);
      expectEqual(problems, 'items', items.length, 53);
      const mitKindern = items.filter((it) => Array.isArray(it.children));
      expectEqual(problems, 'items with children', mitKindern.length, 45);
      expectEqual(
        problems,
        'children',
        mitKindern.reduce((n, it) => n + it.children.length, 0),
        153,
      );
      kat.sections.forEach((s, i) => {
        const [nr, titel] = KAPITEL[i] ?? [];
        expectEqual(problems, `section ${i + 1} nr`, s.nr, String(nr));
        if (!s.titel_en.startsWith(`${titel} (Article 21(2), point`))
          problems.push(`section ${s.nr}: titel_en ${s.titel_en}`);
        if (ohneArtikelBezug(s.titel_en) !== titel) problems.push(`section ${s.nr}: title suffix not recognised`);
        for (const it of s.items) {
          if (!it.id.startsWith(`${s.nr}.`)) problems.push(`item ${it.id} in section ${s.nr}`);
          for (const ch of it.children ?? [])
            if (!ch.id.startsWith(`${it.id}.`)) problems.push(`child ${ch.id} in item ${it.id}`);
        }
      });
      const ohneKinder = items.filter((it) => !Array.isArray(it.children)).map((it) => it.id);
      expectEqual(problems, 'items without children', ohneKinder.join(' '), PARAGRAPH_PUNKTE.join(' '));
      expectEqual(problems, 'short-title keys', Object.keys(kurztitel()).join(' '), PARAGRAPH_PUNKTE.join(' '));
      return problems;
    },
  },
  {
    name: 'documents: template list and the documents of each requirement',
    run() {
      const problems = [];
      const files = vorlagen().map((v) => v.file);
      expectEqual(problems, 'template files', files.length, 90);
      for (const [f, n] of zaehle(files)) if (n > 1) problems.push(`template ${f} listed ${n} times`);
      const known = new Set(files);
      const rows = anforderungen();
      const mapping = dokMapping();
      const ids = rows.map((r) => r.id);
      expectEqual(problems, 'mapping keys', Object.keys(mapping).join(' '), ids.join(' '));
      const used = new Map();
      for (const r of rows) {
        for (const f of r.dokumente) {
          if (!known.has(f)) problems.push(`${r.id}: ${JSON.stringify(f)} is not a template file key`);
          used.set(f, (used.get(f) ?? 0) + 1);
        }
      }
      expectEqual(problems, 'requirements with documents', rows.filter((r) => r.dokumente.length > 0).length, 156);
      // One document lays the requirement down; a second or third only where an auditor asks for it too.
      const jeAnzahl = [1, 2, 3].map((n) => rows.filter((r) => r.dokumente.length === n).length);
      expectEqual(problems, 'requirements with one / two / three documents', jeAnzahl.join(' / '), '113 / 32 / 11');
      for (const r of rows) {
        if (r.dokumente.length > 3) problems.push(`${r.id}: ${r.dokumente.length} documents (at most three)`);
        if (new Set(r.dokumente).size !== r.dokumente.length) problems.push(`${r.id}: a document is listed twice`);
      }
      expectEqual(problems, 'distinct document keys', used.size, 66);
      expectEqual(
        problems,
        'rows with the information security policy',
        used.get('08_Richtlinie zur Informationssicherheit.md') ?? 0,
        28,
      );
      expectEqual(
        problems,
        'rows with the personnel security policy',
        used.get('11_Richtlinie zur Personalsicherheit.md') ?? 0,
        17,
      );
      return problems;
    },
  },
  {
    name: 'evidence suggestions: one entry per requirement, distinct sentences, registers',
    run() {
      const problems = [];
      const nw = nachweise();
      const ids = anforderungen().map((r) => r.id);
      expectEqual(problems, 'evidence keys', Object.keys(nw).join(' '), ids.join(' '));
      const seen = new Map();
      let mitRegister = 0;
      const registerUse = new Map();
      for (const [id, e] of Object.entries(nw)) {
        if (e.evidenz.length < 3 || e.evidenz.length > 6) problems.push(`${id}: ${e.evidenz.length} evidence items`);
        for (const s of e.evidenz) {
          if (!/^[A-Z0-9]/.test(s) || !s.endsWith('.') || s.includes('\n'))
            problems.push(`${id}: not a sentence: ${s}`);
          if (/\.\s+[A-Z]/.test(s)) problems.push(`${id}: more than one sentence: ${s}`);
          const key = s.toLowerCase().replace(/\s+/g, ' ').replace(/\.$/, '');
          if (seen.has(key)) problems.push(`${id}: sentence also used in ${seen.get(key)}: ${s}`);
          else seen.set(key, id);
        }
        if (e.dokumente.length !== 0) problems.push(`${id}: dokumente should be empty`);
        if (e.register.length > 3) problems.push(`${id}: ${e.register.length} registers`);
        if (e.register.length > 0) mitRegister += 1;
        const nrs = e.register.map((r) => r.nr);
        if (new Set(nrs).size !== nrs.length) problems.push(`${id}: register listed twice`);
        for (const r of e.register) {
          if (REGISTER_NAMEN[r.nr] !== r.name) problems.push(`${id}: register ${r.nr} named ${JSON.stringify(r.name)}`);
          registerUse.set(r.nr, (registerUse.get(r.nr) ?? 0) + 1);
        }
      }
      expectEqual(problems, 'requirements with registers', mitRegister, 118);
      expectEqual(problems, 'requirements with the risk register', registerUse.get(9) ?? 0, 27);
      for (const [nr, n] of registerUse) {
        if (nr !== 9 && n >= (registerUse.get(9) ?? 0))
          problems.push(`register ${nr} (${n}) is as frequent as the risk register`);
      }
      return problems;
    },
  },
  {
    name: 'generated catalogue files are up to date',
    run() {
      const problems = [];
      annex(); // reports a missing reference file clearly
      for (const [rel, text] of Object.entries(generate())) {
        if (readText(rel) !== text) problems.push(`${rel} is stale: run node tools/gen-anforderungen.mjs`);
      }
      return problems;
    },
  },
];
