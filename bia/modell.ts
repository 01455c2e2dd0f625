// The business impact analysis model: the process list derived from the process register R5
// plus hand-added processes, the stored BIA records and their repair, the hours estimate behind
// the restart order, and the resources that can be linked from R3 and R6.
import { state } from '../core/state';
import {
  getRegRows,
  mergedRegCarrier,
  mergedRegEinstufung,
  registerByNr,
  regRowsByEinstufung,
  rollenIdx,
  spaltenKeys,
  type RegisterEintrag,
} from './register-port';

export const SCHADEN_DIMENSIONEN = ['finanz', 'recht', 'reputation', 'betrieb'] as const;
export type SchadenDimension = (typeof SCHADEN_DIMENSIONEN)[number];
export const SCHADEN_STUFEN = ['niedrig', 'mittel', 'hoch'] as const;

/** A linked resource: register 3, 6 or 8, or null for a free-text entry taken over from R5. */
export interface BiaRessource {
  reg: 3 | 6 | 8 | null;
  id: string;
  name: string;
}

export interface BiaRecord {
  rto: string;
  rpo: string;
  impact: Record<SchadenDimension, string>;
  ressourcen: BiaRessource[];
  prio: string;
  review: string;
  notiz: string;
  manuell?: boolean;
  name?: string;
  verantwortlich?: string;
  [other: string]: unknown;
}

export interface BiaProzess {
  id: string;
  name: string;
  einstufung: string;
  verantwortlich: string;
  mta: string;
  depText: string;
  manuell: boolean;
}

const hasOwn = (o: object, k: string): boolean => Object.prototype.hasOwnProperty.call(o, k);
const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const cell = (row: unknown, idx: number): string => {
  if (!Array.isArray(row) || idx < 0) return '';
  const v: unknown = row[idx];
  return v === undefined || v === null ? '' : String(v);
};

/** The BIA member of the state, always an object (the loader repairs it; a script may not have). */
function biaStore(): Record<string, unknown> {
  if (!isRecord(state.bia)) state.bia = {};
  return state.bia;
}

/** Own-property write: process IDs such as "__proto__" are ordinary keys. */
function setOwn(target: Record<string, unknown>, key: string, value: unknown): void {
  Object.defineProperty(target, key, { value, writable: true, enumerable: true, configurable: true });
}

/** The stored record of a process, or null; never creates one. */
export function biaRecordPeek(procId: string): Record<string, unknown> | null {
  const store = biaStore();
  if (!hasOwn(store, procId)) return null;
  const rec = store[procId];
  return isRecord(rec) ? rec : null;
}

const asText = (v: unknown): string =>
  typeof v === 'string' ? v : typeof v === 'number' && Number.isFinite(v) ? String(v) : '';

function repairRessourcen(v: unknown): BiaRessource[] {
  if (!Array.isArray(v)) return [];
  const out: BiaRessource[] = [];
  for (const r of v) {
    if (!isRecord(r)) continue;
    const reg = r['reg'] === 3 || r['reg'] === 6 || r['reg'] === 8 ? r['reg'] : null;
    const id = asText(r['id']);
    const name = asText(r['name']);
    if (reg === null && r['reg'] !== null && r['reg'] !== undefined && !id && !name) continue;
    out.push({ reg, id, name });
  }
  return out;
}

/**
 * The record of a shown process, completed with defaults and types: texts stay as typed (a number
 * becomes its text), the damage object gets its four members, broken resource entries are dropped
 * and an unknown register number is read as a free-text entry.
 */
export function ensureBia(procId: string): BiaRecord {
  const store = biaStore();
  const found = hasOwn(store, procId) ? store[procId] : undefined;
  const rec: Record<string, unknown> = isRecord(found) ? found : {};
  if (rec !== found) setOwn(store, procId, rec);
  for (const f of ['rto', 'rpo', 'prio', 'review', 'notiz'] as const) rec[f] = asText(rec[f]);
  const impact: Record<string, unknown> = isRecord(rec['impact']) ? rec['impact'] : {};
  for (const d of SCHADEN_DIMENSIONEN) impact[d] = typeof impact[d] === 'string' ? impact[d] : '';
  rec['impact'] = impact;
  rec['ressourcen'] = repairRessourcen(rec['ressourcen']);
  if (rec['manuell'] === true) {
    rec['name'] = asText(rec['name']);
    rec['verantwortlich'] = asText(rec['verantwortlich']);
  }
  return rec as BiaRecord;
}

/** Hours estimate of a duration text, for ordering only; no number gives infinity. */
export function biaHours(txt: unknown): number {
  const t = String(txt ?? '')
    .toLowerCase()
    .replace(',', '.');
  const m = /\d+(?:\.\d+)?/.exec(t);
  if (!m) return Infinity;
  const v = parseFloat(m[0]);
  const words = t.split(/[^a-zäöüß]+/).filter(Boolean);
  const has = (w: string): boolean => words.includes(w);
  if (words.some((w) => w.startsWith('min')) || has('minute')) return v / 60;
  // "days" counts like "day": two days are 48 hours, not 2.
  if (['t', 'tag', 'tage', 'd', 'day', 'days'].some(has) || t.includes('tag')) return v * 24;
  if (words.some((w) => w.startsWith('woche') || w.startsWith('week')) || has('w')) return v * 168;
  return v;
}

export const biaIsZentral = (einstufung: unknown): boolean => /zentral/i.test(String(einstufung ?? ''));
export const biaIsHoch = (einstufung: unknown): boolean => /hoh|schaden/i.test(String(einstufung ?? ''));

/**
 * Column of a register for a BIA field: by role; with a key list but without that role the fixed
 * index; without a key list the first header naming one of the words, else the fixed index.
 */
export function biaColIdx(
  reg: RegisterEintrag | null,
  needles: readonly string[],
  fallback: number,
  gruppe: string,
  rolle: string,
): number {
  if (!reg) return fallback;
  const byRole = rollenIdx(reg, gruppe, rolle);
  if (byRole >= 0) return byRole;
  if (spaltenKeys(reg)) return fallback;
  const heads = reg.spalten.map((h, i) => (String(h) + ' ' + (reg.spaltenDef[i]?.de ?? '')).toLowerCase());
  const hit = heads.findIndex((h) => needles.some((n) => h.includes(n)));
  return hit >= 0 ? hit : fallback;
}

const R5_SPALTEN = {
  id: { needles: ['prozess-id', 'id'], fallback: 0 },
  bez: { needles: ['bezeichnung'], fallback: 1 },
  einstufung: { needles: ['einstufung'], fallback: 3 },
  verantwortlich: { needles: ['verantwortlich'], fallback: 5 },
  mta: { needles: ['mta', 'ausfallzeit'], fallback: 6 },
  ressourcen: { needles: ['ressourcen', 'abhängig'], fallback: 7 },
} as const;
type R5Feld = keyof typeof R5_SPALTEN;

function r5Spalten(reg: RegisterEintrag | null): Record<R5Feld, number> {
  const out = {} as Record<R5Feld, number>;
  for (const f of Object.keys(R5_SPALTEN) as R5Feld[])
    out[f] = biaColIdx(reg, R5_SPALTEN[f].needles, R5_SPALTEN[f].fallback, 'bia5', f);
  return out;
}

/** R5's processes in row order (first of a duplicated ID wins), then the hand-added ones. */
export function biaProcessList(): BiaProzess[] {
  const reg = registerByNr(5);
  const c = r5Spalten(reg);
  const seen = new Set<string>();
  const out: BiaProzess[] = [];
  getRegRows(reg).forEach((row, i) => {
    const id = cell(row, c.id).trim();
    const name = cell(row, c.bez).trim();
    if (!id && !name) return;
    const key = id || '__row' + i;
    if (seen.has(key)) return;
    seen.add(key);
    out.push({
      id: key,
      name,
      einstufung: cell(row, c.einstufung).trim(),
      verantwortlich: cell(row, c.verantwortlich).trim(),
      mta: cell(row, c.mta).trim(),
      depText: cell(row, c.ressourcen).trim(),
      manuell: false,
    });
  });
  const store = biaStore();
  for (const key of Object.keys(store)) {
    const rec = store[key];
    if (!isRecord(rec) || rec['manuell'] !== true || seen.has(key)) continue;
    seen.add(key);
    out.push({
      id: key,
      name: asText(rec['name']),
      einstufung: '',
      verantwortlich: asText(rec['verantwortlich']),
      mta: '',
      depText: '',
      manuell: true,
    });
  }
  return out;
}

/** "P-M" + the smallest free n ≥ 1 (two digits below 10), skipping IDs used by BIA records and by R5. */
export function biaNextManualId(used: Iterable<string>): string {
  const taken = new Set(used);
  for (let n = 1; ; n += 1) {
    const id = 'P-M' + String(n).padStart(2, '0');
    if (!taken.has(id)) return id;
  }
}

/** Every ID that a new hand-added process must not take. */
export function biaUsedIds(): string[] {
  return [...Object.keys(biaStore()), ...biaProcessList().map((p) => p.id)];
}

/** Central first, then by the hours of the RTO (else the MTO), infinity last; ties keep list order. */
export function biaRestartOrder(list: readonly BiaProzess[], rec: (id: string) => { rto: string }): BiaProzess[] {
  const keyed = list.map((p, i) => {
    const rto = rec(p.id).rto.trim();
    return { p, i, z: biaIsZentral(p.einstufung) ? 0 : 1, h: biaHours(rto || p.mta) };
  });
  keyed.sort((a, b) => a.z - b.z || (a.h === b.h ? 0 : a.h < b.h ? -1 : 1) || a.i - b.i);
  return keyed.map((k) => k.p);
}

/** True when the RTO estimate is longer than the tolerable outage R5 gives (both must parse). */
export function biaRtoUeberMto(rto: string, mta: string): boolean {
  const r = biaHours(rto);
  const m = biaHours(mta);
  return Number.isFinite(r) && Number.isFinite(m) && r > m;
}

/** A row is incomplete without RTO or RPO, or with neither linked resources nor R5 dependency text. */
export function biaUnvollstaendig(p: BiaProzess, rec: BiaRecord): boolean {
  return !rec.rto.trim() || !rec.rpo.trim() || (rec.ressourcen.length === 0 && !p.depText);
}

export interface RessourcenGruppe {
  label: string;
  reg: 3 | 6 | 8;
  eintraege: Array<{ id: string; name: string }>;
}

function gruppenEintraege(reg: RegisterEintrag | null, rows: readonly unknown[]): Array<{ id: string; name: string }> {
  const idCol = rollenIdx(reg, 'bia', 'id');
  const bezCol = rollenIdx(reg, 'bia', 'bez');
  const out: Array<{ id: string; name: string }> = [];
  for (const row of rows) {
    const id = cell(row, idCol).trim();
    const name = cell(row, bezCol).trim();
    if (id || name) out.push({ id, name });
  }
  return out;
}

/** The three groups of linkable resources; groups without rows are left out. */
export function biaRessourcenGruppen(): RessourcenGruppe[] {
  const r3 = registerByNr(3);
  const r6 = registerByNr(6);
  const r8Traeger = registerByNr(mergedRegCarrier(8));
  const gruppen: RessourcenGruppe[] = [
    { label: 'Systeme (R3)', reg: 3, eintraege: gruppenEintraege(r3, getRegRows(r3)) },
    { label: 'Wichtige Ressourcen (R6)', reg: 6, eintraege: gruppenEintraege(r6, regRowsByEinstufung(r6, 'wichtig')) },
    {
      label: 'Kritische Ressourcen (R6)',
      reg: 8,
      eintraege: gruppenEintraege(r8Traeger, regRowsByEinstufung(r8Traeger, mergedRegEinstufung(8) || 'kritisch')),
    },
  ];
  return gruppen.filter((g) => g.eintraege.length > 0);
}

/** The value of a resource choice: register number, ID and designation joined by "||". */
export const ressourceWert = (reg: number, id: string, name: string): string => reg + '||' + id + '||' + name;

export function parseRessourceWert(v: string): BiaRessource | null {
  const [nr, id = '', ...rest] = v.split('||');
  const reg = Number(nr);
  if (reg !== 3 && reg !== 6 && reg !== 8) return null;
  return { reg, id, name: rest.join('||') };
}

/** Splits R5's dependency text at "," and ";": the trimmed, non-empty parts. */
export function biaDepTeile(depText: string): string[] {
  return depText
    .split(/[,;]/)
    .map((s) => s.trim())
    .filter(Boolean);
}

/** The chip text of a resource in the CSV: "R" + number, ID and name, each when set. */
export function ressourceCsvText(r: BiaRessource): string {
  return ((r.reg !== null ? 'R' + r.reg + ' ' : '') + (r.id ? r.id + ' ' : '') + r.name).trim();
}

/** Row index of a resource in the register that shows it (R8 rows live in R6), or -1. */
export function ressourceZeile(r: BiaRessource): number {
  if (r.reg === null) return -1;
  const reg = registerByNr(mergedRegCarrier(r.reg));
  const idCol = rollenIdx(reg, 'bia', 'id');
  const bezCol = rollenIdx(reg, 'bia', 'bez');
  return getRegRows(reg).findIndex((row) =>
    r.id ? cell(row, idCol).trim() === r.id : !!r.name && cell(row, bezCol).trim() === r.name,
  );
}
