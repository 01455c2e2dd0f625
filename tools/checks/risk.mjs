// Data checks of the shipped risk defaults: the implementation and the Article 21 mapping of the
// example risks. Every document key must be a catalogue template, every number a register shown
// somewhere, every letter a point of Article 21(2); each entry belongs to a risk of the R9 examples.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const readJson = (rel) => JSON.parse(readFileSync(join(root, rel), 'utf8'));

const controls = readJson('data/risk-controls.json');
const nis2 = readJson('data/risk-nis2.json');
const vorlagen = new Set(readJson('data/vorlagen-dateien.json').map((d) => d.file));
const register = readJson('data/register-katalog.json').register;
const sichtbar = new Set(register.filter((r) => r.ansicht !== 'verborgen').map((r) => r.nr));
const r9Ids = (readJson('data/register-beispiele.json').beispiele.reg_9 ?? []).map((r) => r[0]);
const IDS = Array.from({ length: 40 }, (_, i) => 'R-' + String(i + 1).padStart(3, '0'));
const BUCHSTABEN = 'abcdefghij'.split('');

function controlsCheck() {
  const p = [];
  const tab = controls.DATA_RISK_CONTROLS ?? {};
  if (JSON.stringify(Object.keys(tab)) !== JSON.stringify(IDS))
    p.push('DATA_RISK_CONTROLS must hold R-001 … R-040 in order');
  for (const [id, rec] of Object.entries(tab)) {
    if (!r9Ids.includes(id)) p.push(`${id}: no such risk among the R9 examples`);
    const docs = rec?.docs;
    const regs = rec?.regs;
    if (!Array.isArray(docs) || docs.length < 1 || docs.length > 4) p.push(`${id}: 1–4 documents expected`);
    if (!Array.isArray(regs) || regs.length > 4) p.push(`${id}: 0–4 registers expected`);
    for (const d of docs ?? []) {
      if (typeof d !== 'string' || d.endsWith('.md'))
        p.push(`${id}: document key ${JSON.stringify(d)} must be written without ".md"`);
      else if (!vorlagen.has(d + '.md')) p.push(`${id}: ${d} is no catalogue template`);
    }
    for (const r of regs ?? [])
      if (!Number.isInteger(r) || !sichtbar.has(r)) p.push(`${id}: ${r} is no register shown in the application`);
    if (new Set(docs).size !== docs?.length || new Set(regs).size !== regs?.length) p.push(`${id}: repeated entries`);
  }
  const r1 = tab['R-001'];
  if (JSON.stringify(r1?.docs?.map((d) => d.slice(0, 2))) !== '["06","29","15","31"]')
    p.push('R-001: documents 06, 29, 15, 31 expected');
  if (JSON.stringify(r1?.regs) !== '[26,19,11,25]') p.push('R-001: registers 26, 19, 11, 25 expected');
  const r40 = tab['R-040'];
  if (JSON.stringify(r40?.docs?.map((d) => d.slice(0, 2))) !== '["30"]' || JSON.stringify(r40?.regs) !== '[29,23]')
    p.push('R-040: document 30 and registers 29, 23 expected');
  for (const key of controls.RISK_VORLAGEN ?? [])
    if (!vorlagen.has(key + '.md')) p.push(`RISK_VORLAGEN: ${key} is no catalogue template`);
  return p;
}

function nis2Check() {
  const p = [];
  const tab = nis2.DATA_RISK_NIS2 ?? {};
  if (JSON.stringify(Object.keys(tab)) !== JSON.stringify(IDS))
    p.push('DATA_RISK_NIS2 must hold R-001 … R-040 in order');
  for (const [id, letters] of Object.entries(tab)) {
    if (!Array.isArray(letters) || letters.length === 0) p.push(`${id}: at least one letter expected`);
    const sortiert = [...new Set(letters)].sort();
    if (JSON.stringify(sortiert) !== JSON.stringify(letters))
      p.push(`${id}: letters must be distinct and in order a … j`);
    for (const l of letters ?? [])
      if (!BUCHSTABEN.includes(l)) p.push(`${id}: ${JSON.stringify(l)} is no point of Article 21(2)`);
  }
  const gleich = (id, want) =>
    JSON.stringify(tab[id]) === JSON.stringify(want) || p.push(`${id}: ${want.join(', ')} expected`);
  gleich('R-001', ['b', 'c', 'e']);
  gleich('R-004', ['e']);
  gleich('R-013', ['h']);
  const mitC = IDS.slice(26).filter((id) => tab[id]?.includes('c')).length;
  if (mitC < 11) p.push(`R-027 … R-040: mainly (c) expected, found ${mitC} of 14`);
  return p;
}

export const checks = [
  { name: 'risk implementation defaults: 40 entries, catalogue templates, registers, anchors', run: controlsCheck },
  { name: 'risk Article 21 defaults: 40 entries, letters a–j in order, anchors', run: nis2Check },
];
