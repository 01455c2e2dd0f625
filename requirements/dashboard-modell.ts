// The figures of the Overview, computed from the state each time it is drawn. Nothing here is
// stored; every count runs over the whole catalogue, never over the requirement filters.
import { pct } from '../core/texte';
import { state } from '../core/state';
import {
  DATA_NIS2_KATALOG,
  DATA_NORM_PROFILE,
  STATUS_OPTIONS,
  katalogFuehrtItact,
  type Anforderung,
  type Nis2Katalog,
  type NormProfil,
} from './katalog';
import { getAssess, reqKatalog, statusComplete } from './bewertung';
import { verweise, type FristVerweis, type RegisterVerweis, type RisikoVerweis } from './verweise';

const PFLICHT = 'Pflicht';
const OFFEN = 'Offen';
const NICHT_ERFUELLT = 'Nicht erfüllt';

export interface StatusZahlen {
  total: number;
  proStatus: Record<string, number>;
  done: number;
  processed: number;
  compl: number;
}

/** Requirements per status, done (complete), processed (no longer "Offen") and the degree of fulfilment. */
export function statusZahlen(katalog: readonly Anforderung[] = reqKatalog()): StatusZahlen {
  const proStatus: Record<string, number> = Object.fromEntries(STATUS_OPTIONS.map((s) => [s, 0]));
  let done = 0;
  let offen = 0;
  for (const req of katalog) {
    const status = getAssess(req.id, katalog).status;
    if (Object.prototype.hasOwnProperty.call(proStatus, status)) proStatus[status] = (proStatus[status] ?? 0) + 1;
    if (statusComplete(status)) done += 1;
    if (status === OFFEN) offen += 1;
  }
  const total = katalog.length;
  return { total, proStatus, done, processed: total - offen, compl: pct(done, total) };
}

export type Ampel = 'green' | 'amber' | 'red';

/** The ring's traffic light: green from 80 %, amber from 40 %, otherwise red. */
export function ampelColorForPct(p: number): Ampel {
  return p >= 80 ? 'green' : p >= 40 ? 'amber' : 'red';
}

export type Fortschritt = 'erfuellt' | 'teil' | 'arbeit' | 'offen';

/** The progress colour of bars: 100 % green, from 50 % amber, above 0 % blue, else grey. */
export function fortschrittFarbe(p: number): Fortschritt {
  return p >= 100 ? 'erfuellt' : p >= 50 ? 'teil' : p > 0 ? 'arbeit' : 'offen';
}

export interface Bereitschaft {
  total: number;
  done: number;
  p: number;
  offen: number;
  ampel: Ampel;
}

/** Certification readiness over the mandatory requirements (light: 100 green, from 50 amber, else red). */
export function bereitschaft(katalog: readonly Anforderung[] = reqKatalog()): Bereitschaft {
  const pflicht = katalog.filter((r) => r.verbindlichkeit === PFLICHT);
  let done = 0;
  let offen = 0;
  for (const req of pflicht) {
    const status = getAssess(req.id, katalog).status;
    if (statusComplete(status)) done += 1;
    if (status === OFFEN || status === NICHT_ERFUELLT) offen += 1;
  }
  const p = pct(done, pflicht.length);
  return { total: pflicht.length, done, p, offen, ampel: p >= 100 ? 'green' : p >= 50 ? 'amber' : 'red' };
}

/** A title cut to `keep` characters, back to the last word boundary, with "…" when longer than `max`. */
export function kuerzeTitel(text: string, max: number, keep: number): string {
  const t = text.trim();
  if (t.length <= max) return t;
  let cut = t.slice(0, keep);
  const space = cut.lastIndexOf(' ');
  if (space > 0) cut = cut.slice(0, space);
  return cut.trimEnd() + '…';
}

const zahl = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0);

/** Score of a risk: likelihood × impact index (else their scale), else a numeric risk value. */
export function risikoScore(r: RisikoVerweis, scale: (v: unknown) => number = verweise().riskScale): number {
  const w = zahl(r.ewIdx) || scale(r.ew);
  const a = zahl(r.auswIdx) || scale(r.ausw);
  const p = w * a;
  if (p > 0 && Number.isFinite(p)) return p;
  const wert = String(r.risikowert ?? '')
    .trim()
    .replace(',', '.');
  const n = wert !== '' && /^[+-]?(\d+\.?\d*|\.\d+)$/.test(wert) ? Number(wert) : NaN;
  return Number.isFinite(n) ? n : 0;
}

const titelVergleich = (a: string, b: string): number => a.localeCompare(b, 'en', { sensitivity: 'base' });

/** The high risks by score (descending), then title; all of them (the overview lists five). */
export function hoheRisiken(list: readonly RisikoVerweis[] = verweise().riskUnified()): RisikoVerweis[] {
  return list
    .filter((r) => r.stufe === 'hoch')
    .map((r) => ({ r, s: risikoScore(r) }))
    .sort((x, y) => y.s - x.s || titelVergleich(x.r.bezeichnung ?? '', y.r.bezeichnung ?? ''))
    .map((x) => x.r);
}

export interface FristZahlen {
  overdue: number;
  soon: number;
  top: FristVerweis[];
  alle: number;
}

export function fristZahlen(items: readonly FristVerweis[] = verweise().collectFristen()): FristZahlen {
  return {
    overdue: items.filter((f) => f.st?.key === 'overdue').length,
    soon: items.filter((f) => f.st?.key === 'soon').length,
    top: items.slice(0, 5),
    alle: items.length,
  };
}

/** Where a due date comes from: the document register, the BIA or a register number. */
export function fristQuelle(f: FristVerweis): 'DOC' | 'BIA' | string {
  const nr = String(f.regNr);
  return nr === 'DOC' || nr === 'BIA' ? nr : 'R' + nr;
}

// ---- indicators ----

/** The indicator register: the first whose name holds "kennzahl" or "kpi", else R24; null without one. */
export function kpiRegister(katalog: readonly RegisterVerweis[] = verweise().regKatalog()): RegisterVerweis | null {
  const hit = katalog.find((r) => /kennzahl|kpi/i.test(r.name) || /kennzahl|kpi/i.test(r.nameDe));
  return hit ?? katalog.find((r) => r.nr === 24) ?? null;
}

export interface KpiSpalten {
  id: number;
  bez: number;
  ist: number;
  bewertung: number;
}

/** The indicator columns by their stable keys; id and designation fall back to columns 0 and 1. */
export function kpiColIdx(nr: number): KpiSpalten {
  const v = verweise();
  const reg = v.registerByNr(nr);
  const id = v.spaltenIdx(reg, 'kennzahl_id');
  const bez = v.spaltenIdx(reg, 'bezeichnung');
  return {
    id: id >= 0 ? id : 0,
    bez: bez >= 0 ? bez : 1,
    ist: v.spaltenIdx(reg, 'istwert'),
    bewertung: v.spaltenIdx(reg, 'bewertung_wirksam_ja_nein'),
  };
}

export type Wirksamkeit = 'ja' | 'nein' | '';

/** "ja", "wirksam", "ok", "grün"/"grun", "erfüllt"/"erfullt" are effective; "nein", "unwirksam", "nicht", "rot" are not. */
export function kpiWirksam(text: unknown): Wirksamkeit {
  const t = String(text ?? '')
    .trim()
    .toLowerCase();
  if (/^(ja|wirksam|ok|gr[üu]n|erf[üu]llt)/.test(t)) return 'ja';
  if (/^(nein|unwirksam|nicht|rot)/.test(t)) return 'nein';
  return '';
}

const zelle = (row: readonly unknown[], i: number): string => {
  const v = i >= 0 ? row[i] : undefined;
  return v === undefined || v === null ? '' : String(v);
};

export interface KpiZeile {
  rowIdx: number;
  id: string;
  bez: string;
  ist: string;
  bewertung: string;
}

/** The indicator rows (at least one non-blank cell) with their columns. */
export function kpiZeilen(nr: number): KpiZeile[] {
  const c = kpiColIdx(nr);
  const out: KpiZeile[] = [];
  const v = verweise();
  v.getRegRows(v.registerByNr(nr)).forEach((row, rowIdx) => {
    if (!Array.isArray(row) || !row.some((x) => String(x ?? '').trim() !== '')) return;
    out.push({
      rowIdx,
      id: zelle(row, c.id).trim(),
      bez: zelle(row, c.bez).trim(),
      ist: zelle(row, c.ist).trim(),
      bewertung: zelle(row, c.bewertung).trim(),
    });
  });
  return out;
}

// ---- documents and register folders ----

export const DOK_STATUS = ['Entwurf', 'Erfüllt', 'Teilweise', 'N.A.'] as const;

export interface DokZahlen {
  gefuehrt: number;
  tot: number;
  proStatus: Record<string, number>;
  nichtUebernommen: number;
}

/** Managed documents per status; templates not yet adopted = max(0, templates − (managed − own)). */
export function dokZahlen(): DokZahlen {
  const v = verweise();
  const gefuehrt = v.docListGefuehrt();
  const eigeneGefuehrt = gefuehrt.filter((k) => v.isCustomDoc(k)).length;
  const eigene = Array.isArray(state.customDocs) ? state.customDocs.length : 0;
  const vorlagen = v.dataDocs().length;
  const proStatus: Record<string, number> = Object.fromEntries(DOK_STATUS.map((s) => [s, 0]));
  for (const k of gefuehrt) {
    const s = v.docMetaStatusPeek(k);
    if (Object.prototype.hasOwnProperty.call(proStatus, s)) proStatus[s] = (proStatus[s] ?? 0) + 1;
  }
  return {
    gefuehrt: gefuehrt.length,
    tot: vorlagen + eigene,
    proStatus,
    nichtUebernommen: Math.max(0, vorlagen - (gefuehrt.length - eigeneGefuehrt)),
  };
}

/** Register folders per status over the whole catalogue. */
export function registerZahlen(): { tot: number; proStatus: Record<string, number> } {
  const v = verweise();
  const regs = v.regKatalog();
  const proStatus: Record<string, number> = Object.fromEntries(DOK_STATUS.map((s) => [s, 0]));
  for (const r of regs) {
    const s = v.regMetaStatusPeek(r.nr);
    if (Object.prototype.hasOwnProperty.call(proStatus, s)) proStatus[s] = (proStatus[s] ?? 0) + 1;
  }
  return { tot: regs.length, proStatus };
}

// ---- chapters, open mandatory requirements, coverage ----

export interface KapitelZeile {
  nr: string;
  titel: string;
  done: number;
  tot: number;
  p: number;
}

/** One line per chapter, in ascending chapter number. */
export function kapitelFortschritt(katalog: readonly Anforderung[] = reqKatalog()): KapitelZeile[] {
  const map = new Map<string, KapitelZeile>();
  for (const req of katalog) {
    const nr = String(req.kapitel ?? '').trim();
    let z = map.get(nr);
    if (!z) {
      z = { nr, titel: req.kapitel_titel ?? '', done: 0, tot: 0, p: 0 };
      map.set(nr, z);
    }
    z.tot += 1;
    if (statusComplete(getAssess(req.id, katalog).status)) z.done += 1;
  }
  const zeilen = [...map.values()];
  for (const z of zeilen) z.p = pct(z.done, z.tot);
  return zeilen.sort((a, b) => Number(a.nr) - Number(b.nr) || a.nr.localeCompare(b.nr));
}

/** Mandatory requirements that are "Offen" or "Nicht erfüllt", in catalogue order. */
export function offenePflicht(katalog: readonly Anforderung[] = reqKatalog()): Anforderung[] {
  return katalog.filter((req) => {
    if (req.verbindlichkeit !== PFLICHT) return false;
    const s = getAssess(req.id, katalog).status;
    return s === OFFEN || s === NICHT_ERFUELLT;
  });
}

export interface AbdeckungZeile {
  nr: string;
  done: number;
  tot: number;
  p: number;
}

const profilHatInhalt = (profil: NormProfil): boolean =>
  Object.values(profil.by_section ?? {}).some((v) => Array.isArray(v) && v.length > 0);

/** Coverage of the Annex sections, or null when the card is not shown. */
export function nis2Abdeckung(
  katalog: readonly Anforderung[] = reqKatalog(),
  nis2: Nis2Katalog = DATA_NIS2_KATALOG,
  profil: NormProfil = DATA_NORM_PROFILE,
): AbdeckungZeile[] | null {
  const mitProfil = profilHatInhalt(profil);
  if (nis2.sections.length === 0 || (!mitProfil && katalogFuehrtItact(katalog))) return null;
  const byId = new Map(katalog.map((r) => [r.id, r]));
  return nis2.sections.map((sec) => {
    const profilIds = (profil.by_section as Record<string, unknown>)[sec.nr];
    const reqs = mitProfil
      ? (Array.isArray(profilIds) ? profilIds : []).map((id) => byId.get(String(id))).filter((r) => !!r)
      : katalog.filter((r) => String(r.kapitel ?? '').trim() === sec.nr);
    const done = reqs.filter((r) => statusComplete(getAssess((r as Anforderung).id, katalog).status)).length;
    return { nr: sec.nr, done, tot: reqs.length, p: pct(done, reqs.length) };
  });
}
