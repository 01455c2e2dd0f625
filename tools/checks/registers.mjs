// Data checks for the register catalogue, the label table and the register example rows.
// Run through tools/check-data.mjs. Each check returns a list of problems (empty = fine).
import { readFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import Ajv2020 from 'ajv/dist/2020.js';
import { buildSync } from 'esbuild';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const readJson = (rel) => JSON.parse(readFileSync(join(root, rel), 'utf8'));

const katalog = readJson('data/register-katalog.json');
const etiketten = readJson('data/etiketten.json');
const beispiele = readJson('data/register-beispiele.json');

// The key rule lives once, in registers/spalten-key.ts; bundle it so this check uses the same code.
const keyModule = buildSync({
  entryPoints: [join(root, 'registers/spalten-key.ts')],
  bundle: true,
  format: 'esm',
  platform: 'neutral',
  write: false,
});
const { spaltenKey } = await import(
  'data:text/javascript;base64,' + Buffer.from(keyModule.outputFiles[0].text).toString('base64')
);

// Figures of the register overview: columns and example rows per register R1..R32.
const SPALTEN_ANZAHL = [
  11, 14, 16, 12, 11, 13, 10, 9, 15, 12, 13, 11, 12, 10, 11, 11, 10, 6, 14, 8, 9, 8, 9, 12, 9, 9, 13, 8, 10, 9, 7, 9,
];
const BEISPIEL_ANZAHL = [
  50, 8, 8, 8, 7, 12, 6, 0, 40, 40, 7, 7, 8, 6, 6, 7, 7, 6, 6, 6, 6, 7, 7, 7, 6, 6, 7, 6, 7, 6, 6, 6,
];
const KEYS_GESAMT = 341;
const AUSWAHL_GESAMT = 51;
const DATUM_GESAMT = 69;
const BEISPIELE_GESAMT = 322;
const ETIKETT_GRUPPEN = 36;
const ETIKETT_EINTRAEGE = 176;
// Deadline columns that usually hold text rather than a date.
const FRIST_TEXTSPALTEN = new Set([
  'r19:bsi_meldungen_erst_bewertung_abschluss',
  'r20:meldungstyp_erst_bewertung_zwischen_fortschritt_abschluss',
  'r20:frist',
  'r26:geprueftes_system_speicherort',
]);

const register = katalog.register;
const regByNr = new Map(register.map((r) => [r.nr, r]));
const keyIdx = (nr, key) => regByNr.get(nr)?.spalten.findIndex((s) => s.key === key) ?? -1;
const rowsOf = (nr) => beispiele.beispiele['reg_' + nr] ?? [];

const ISO = /^(\d{4})-(\d{2})-(\d{2})$/;
function isoDate(text) {
  const m = ISO.exec(text);
  if (!m) return null;
  const d = new Date(Date.UTC(+m[1], +m[2] - 1, +m[3]));
  return d.getUTCFullYear() === +m[1] && d.getUTCMonth() === +m[2] - 1 && d.getUTCDate() === +m[3] ? d : null;
}
const inRange = (text) => text >= '2025-01-01' && text <= '2027-12-31';

// A free-text deadline cell of finished work may record the outcome instead of a pending date
// ("completed (due 2026-03-31)", "withdrawn 2026-10-12 …", "done as BRT-2026-02 on 2026-06-17"),
// so that it no longer counts as a deadline; the row's status, where the register has one, must say finished.
const ERLEDIGT_TEXT = /^(?:completed|withdrawn|done|repeat test)\b.*\b\d{4}-\d{2}-\d{2}\b/;
const ERLEDIGT_STATUS = new Set(['erledigt', 'behoben', 'zurückgezogen', 'abgeschlossen']);
function erledigtVermerk(reg, row, text) {
  if (!ERLEDIGT_TEXT.test(text)) return false;
  const st = reg.spalten.findIndex((s) => /^status/.test(s.key));
  return st < 0 || ERLEDIGT_STATUS.has(row[st]);
}

// --- the example organisation (docs/example-organisation.md) -------------------------------------
function profil() {
  const md = readFileSync(join(root, 'docs/example-organisation.md'), 'utf8');
  const section = (title) => {
    const start = md.indexOf('## ' + title);
    if (start < 0) throw new Error(`profile section "${title}" not found`);
    const end = md.indexOf('\n## ', start + 3);
    return md.slice(start, end < 0 ? undefined : end);
  };
  const tableCells = (text) =>
    text
      .split('\n')
      .filter((l) => l.startsWith('| ') && !/^\|\s*-/.test(l))
      .slice(1)
      .map((l) =>
        l
          .split('|')
          .slice(1, -1)
          .map((c) => c.trim()),
      );
  const personen = tableCells(section('People and roles')).map((c) => c[1].replace(/\s*\(.*\)\s*$/, ''));
  const lieferanten = new Map(tableCells(section('Suppliers')).map((c) => [c[0], c[1]]));
  return {
    personen: new Set(personen),
    systeme: new Set(section('Key systems').match(/AST-\d{3}/g)),
    prozesse: new Set(section('Business processes').match(/PRC-\d{2}/g)),
    lieferanten,
  };
}

// --- checks ---------------------------------------------------------------------------------------
function schemaCheck() {
  const ajv = new Ajv2020({ allErrors: true, strict: true });
  const problems = [];
  for (const [file, schema] of [
    [katalog, 'register-katalog'],
    [etiketten, 'etiketten'],
    [beispiele, 'register-beispiele'],
  ]) {
    const validate = ajv.compile(readJson(`data/schemas/${schema}.schema.json`));
    if (!validate(file)) problems.push(...validate.errors.map((e) => `${schema}.json${e.instancePath}: ${e.message}`));
  }
  return problems;
}

function katalogFiguresCheck() {
  const problems = [];
  if (register.length !== 32) problems.push(`expected 32 registers, found ${register.length}`);
  register.forEach((r, i) => {
    if (r.nr !== i + 1) problems.push(`register at position ${i} has number ${r.nr}, expected ${i + 1}`);
    if (r.spalten.length !== SPALTEN_ANZAHL[i])
      problems.push(`R${r.nr}: ${r.spalten.length} columns, expected ${SPALTEN_ANZAHL[i]}`);
    if (r.beispielAnzahl !== BEISPIEL_ANZAHL[i])
      problems.push(`R${r.nr}: beispielAnzahl ${r.beispielAnzahl}, expected ${BEISPIEL_ANZAHL[i]}`);
    const keys = r.spalten.map((s) => s.key);
    const dup = keys.filter((k, j) => keys.indexOf(k) !== j);
    if (dup.length) problems.push(`R${r.nr}: duplicate keys ${dup.join(', ')}`);
  });
  const alle = register.flatMap((r) => r.spalten);
  const zaehle = (art) => alle.filter((s) => s.art === art).length;
  if (alle.length !== KEYS_GESAMT) problems.push(`expected ${KEYS_GESAMT} keys in all, found ${alle.length}`);
  if (zaehle('auswahl') !== AUSWAHL_GESAMT)
    problems.push(`expected ${AUSWAHL_GESAMT} select columns, found ${zaehle('auswahl')}`);
  if (zaehle('datum') !== DATUM_GESAMT)
    problems.push(`expected ${DATUM_GESAMT} date columns, found ${zaehle('datum')}`);
  const r8 = regByNr.get(8);
  if (r8?.traegerNr !== 6 || r8?.einstufungsfilter !== 'kritisch')
    problems.push('R8 must be carried by R6 with classification "kritisch"');
  if (regByNr.get(6)?.einstufungsfilter !== 'wichtig') problems.push('R6 must filter to "wichtig"');
  return problems;
}

function keyDerivationCheck() {
  return register.flatMap((r) =>
    r.spalten
      .filter((s) => spaltenKey(s.de) !== s.key)
      .map((s) => `R${r.nr}: header "${s.de}" derives "${spaltenKey(s.de)}", catalogue has "${s.key}"`),
  );
}

function rollenUndFristenCheck() {
  const problems = [];
  for (const [rk, gruppen] of Object.entries(katalog.REG_ROLLEN)) {
    const nr = Number(rk.slice(1));
    for (const [gruppe, rollen] of Object.entries(gruppen))
      for (const [rolle, key] of Object.entries(rollen))
        if (keyIdx(nr, key) < 0) problems.push(`REG_ROLLEN.${rk}.${gruppe}.${rolle}: key "${key}" not in R${nr}`);
  }
  for (const r of register) {
    const bia = katalog.REG_ROLLEN['r' + r.nr]?.bia;
    const bezIdx = r.nr === 23 ? 0 : 1;
    if (!bia || keyIdx(r.nr, bia.id) !== 0 || keyIdx(r.nr, bia.bez) !== bezIdx)
      problems.push(`R${r.nr}: role group bia must map id to column 0 and bez to column ${bezIdx}`);
  }
  for (const setName of ['REG_FRIST_KEYS', 'REG_FRIST_KEYS_ALLE'])
    for (const [rk, keys] of Object.entries(katalog[setName]))
      for (const key of keys)
        if (keyIdx(Number(rk.slice(1)), key) < 0) problems.push(`${setName}.${rk}: key "${key}" not in the register`);
  for (const [rk, keys] of Object.entries(katalog.REG_FRIST_KEYS)) {
    const alle = katalog.REG_FRIST_KEYS_ALLE[rk] ?? [];
    for (const key of keys)
      if (!alle.includes(key)) problems.push(`REG_FRIST_KEYS_ALLE.${rk} lacks standard deadline key "${key}"`);
  }
  if (katalog.REG_FRIST_KEYS.r28) problems.push('R28 must have no standard deadline column');
  for (const [rk, liste] of Object.entries(katalog.REG_SPALTEN_TEXTE)) {
    const r = regByNr.get(Number(rk.slice(1)));
    if (liste.length !== r?.spalten.length)
      problems.push(
        `REG_SPALTEN_TEXTE.${rk}: ${liste.length} headers for ${r?.spalten.length} columns (would be ignored)`,
      );
  }
  return problems;
}

function etikettenCheck() {
  const problems = [];
  const gruppen = etiketten.ETIKETTEN;
  const anzahl = Object.values(gruppen).reduce((n, g) => n + Object.keys(g).length, 0);
  if (Object.keys(gruppen).length !== ETIKETT_GRUPPEN)
    problems.push(`expected ${ETIKETT_GRUPPEN} label groups, found ${Object.keys(gruppen).length}`);
  if (anzahl !== ETIKETT_EINTRAEGE) problems.push(`expected ${ETIKETT_EINTRAEGE} labels, found ${anzahl}`);
  for (const r of register)
    for (const s of r.spalten.filter((c) => c.art === 'auswahl')) {
      const g = gruppen[s.etikett];
      if (!g) problems.push(`R${r.nr} ${s.key}: label group "${s.etikett}" missing`);
      else
        for (const o of s.optionen)
          if (!(o in g)) problems.push(`R${r.nr} ${s.key}: token "${o}" has no label in group "${s.etikett}"`);
    }
  const ck = katalog.optionslisten;
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  const erwartet = { stufe: ck.CK_OPT_STUFE, behandlung: ck.CK_OPT_BEHANDLUNG, regstatus: ck.CK_OPT_STATUS };
  for (const nr of [9, 10])
    for (const s of regByNr.get(nr).spalten.filter((c) => c.art === 'auswahl'))
      if (!same(s.optionen, erwartet[s.etikett]))
        problems.push(`R${nr} ${s.key}: options differ from the cockpit list for "${s.etikett}"`);
  return problems;
}

function beispielZellenCheck() {
  const problems = [];
  let gesamt = 0;
  const bekannt = new Set(register.map((r) => 'reg_' + r.nr));
  for (const k of Object.keys(beispiele.beispiele)) if (!bekannt.has(k)) problems.push(`unknown register member ${k}`);
  for (const r of register) {
    const rows = rowsOf(r.nr);
    gesamt += rows.length;
    if (rows.length !== r.beispielAnzahl)
      problems.push(`R${r.nr}: ${rows.length} example rows, expected ${r.beispielAnzahl}`);
    const frist = new Set(katalog.REG_FRIST_KEYS_ALLE['r' + r.nr] ?? []);
    const lp = keyIdx(r.nr, 'letzte_pruefung');
    const np = keyIdx(r.nr, 'naechste_pruefung');
    rows.forEach((row, i) => {
      const wo = `R${r.nr} row ${i + 1}`;
      if (row.length !== r.spalten.length) problems.push(`${wo}: ${row.length} cells, expected ${r.spalten.length}`);
      if (row.every((c) => c.trim() === '')) problems.push(`${wo}: empty row`);
      r.spalten.forEach((s, j) => {
        const c = row[j] ?? '';
        if (c !== c.trim()) problems.push(`${wo} ${s.key}: surrounding blanks`);
        if (/lorem|ipsum|\bexample \d|\bTODO\b|\bTBD\b|xxx/i.test(c))
          problems.push(`${wo} ${s.key}: placeholder text "${c}"`);
        if (/\b\d{1,2}\.\d{1,2}\.\d{4}\b/.test(c)) problems.push(`${wo} ${s.key}: date not in YYYY-MM-DD: "${c}"`);
        if (c === '') return;
        if (s.art === 'auswahl' && !s.optionen.includes(c))
          problems.push(`${wo} ${s.key}: "${c}" is no option of ${s.etikett}`);
        if (s.art === 'datum' && !isoDate(c)) problems.push(`${wo} ${s.key}: "${c}" is no ISO date`);
        if (
          s.art !== 'auswahl' &&
          frist.has(s.key) &&
          !FRIST_TEXTSPALTEN.has(`r${r.nr}:${s.key}`) &&
          !isoDate(c.slice(0, 10)) &&
          !erledigtVermerk(r, row, c)
        )
          problems.push(`${wo} ${s.key}: deadline cell does not begin with a date: "${c}"`);
        for (const d of c.match(/\b\d{4}-\d{2}-\d{2}\b/g) ?? [])
          if (!isoDate(d) || !inRange(d)) problems.push(`${wo} ${s.key}: date ${d} invalid or outside 2025–2027`);
      });
      if (lp >= 0 && np >= 0 && isoDate(row[lp] ?? '') && isoDate(row[np] ?? '') && row[lp] >= row[np])
        problems.push(`${wo}: last review ${row[lp]} is not before next review ${row[np]}`);
    });
  }
  if (gesamt !== BEISPIELE_GESAMT) problems.push(`expected ${BEISPIELE_GESAMT} example rows in all, found ${gesamt}`);
  return problems;
}

const STUFE_WERT = { niedrig: 1, mittel: 2, hoch: 3 };

function risikoCheck() {
  const problems = [];
  const p = profil();
  const r9 = rowsOf(9);
  const r10 = rowsOf(10);
  const c9 = (k) => keyIdx(9, k);
  const c10 = (k) => keyIdx(10, k);
  const ids = r9.map((row) => row[c9('risiko_id')]);
  ids.forEach((id, i) => {
    if (!/^R-\d{3}$/.test(id)) problems.push(`R9 row ${i + 1}: risk ID "${id}" is not R-nnn`);
    if (ids.indexOf(id) !== i) problems.push(`R9: risk ID ${id} used twice`);
  });
  const byId = new Map(r9.map((row) => [row[c9('risiko_id')], row]));
  for (const row of r9) {
    const id = row[c9('risiko_id')];
    const wert = STUFE_WERT[row[c9('eintrittswahrscheinlichkeit')]] * STUFE_WERT[row[c9('auswirkung_schadenshoehe')]];
    if (String(wert) !== row[c9('risikowert')])
      problems.push(`R9 ${id}: risk score "${row[c9('risikowert')]}" is not likelihood × impact = ${wert}`);
    if (!p.personen.has(row[c9('risikoeigentuemer')]))
      problems.push(`R9 ${id}: risk owner "${row[c9('risikoeigentuemer')]}" is not a person of the organisation`);
    const opt = row[c9('behandlungsoption_vermeiden_reduzieren_uebertragen_akzeptieren')];
    if ((opt === 'akzeptieren') !== (row[c9('status')] === 'akzeptiert'))
      problems.push(`R9 ${id}: treatment "${opt}" and status "${row[c9('status')]}" disagree`);
  }
  const seen = new Set();
  for (const row of r10) {
    const id = row[c10('risiko_id')];
    const risk = byId.get(id);
    if (!risk) {
      problems.push(`R10: risk ID ${id} not in R9`);
      continue;
    }
    if (seen.has(id)) problems.push(`R10: risk ${id} treated twice`);
    seen.add(id);
    if (row[c10('restrisiko')] !== risk[c9('restrisiko')]) problems.push(`R10 ${id}: residual risk differs from R9`);
    if (row[c10('status_offen_in_umsetzung_erledigt')] !== risk[c9('status')])
      problems.push(`R10 ${id}: status differs from R9`);
    if (!p.personen.has(row[c10('verantwortlicher')]))
      problems.push(`R10 ${id}: responsible "${row[c10('verantwortlicher')]}" is not a person of the organisation`);
    const akz = row[c10('akzeptiert_durch')];
    if (akz && ![...p.personen].some((n) => akz.startsWith(n)))
      problems.push(`R10 ${id}: accepted by "${akz}" is not a person of the organisation`);
    if (risk[c9('status')] === 'akzeptiert' && !akz) problems.push(`R10 ${id}: accepted risk without "accepted by"`);
    if (row[c10('restrisiko')] === 'hoch' && akz && !akz.startsWith('Dr. Miriam Keller'))
      problems.push(`R10 ${id}: a high residual risk needs CEO acceptance`);
  }
  for (const id of ids) if (!seen.has(id)) problems.push(`R9 ${id}: no treatment row in R10`);
  return problems;
}

// Identifier schemes: where an identifier is defined (register, key) and which pattern finds it.
const KENNUNGEN = [
  { muster: /\bINC-\d{4}-\d{3}\b/g, nr: 19, key: 'vorfall_id' },
  { muster: /\bVUL-\d{4}-\d{3}\b/g, nr: 11, key: 'schwachstellen_id' },
  { muster: /\bEXC-\d{3}\b/g, nr: 30, key: 'ausnahme_id' },
  { muster: /\bTRN-\d{3}\b/g, nr: 17, key: 'schulungs_id' },
  { muster: /\bKPI-\d{2}\b/g, nr: 24, key: 'kennzahl_id' },
  { muster: /\bR-\d{3}\b/g, nr: 9, key: 'risiko_id' },
];

function querverweisCheck() {
  const problems = [];
  const p = profil();
  const definiert = KENNUNGEN.map(({ nr, key }) => new Set(rowsOf(nr).map((row) => row[keyIdx(nr, key)])));
  const massnahmen = new Set([
    ...rowsOf(12).map((row) => row[keyIdx(12, 'massnahmen_id')]),
    ...rowsOf(10).flatMap((row) => (row[keyIdx(10, 'massnahme')] ?? '').match(/^MAS-\d{3}/) ?? []),
  ]);
  for (const r of register)
    rowsOf(r.nr).forEach((row, i) => {
      const text = row.join(' | ');
      const wo = `R${r.nr} row ${i + 1}`;
      for (const id of text.match(/\bAST-\d{3}\b/g) ?? [])
        if (!p.systeme.has(id)) problems.push(`${wo}: unknown system ${id}`);
      for (const id of text.match(/\bPRC-\d{2}\b/g) ?? [])
        if (!p.prozesse.has(id)) problems.push(`${wo}: unknown process ${id}`);
      for (const id of text.match(/\bSUP-\d{3}\b/g) ?? [])
        if (!p.lieferanten.has(id)) problems.push(`${wo}: unknown supplier ${id}`);
      for (const id of text.match(/\bMAS-\d{3}\b/g) ?? [])
        if (!massnahmen.has(id)) problems.push(`${wo}: measure ${id} defined neither in R10 nor in R12`);
      KENNUNGEN.forEach(({ muster, nr }, k) => {
        for (const id of text.match(muster) ?? [])
          if (!definiert[k].has(id)) problems.push(`${wo}: ${id} not found in R${nr}`);
      });
    });
  const lieferantenNamen = new Set(p.lieferanten.values());
  for (const row of rowsOf(27))
    if (!lieferantenNamen.has(row[0])) problems.push(`R27: supplier "${row[0]}" is not a supplier of the organisation`);
  const einst = keyIdx(6, 'einstufung');
  for (const row of rowsOf(6))
    if (!['wichtig', 'kritisch'].includes(row[einst]))
      problems.push(`R6 ${row[0]}: classification "${row[einst]}" is neither wichtig nor kritisch`);
  const r19 = new Map(rowsOf(19).map((row) => [row[0], row[keyIdx(19, 'einstufung_vorfall_erheblich_it_krise')]]));
  for (const row of rowsOf(20))
    if (!['erheblich', 'IT-Krise'].includes(r19.get(row[0]) ?? ''))
      problems.push(`R20 ${row[0]}: notified incident is not significant in R19`);
  if (!rowsOf(2).some((row) => /scrm/i.test(row[0] ?? '')))
    problems.push('R2 needs the supply-chain role row (first cell containing "SCRM")');
  const index = join(root, 'data/vorlagen/index.json');
  if (existsSync(index)) {
    const titel = new Map(JSON.parse(readFileSync(index, 'utf8')).vorlagen.map((v) => [v.docId, v.title]));
    for (const row of rowsOf(1))
      if (titel.get(row[0]) !== row[1])
        problems.push(
          `R1 ${row[0]}: "${row[1]}" does not match the template catalogue ("${titel.get(row[0]) ?? 'no such ID'}")`,
        );
  }
  return problems;
}

export const checks = [
  { name: 'register catalogue, labels and examples match their schemas', run: schemaCheck },
  { name: 'register catalogue figures (32 registers, 341 keys, 51 selects, 69 dates)', run: katalogFiguresCheck },
  { name: 'every column key derives from its German header', run: keyDerivationCheck },
  { name: 'roles, deadline sets and header override point at existing columns', run: rollenUndFristenCheck },
  { name: 'label table (36 groups, 176 labels) covers every select option', run: etikettenCheck },
  { name: 'example rows: counts, widths, tokens and dates', run: beispielZellenCheck },
  { name: 'risk register R9 and treatment plan R10 agree', run: risikoCheck },
  { name: 'identifiers and names in the examples resolve', run: querverweisCheck },
];
