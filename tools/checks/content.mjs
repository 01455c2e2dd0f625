// Checks that the shipped content describes one organisation with one method: the example documents
// and the register examples name the same risks, measures, dates, systems and suppliers; the risk
// templates use the application's scale; blank templates carry nothing of the example organisation.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const read = (rel) => readFileSync(join(root, rel), 'utf8');
const katalog = JSON.parse(read('data/register-katalog.json'));
const beispiele = JSON.parse(read('data/register-beispiele.json')).beispiele;
const vorlagen = JSON.parse(read('data/vorlagen/index.json')).vorlagen;
const profilText = read('docs/example-organisation.md');

const regByNr = new Map(katalog.register.map((r) => [r.nr, r]));
const rowsOf = (nr) => beispiele['reg_' + nr] ?? [];
/** Cell of a row by column key. */
const z = (nr, row, key) => {
  const i = regByNr.get(nr).spalten.findIndex((s) => s.key === key);
  if (i < 0) throw new Error(`R${nr} has no column ${key}`);
  return row[i] ?? '';
};
const byId = (nr, key = null) => new Map(rowsOf(nr).map((row) => [key ? z(nr, row, key) : row[0], row]));
const html = (slug, v) => read(`data/vorlagen/${slug}/${v}.html`);
const text = (h) =>
  h
    .replace(/<[^>]+>/g, ' ')
    .replace(/&amp;/g, '&')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&[a-z#0-9]+;/gi, ' ')
    .replace(/\s+/g, ' ');
const zellen = (tr) => [...tr.matchAll(/<t[dh][^>]*>([\s\S]*?)<\/t[dh]>/g)].map((m) => text(m[1]).trim());
/** Rows (cell texts) of every table of a fragment. */
const tabellen = (h) =>
  [...h.matchAll(/<table[^>]*>([\s\S]*?)<\/table>/g)].map((t) =>
    [...t[1].matchAll(/<tr>([\s\S]*?)<\/tr>/g)].map((r) => zellen(r[1])),
  );
const isoAusDmy = (t) => {
  const m = /^(\d{2})\.(\d{2})\.(\d{4})$/.exec(t ?? '');
  return m ? `${m[3]}-${m[2]}-${m[1]}` : null;
};
const dmyAusIso = (t) => t.split('-').reverse().join('.');
const personName = (t) => t.split(/ \(|, /)[0].trim();

// --- the risk method -------------------------------------------------------------------------------
const STUFE = { niedrig: 1, mittel: 2, hoch: 3 };
const STUFE_EN = { 1: 'low', 2: 'medium', 3: 'high' };
const band = (v) => (v <= 2 ? 'low' : v <= 4 ? 'medium' : 'high');

function identifierCheck() {
  const problems = [];
  const risiken = byId(9);
  const vorfaelle = byId(19);
  const massnahmen = new Set([
    ...rowsOf(12).map((r) => r[0]),
    ...rowsOf(10).flatMap((r) => z(10, r, 'massnahme').match(/^MAS-\d{3}/) ?? []),
  ]);
  for (const e of vorlagen)
    for (const v of ['leer', 'beispiel']) {
      const t = text(html(e.slug, v));
      const wo = `${e.file} (${v})`;
      if (/\bRSK-/.test(t)) problems.push(`${wo}: risk identifier RSK-… (risks are R-nnn as in R9)`);
      if (
        /\b(?:very high|sehr hoch)\b[^.]{0,40}\b(?:risk|class)|\b(?:5|4) ?[×x] ?(?:5|4) (?:risk )?matrix|\b20–25\b/i.test(
          t,
        )
      )
        problems.push(`${wo}: risk scale other than the application's three levels`);
      if (v !== 'beispiel') continue;
      for (const id of new Set(t.match(/\bR-\d{3}\b/g) ?? []))
        if (!risiken.has(id)) problems.push(`${wo}: risk ${id} is not in R9`);
      for (const id of new Set(t.match(/\bMAS-\d{3}\b/g) ?? []))
        if (!massnahmen.has(id)) problems.push(`${wo}: measure ${id} is neither in R10 nor in R12`);
      // R19 holds the incidents of the examples' current year; earlier ones are history of the documents.
      for (const id of new Set(t.match(/\bINC-2026-\d{3}\b/g) ?? []))
        if (!vorfaelle.has(id)) problems.push(`${wo}: incident ${id} is not in R19`);
    }
  return problems;
}

/** Likelihood and impact words of an R9 row with their values. */
function r9Bewertung(row) {
  const w = STUFE[z(9, row, 'eintrittswahrscheinlichkeit')];
  const a = STUFE[z(9, row, 'auswirkung_schadenshoehe')];
  return { w, a, wert: w * a };
}

function risikoVorlagenCheck() {
  const problems = [];
  const r9 = byId(9);
  const r10 = byId(10);
  // Threat catalogue: each threat linked to a risk carries that risk's rating; the risk column is L × I and band.
  const kat = vorlagen.find((e) => e.file === 'Konzept_Bedrohungskatalog_BCM-Voranalyse.md');
  const zeilen = tabellen(html(kat.slug, 'beispiel')).find((t) => t[0]?.includes('R9 risk')) ?? [];
  if (zeilen.length < 10) problems.push('threat catalogue: table with the column "R9 risk" not found');
  for (const c of zeilen.slice(1)) {
    const [id, , , , l, i, risk, rid] = c;
    const lv = Object.keys(STUFE_EN).find((k) => STUFE_EN[k] === l);
    const iv = Object.keys(STUFE_EN).find((k) => STUFE_EN[k] === i);
    if (!lv || !iv) {
      problems.push(`threat catalogue ${id}: likelihood/impact "${l}"/"${i}" not on the three-level scale`);
      continue;
    }
    if (risk !== `${lv * iv} ${band(lv * iv)}`)
      problems.push(`threat catalogue ${id}: risk "${risk}" is not ${lv} × ${iv}`);
    if (rid === '–') continue;
    const row = r9.get(rid);
    if (!row) problems.push(`threat catalogue ${id}: ${rid} is not in R9`);
    else {
      const b = r9Bewertung(row);
      if (b.w !== Number(lv) || b.a !== Number(iv))
        problems.push(`threat catalogue ${id}: rated ${lv} × ${iv}, ${rid} in R9 ${b.w} × ${b.a}`);
    }
  }
  // Risk management procedure: the matrix and the worked example agree with R9 and R10.
  const vf = vorlagen.find((e) => e.file === 'Vorlage_Verfahren_Risikomanagement.md');
  for (const v of ['leer', 'beispiel']) {
    const t = tabellen(html(vf.slug, v));
    const klassen = t.find((x) => x[0]?.[0] === 'Class');
    const erwartet = [
      ['Low', '1–2'],
      ['Medium', '3–4'],
      ['High', '6–9'],
    ];
    if (JSON.stringify(klassen?.slice(1).map((c) => c.slice(0, 2))) !== JSON.stringify(erwartet))
      problems.push(`risk procedure (${v}): classes are not low 1–2, medium 3–4, high 6–9`);
    const matrix = t.find((x) => x[0]?.[0]?.startsWith('Impact'));
    for (const c of matrix?.slice(1) ?? []) {
      const a = Number(c[0][0]);
      c.slice(1).forEach((zelle, j) => {
        if (zelle !== `${a * (j + 1)} ${band(a * (j + 1))}`)
          problems.push(`risk procedure (${v}): matrix cell impact ${a} × likelihood ${j + 1} reads "${zelle}"`);
      });
    }
    if (!matrix) problems.push(`risk procedure (${v}): no 3×3 matrix`);
  }
  const beispiel = tabellen(html(vf.slug, 'beispiel')).find((x) => x[1]?.[0] === 'Risk (R9)');
  const eintrag = new Map((beispiel ?? []).map((c) => [c[0], c[1]]));
  const rid = /^R-\d{3}/.exec(eintrag.get('Risk (R9)') ?? '')?.[0];
  const row9 = r9.get(rid);
  const row10 = r10.get(rid);
  if (!row9 || !row10) return [...problems, 'risk procedure: the worked example names no risk with rows in R9 and R10'];
  const b = r9Bewertung(row9);
  const vorher = `Likelihood ${STUFE_EN[b.w]} (${b.w}) × impact ${STUFE_EN[b.a]} (${b.a}) = ${b.wert}, ${band(b.wert)}`;
  if (!eintrag.get('Rating before treatment')?.startsWith(vorher))
    problems.push(`risk procedure: worked example rating differs from R9 ${rid} (${vorher})`);
  const mas = z(10, row10, 'massnahme');
  const faellig = z(10, row10, 'faelligkeit');
  const massnahme = eintrag.get('Measure (R10)') ?? '';
  if (!massnahme.startsWith(mas.split(':')[0]) || !massnahme.includes(z(10, row10, 'verantwortlicher')))
    problems.push(`risk procedure: worked example measure differs from R10 ${rid}`);
  if (/^\d{4}-\d{2}-\d{2}$/.test(faellig) && !massnahme.includes(dmyAusIso(faellig)))
    problems.push(`risk procedure: worked example due date differs from R10 ${rid} (${faellig})`);
  if (!(eintrag.get('Risk owner') ?? '').includes(z(9, row9, 'risikoeigentuemer')))
    problems.push(`risk procedure: worked example risk owner differs from R9 ${rid}`);
  const rest = { niedrig: 'Low', mittel: 'Medium', hoch: 'High' }[z(9, row9, 'restrisiko')];
  if (!(eintrag.get('Residual risk') ?? '').startsWith(rest))
    problems.push(`risk procedure: worked example residual risk differs from R9 ${rid} (${rest})`);
  return problems;
}

/** The key figure set of the key figure procedure: R24's rows carry the same name and target; documents cite only its IDs. */
function kennzahlenCheck() {
  const problems = [];
  const vf = vorlagen.find((e) => e.file === 'Vorlage_Verfahren_Kennzahlenerhebung.md');
  const satz = tabellen(html(vf.slug, 'beispiel')).find((t) => t[0]?.[0] === 'ID' && t[0]?.[1] === 'Key figure') ?? [];
  const set = new Map(satz.slice(1).map((c) => [c[0], { name: c[1], ziel: c[5] }]));
  if (set.size === 0) return ['key figure procedure: key figure set not found'];
  for (const row of rowsOf(24)) {
    const k = set.get(row[0]);
    if (!k) problems.push(`R24 ${row[0]}: not in the key figure set of the procedure`);
    else {
      if (k.name !== z(24, row, 'bezeichnung'))
        problems.push(`R24 ${row[0]}: named "${z(24, row, 'bezeichnung')}", the procedure says "${k.name}"`);
      if (k.ziel !== z(24, row, 'grenzwert'))
        problems.push(`R24 ${row[0]}: threshold "${z(24, row, 'grenzwert')}", the procedure says "${k.ziel}"`);
    }
  }
  for (const e of vorlagen) {
    const t = text(html(e.slug, 'beispiel'));
    for (const id of new Set(t.match(/\bKPI-\d{2}\b/g) ?? []))
      if (!set.has(id)) problems.push(`${e.file}: key figure ${id} is not in the key figure set`);
  }
  return problems;
}

/** Training IDs: the catalogue of the profile; R17's sessions and the documents cite only its courses. */
function schulungsCheck() {
  const problems = [];
  const start = profilText.indexOf('## Training catalogue');
  const katalog = new Map(
    [...profilText.slice(start).matchAll(/^\| (TRN-\d{3}) \| (.+?) \|$/gm)].map((m) => [m[1], m[2]]),
  );
  if (katalog.size === 0) return ['profile: training catalogue not found'];
  for (const row of rowsOf(17))
    if (!katalog.has(row[0])) problems.push(`R17 ${row[0]}: not in the training catalogue of the profile`);
  for (const e of vorlagen)
    for (const id of new Set(text(html(e.slug, 'beispiel')).match(/\bTRN-\d{3}\b/g) ?? []))
      if (!katalog.has(id)) problems.push(`${e.file}: training ${id} is not in the training catalogue`);
  return problems;
}

// --- R1 against the example documents -------------------------------------------------------------
const DOK_STATUS = { Released: 'in Kraft', Draft: 'Entwurf' };

function dokumentRegisterCheck() {
  const problems = [];
  const byDocId = new Map(vorlagen.map((e) => [e.docId, e]));
  for (const row of rowsOf(1)) {
    const id = row[0];
    const e = byDocId.get(id);
    if (!e) {
      problems.push(`R1 ${id}: no template with this document ID`);
      continue;
    }
    const h = html(e.slug, 'beispiel');
    const [kontrolle, historie] = tabellen(h);
    const k = new Map(kontrolle.map((c) => [c[0], c[1]]));
    const letzte = historie[historie.length - 1] ?? [];
    const soll = {
      version: k.get('Version'),
      status_entwurf_in_kraft_aufgehoben: DOK_STATUS[k.get('Status')] ?? k.get('Status'),
      eigentuemer: personName(k.get('Created by') ?? ''),
      freigegeben_durch: personName(k.get('Approved by') ?? ''),
      freigabedatum: isoAusDmy(k.get('Valid from')),
      letzte_pruefung: isoAusDmy(letzte[1]),
      naechste_pruefung: isoAusDmy(k.get('Next review')),
    };
    for (const [key, wert] of Object.entries(soll))
      if (z(1, row, key) !== wert)
        problems.push(`R1 ${id} ${key}: "${z(1, row, key)}", the example document says "${wert}"`);
    if (letzte[0] !== k.get('Version'))
      problems.push(
        `${e.file}: version ${k.get('Version')} is not the last entry of the change history (${letzte[0]})`,
      );
  }
  return problems;
}

// --- facts that appear in two places -----------------------------------------------------------------
function profilTabelle(titel) {
  const start = profilText.indexOf('## ' + titel);
  const ende = profilText.indexOf('\n## ', start + 3);
  return profilText
    .slice(start, ende < 0 ? undefined : ende)
    .split('\n')
    .filter((l) => /^\| [A-Z]{3}-\d/.test(l))
    .map((l) =>
      l
        .split('|')
        .slice(1, -1)
        .map((c) => c.trim()),
    );
}
/** "0.5 h", "8 h", "3 d" in hours. */
const stunden = (t) => {
  const m = /^(\d+(?:\.\d+)?) ?(h|d)$/.exec(t.trim());
  return m ? Number(m[1]) * (m[2] === 'd' ? 24 : 1) : null;
};

function systemCheck() {
  const problems = [];
  const profil = new Map(profilTabelle('Key systems').map((c) => [c[0], { einstufung: c[3], mta: c[4] }]));
  const quellen = [
    [3, 'schutzkategorie_nachrangig_standard_wichtig_kritisch', 'mta'],
    [6, 'einstufung', 'mta'],
  ];
  for (const [nr, eKey, mKey] of quellen)
    for (const row of rowsOf(nr)) {
      const p = profil.get(row[0]);
      if (!p) {
        problems.push(`R${nr} ${row[0]}: not a system of the organisation`);
        continue;
      }
      if (z(nr, row, eKey) !== p.einstufung)
        problems.push(`R${nr} ${row[0]}: classification "${z(nr, row, eKey)}", the profile says "${p.einstufung}"`);
      if (z(nr, row, mKey) !== p.mta)
        problems.push(`R${nr} ${row[0]}: MTA "${z(nr, row, mKey)}", the profile says "${p.mta}"`);
    }
  for (const row of rowsOf(29)) {
    const p = profil.get(row[0]);
    const angepasst = stunden(z(29, row, 'angepasste_mta'));
    if (p && angepasst !== null && angepasst > stunden(p.mta))
      problems.push(`R29 ${row[0]}: adjusted MTA ${z(29, row, 'angepasste_mta')} is longer than the MTA ${p.mta}`);
  }
  // A process cannot stand still for less time than the systems it needs: each system's MTO is at most the
  // process's; and R5 (systems per process) and R6 (processes per system) name the same links.
  const r6 = byId(6);
  const prozesse = byId(5);
  for (const row of rowsOf(5)) {
    const mto = stunden(z(5, row, 'mta_max_tolerierbare_ausfallzeit'));
    for (const id of z(5, row, 'abhaengige_it_ressourcen').match(/AST-\d{3}/g) ?? []) {
      const p = profil.get(id);
      if (!p) {
        problems.push(`R5 ${row[0]}: dependent system ${id} is not a system of the organisation`);
        continue;
      }
      if (mto !== null && stunden(p.mta) > mto)
        problems.push(
          `R5 ${row[0]}: depends on ${id} with MTO ${p.mta}, longer than the process MTO ${z(5, row, 'mta_max_tolerierbare_ausfallzeit')}`,
        );
      const sys = r6.get(id);
      if (sys && !z(6, sys, 'abhaengige_prozesse').includes(row[0]))
        problems.push(`R6 ${id}: dependent processes lack ${row[0]}, which R5 lists as depending on it`);
    }
  }
  for (const sys of rowsOf(6))
    for (const prc of z(6, sys, 'abhaengige_prozesse').match(/PRC-\d{2}/g) ?? []) {
      const row = prozesse.get(prc);
      if (row && !z(5, row, 'abhaengige_it_ressourcen').includes(sys[0]))
        problems.push(`R5 ${prc}: dependent IT resources lack ${sys[0]}, which R6 lists as used by it`);
    }
  return problems;
}

const zeitpunkt = (t) => {
  const m = /^(\d{4}-\d{2}-\d{2})(?: (\d{2}:\d{2}))?/.exec(t ?? '');
  return m ? { datum: m[1], zeit: m[2] ?? null } : null;
};
const plusTage = (iso, n) => {
  const d = new Date(`${iso}T00:00:00Z`);
  d.setUTCDate(d.getUTCDate() + n);
  return d.toISOString().slice(0, 10);
};
const plusMonat = (iso) => {
  const [y, m, d] = iso.split('-').map(Number);
  const ziel = new Date(Date.UTC(y, m, 1));
  const letzter = new Date(Date.UTC(ziel.getUTCFullYear(), ziel.getUTCMonth() + 1, 0)).getUTCDate();
  ziel.setUTCDate(Math.min(d, letzter));
  return ziel.toISOString().slice(0, 10);
};

/** Notification deadlines of significant incidents: 24 h, 72 h, one month after the assessment notification. */
function vorfallCheck() {
  const problems = [];
  const r19 = byId(19);
  const meldungen = new Map();
  for (const row of rowsOf(20)) {
    const id = row[0];
    if (!meldungen.has(id)) meldungen.set(id, {});
    meldungen.get(id)[z(20, row, 'meldungstyp_erst_bewertung_zwischen_fortschritt_abschluss')] = row;
  }
  for (const [id, m] of meldungen) {
    const vorfall = r19.get(id);
    if (!vorfall) {
      problems.push(`R20 ${id}: not in R19`);
      continue;
    }
    const erkannt = z(19, vorfall, 'erkannt_am');
    const uhr = /\b(\d{2}:\d{2})\b/.exec(z(19, vorfall, 'melder_quelle'))?.[1] ?? null;
    if (!uhr) problems.push(`R19 ${id}: the time of detection is missing in "reporter/source"`);
    const pruefe = (typ, tage) => {
      const row = m[typ];
      if (!row) return problems.push(`R20 ${id}: no ${typ}`);
      const f = zeitpunkt(z(20, row, 'frist'));
      const soll = plusTage(erkannt, tage);
      if (!f || f.datum !== soll || f.zeit !== uhr)
        problems.push(
          `R20 ${id} ${typ}: deadline "${z(20, row, 'frist')}", expected ${soll} ${uhr} (${tage * 24} h after detection)`,
        );
    };
    pruefe('Erstmeldung', 1);
    pruefe('Bewertungsmeldung', 3);
    const bewertung = m['Bewertungsmeldung'];
    const abschluss = m['Abschlussmeldung'];
    const gesendet = bewertung && z(20, bewertung, 'abgesendet_am');
    if (abschluss && gesendet) {
      const soll = plusMonat(gesendet);
      if (zeitpunkt(z(20, abschluss, 'frist'))?.datum !== soll)
        problems.push(
          `R20 ${id} final report: deadline "${z(20, abschluss, 'frist')}", expected ${soll} (one month after ${gesendet})`,
        );
    }
    const r19Text = z(19, vorfall, 'bsi_meldungen_erst_bewertung_abschluss');
    for (const [typ, row] of Object.entries(m)) {
      const ab = z(20, row, 'abgesendet_am');
      const f = zeitpunkt(z(20, row, 'frist'));
      if (ab && f && ab > f.datum) problems.push(`R20 ${id} ${typ}: sent ${ab} after the deadline ${f.datum}`);
      if (ab && !r19Text.includes(ab)) problems.push(`R19 ${id}: the ${typ} sent on ${ab} (R20) is not named`);
      if (!ab && f && !r19Text.includes(f.datum))
        problems.push(`R19 ${id}: the ${typ} due ${f.datum} (R20) is not named`);
    }
  }
  return problems;
}

const LIEFERANT_STUFE = { critical: 'hoch', high: 'mittel', medium: 'niedrig', low: 'niedrig' };
const MELDEFRIST_MAX = { hoch: 12, mittel: 24 };

function lieferantenCheck() {
  const problems = [];
  const profil = profilTabelle('Suppliers');
  const nachName = new Map(profil.map((c) => [c[1], c]));
  const nachId = new Map(profil.map((c) => [c[0], c]));
  for (const c of profil)
    if (LIEFERANT_STUFE[c[3]] !== c[4]) problems.push(`profile ${c[0]}: criticality ${c[3]} is recorded as "${c[4]}"`);
  for (const row of rowsOf(27)) {
    const p = nachName.get(row[0]);
    if (!p) continue; // unknown suppliers are reported by the register check
    const stufe = z(27, row, 'kritikalitaet');
    if (stufe !== p[4]) problems.push(`R27 ${row[0]}: criticality "${stufe}", the profile says ${p[3]} ("${p[4]}")`);
    // Reassessment interval of the supplier policy: critical every 12 months, high every 24 months.
    const bewertet = /\d{4}-\d{2}-\d{2}/.exec(z(27, row, 'letzte_bewertung_audit'))?.[0];
    const naechste = z(27, row, 'naechste_pruefung');
    const monate = { hoch: 12, mittel: 24 }[stufe];
    if (bewertet && naechste && monate) {
      const [y, m, d] = bewertet.split('-').map(Number);
      const spaetestens = new Date(Date.UTC(y, m - 1 + monate, d)).toISOString().slice(0, 10);
      if (naechste > spaetestens)
        problems.push(
          `R27 ${row[0]}: next review ${naechste} later than ${monate} months after the assessment of ${bewertet}`,
        );
    }
    const pflicht = z(27, row, 'meldepflicht_bei_vorfaellen');
    const h = /within (\d+) hours/i.exec(pflicht);
    if (h && MELDEFRIST_MAX[stufe] && Number(h[1]) > MELDEFRIST_MAX[stufe])
      problems.push(
        `R27 ${row[0]}: incident notification within ${h[1]} hours, the supplier policy requires ${MELDEFRIST_MAX[stufe]}`,
      );
  }
  // The supplier security agreement names its supplier and notification time; R27 must say the same.
  const vt = vorlagen.find((e) => e.docId === 'QZW-NIS2-VT-01');
  const t = text(html(vt.slug, 'beispiel'));
  const sup = /Scope (SUP-\d{3})/.exec(t)?.[1];
  const stunden = /at the latest within (\d+) hours of becoming aware/.exec(t)?.[1];
  const lieferant = nachId.get(sup);
  const row = lieferant && rowsOf(27).find((r) => r[0] === lieferant[1]);
  if (!row || !stunden) problems.push('supplier security agreement: supplier or notification time not found');
  else {
    if (!z(27, row, 'meldepflicht_bei_vorfaellen').includes(`${stunden} hours`))
      problems.push(`R27 ${row[0]}: notification duty differs from the agreement QZW-NIS2-VT-01 (${stunden} hours)`);
    const kl = /supplier criticality "(\w+)"/.exec(t)?.[1];
    if (kl && LIEFERANT_STUFE[kl] !== z(27, row, 'kritikalitaet'))
      problems.push(
        `agreement QZW-NIS2-VT-01: written for criticality "${kl}", R27 records "${z(27, row, 'kritikalitaet')}"`,
      );
  }
  return problems;
}

// --- blank templates -----------------------------------------------------------------------------------
/** Words that identify the example organisation: its names, people, suppliers, sites and numbers. */
function organisationsMerkmale() {
  const zeilen = (titel) => {
    const start = profilText.indexOf('## ' + titel);
    const ende = profilText.indexOf('\n## ', start + 3);
    return profilText
      .slice(start, ende < 0 ? undefined : ende)
      .split('\n')
      .filter((l) => l.startsWith('| ') && !/^\|\s*-/.test(l))
      .slice(1)
      .map((l) =>
        l
          .split('|')
          .slice(1, -1)
          .map((c) => c.trim()),
      );
  };
  const namen = new Set(['Auenfeld', 'ADS Connect', 'Am Mittelfeld', '30519', 'auenfeld-ds', 'HRB 999999', '5550-']);
  for (const c of zeilen('People and roles')) {
    namen.add(c[1].replace(/\s*\(.*\)\s*$/, '').replace(/^Dr\. /, ''));
    const firma = /\(([^–)]+?)\s*(?:–[^)]*)?\)/.exec(c[1])?.[1];
    if (firma) namen.add(firma.trim());
  }
  for (const c of zeilen('Suppliers')) namen.add(c[1].replace(/\s*\(.*\)$/, '').replace(/ (GmbH|AG|Ltd\.)$/, ''));
  for (const s of ['Hannover-Lahe', 'DC1 Hannover', 'DC2 Braunschweig', 'HQ Hannover']) namen.add(s);
  namen.delete('Microsoft');
  return [...namen].filter((n) => n.length >= 4);
}

function leerVorlagenCheck() {
  const problems = [];
  const merkmale = organisationsMerkmale();
  const kennung = /\b(?:AST-\d{3}|SUP-\d{3}|PRC-\d{2}|INC-\d{4}-\d{3}|MAS-\d{3}|EXC-\d{3})\b|\bADS\b/g;
  for (const e of vorlagen) {
    const t = text(html(e.slug, 'leer'));
    for (const n of merkmale)
      if (t.includes(n)) problems.push(`${e.file} (blank): names "${n}" of the example organisation`);
    for (const k of new Set(t.match(kennung) ?? []))
      problems.push(`${e.file} (blank): identifier "${k}" of the example organisation`);
  }
  return problems;
}

export const checks = [
  {
    name: "templates: risks R-nnn, measures MAS-nnn and this year's incidents exist in the registers; one risk scale",
    run: identifierCheck,
  },
  {
    name: 'risk templates: 3×3 method, threat ratings and the worked example agree with R9/R10',
    run: risikoVorlagenCheck,
  },
  { name: 'key figures: R24 and the documents use the key figure set of the procedure', run: kennzahlenCheck },
  { name: 'trainings: R17 and the documents cite courses of the training catalogue', run: schulungsCheck },
  { name: 'R1 equals the control tables and change histories of the example documents', run: dokumentRegisterCheck },
  {
    name: 'systems: classification and MTO agree across the profile, R3, R6 and R29; R5 and R6 name the same links',
    run: systemCheck,
  },
  { name: 'incidents: R20 deadlines follow 24 h / 72 h / one month and agree with R19', run: vorfallCheck },
  {
    name: 'suppliers: R27 criticality and notification duties agree with the profile, policy and agreement',
    run: lieferantenCheck,
  },
  { name: 'blank templates carry no name, identifier or number of the example organisation', run: leerVorlagenCheck },
];
