// The risk record over registers R9 and R10: IDs, row lookup, the unified record per risk, creating
// the R10 row of a risk and writing a cockpit field back into its register cell.
import { saveState } from '../core/persist';
import { istLeseModus, lesemodusWache } from '../core/lesemodus';
import { pushUndo } from '../core/undo';
import { audit, auditDelta } from '../core/audit';
import {
  getRegRows,
  normName,
  registerByNr,
  rollenIdx,
  setZelle,
  zelle,
  type RegisterEintrag,
} from '../registers/index';
import { UNBEWERTET, ckSpalte, riskLevelFromWA, riskScale, zeileBelegt, type RiskStufe } from './skala';
import { effRiskControls } from './umsetzung';

type Zeilen = string[][];

const ID_MUSTER = /^r-?(\d+)$/i;

export const r9 = (): RegisterEintrag | null => registerByNr(9);
export const r10 = (): RegisterEintrag | null => registerByNr(10);

/** Designation column: R9 `bezeichnung`, R10 `beschreibung`. */
const bezeichnungSpalte = (reg: RegisterEintrag): number =>
  rollenIdx(reg, 'ck', reg.nr === 10 ? 'beschreibung' : 'bezeichnung');

/** Row of a risk: by trimmed ID, else by normalised designation; -1 when none. */
export function riskRowIndexById(reg: RegisterEintrag | null, rows: readonly unknown[], riskId: unknown): number {
  if (!reg) return -1;
  const id = (riskId === null || riskId === undefined ? '' : String(riskId)).trim();
  if (!id) return -1;
  const idCol = ckSpalte(reg, 'id', 0);
  const i = rows.findIndex((r) => Array.isArray(r) && zelle(r, idCol).trim() === id);
  if (i >= 0) return i;
  const bez = bezeichnungSpalte(reg);
  const norm = normName(id);
  if (bez < 0 || !norm) return -1;
  return rows.findIndex((r) => Array.isArray(r) && normName(zelle(r, bez)) === norm);
}

/** Number of an ID of the form "R" + optional "-" + digits; null otherwise. */
export function riskIdNummer(id: string): number | null {
  const m = ID_MUSTER.exec(id.trim());
  return m ? Number.parseInt(m[1] ?? '', 10) : null;
}

/**
 * Fills blank IDs of non-empty R9 rows with the next free "R-" numbers after the highest one present.
 * Existing IDs never change; nothing is filled in read mode. Returns the rows that got an ID.
 */
export function riskEnsureIdRows(): number[] {
  const reg = r9();
  if (!reg || istLeseModus()) return [];
  const rows = getRegRows(reg) as Zeilen;
  const idCol = ckSpalte(reg, 'id', 0);
  let n = 0;
  const vorhanden = new Set<string>();
  for (const row of rows) {
    const id = zelle(row, idCol).trim();
    if (!id) continue;
    vorhanden.add(id);
    const nr = riskIdNummer(id);
    if (nr !== null && nr > n) n = nr;
  }
  const gefuellt: number[] = [];
  rows.forEach((row, i) => {
    if (!zeileBelegt(row) || zelle(row, idCol).trim() !== '') return;
    let id: string;
    do {
      n += 1;
      id = 'R-' + String(n).padStart(3, '0');
    } while (vorhanden.has(id));
    vorhanden.add(id);
    setZelle(rows, i, idCol, id);
    gefuellt.push(i);
  });
  if (gefuellt.length) saveState();
  return gefuellt;
}

export const riskEnsureIds = (): number => riskEnsureIdRows().length;

export interface RiskRecord {
  /** Record key: the ID, or "__row" + index for a row without one. */
  key: string;
  id: string;
  bezeichnung: string;
  kategorie: string;
  schwachstelle: string;
  ew: string;
  ewIdx: number;
  ausw: string;
  auswIdx: number;
  risikowert: string;
  eigentuemer: string;
  behandlungsopt9: string;
  massnahme9: string;
  status9: string;
  restrisiko9: string;
  stufe: RiskStufe | typeof UNBEWERTET;
  r9RowIdx: number;
  r10RowIdx: number | null;
  beschreibung10: string;
  massnahme10: string;
  verantwortlich: string;
  termin: string;
  status10: string;
  restrisiko10: string;
  docs: string[];
  regs: number[];
}

const leser =
  (reg: RegisterEintrag | null, row: unknown) =>
  (rolle: string): string => {
    const i = rollenIdx(reg, 'ck', rolle);
    return i >= 0 ? zelle(row as unknown[], i) : '';
  };

/** One record per R9 risk in row order; of rows with the same ID only the first counts. */
export function riskUnified(): RiskRecord[] {
  const reg9 = r9();
  const reg10 = r10();
  if (!reg9) return [];
  const rows9 = getRegRows(reg9);
  const rows10 = getRegRows(reg10);
  const idCol = ckSpalte(reg9, 'id', 0);
  const ew = ckSpalte(reg9, 'ew', 4);
  const ausw = ckSpalte(reg9, 'ausw', 5);
  // R10 rows by trimmed ID, first row wins; the designation fallback is looked up only when needed.
  const idCol10 = reg10 ? ckSpalte(reg10, 'id', 0) : 0;
  const r10ById = new Map<string, number>();
  rows10.forEach((row, i) => {
    const id = Array.isArray(row) ? zelle(row, idCol10).trim() : '';
    if (id && !r10ById.has(id)) r10ById.set(id, i);
  });
  const seen = new Set<string>();
  const out: RiskRecord[] = [];
  rows9.forEach((row, i) => {
    if (!zeileBelegt(row)) return;
    const id = zelle(row, idCol).trim();
    const key = id || '__row' + i;
    if (seen.has(key)) return;
    seen.add(key);
    const f9 = leser(reg9, row);
    let r10Idx: number | null = null;
    if (id) {
      const direkt = r10ById.get(id);
      const idx = direkt !== undefined ? direkt : riskRowIndexById(reg10, rows10, id);
      r10Idx = idx >= 0 ? idx : null;
    }
    const f10 = leser(reg10, r10Idx === null ? [] : rows10[r10Idx]);
    const ewText = zelle(row, ew);
    const auswText = zelle(row, ausw);
    const ewIdx = riskScale(ewText);
    const auswIdx = riskScale(auswText);
    const eff = effRiskControls(key);
    out.push({
      key,
      id,
      bezeichnung: f9('bezeichnung').trim() ? f9('bezeichnung') : f9('kategorie'),
      kategorie: f9('kategorie'),
      schwachstelle: f9('schwachstelle'),
      ew: ewText,
      ewIdx,
      ausw: auswText,
      auswIdx,
      risikowert: f9('risikowert'),
      eigentuemer: f9('eigentuemer'),
      behandlungsopt9: f9('behandlungsopt'),
      massnahme9: f9('massnahme'),
      status9: f9('status'),
      restrisiko9: f9('restrisiko'),
      stufe: riskLevelFromWA(ewIdx, auswIdx) ?? UNBEWERTET,
      r9RowIdx: i,
      r10RowIdx: r10Idx,
      beschreibung10: f10('beschreibung'),
      massnahme10: f10('massnahme'),
      verantwortlich: f10('verantwortlich'),
      termin: f10('termin'),
      status10: f10('status'),
      restrisiko10: f10('restrisiko'),
      docs: eff.docs,
      regs: eff.regs,
    });
  });
  return out;
}

/** Creates the R10 row of a risk when missing (designation, measure and residual risk from R9); its index. */
export function riskEnsureR10Row(riskId: string): number {
  const reg9 = r9();
  const reg10 = r10();
  if (!reg10) return -1;
  const rows10 = getRegRows(reg10) as Zeilen;
  const vorhanden = riskRowIndexById(reg10, rows10, riskId);
  if (vorhanden >= 0) return vorhanden;
  const id = String(riskId ?? '').trim();
  if (!id || istLeseModus()) return -1;
  const row = Array.from({ length: reg10.spalten.length }, () => '');
  const setze = (rolle: string, text: string): void => {
    const c = rollenIdx(reg10, 'ck', rolle);
    if (c >= 0) row[c] = text;
  };
  setze('id', id);
  const rows9 = getRegRows(reg9);
  const i9 = riskRowIndexById(reg9, rows9, id);
  if (i9 >= 0) {
    const f9 = leser(reg9, rows9[i9]);
    setze('beschreibung', f9('bezeichnung'));
    setze('massnahme', f9('massnahme'));
    setze('restrisiko', f9('restrisiko'));
  }
  rows10.push(row);
  saveState();
  return rows10.length - 1;
}

export interface RiskZiel {
  reg: RegisterEintrag;
  row: number;
  col: number;
}

/** The cell a cockpit field writes to, without creating anything; null when the register or column is missing. */
export function riskZiel(regNr: number, riskId: string, key: string): RiskZiel | null {
  const reg = regNr === 9 ? r9() : regNr === 10 ? r10() : null;
  if (!reg) return null;
  const col = rollenIdx(reg, 'ck', key);
  if (col < 0) return null;
  return { reg, row: riskRowIndexById(reg, getRegRows(reg), riskId), col };
}

/** Text of a cockpit field's cell ('' when the row does not exist). */
export function riskZellText(regNr: number, riskId: string, key: string): string {
  const z = riskZiel(regNr, riskId, key);
  return z && z.row >= 0 ? zelle(getRegRows(z.reg)[z.row], z.col) : '';
}

/**
 * Writes a cockpit field without audit or save (typing): the R10 row is created first when needed.
 * The cell written, or null when the row or column cannot be found.
 */
export function riskSchreibe(regNr: number, riskId: string, key: string, value: string): RiskZiel | null {
  const z = riskZiel(regNr, riskId, key);
  if (!z) return null;
  const row = z.row >= 0 ? z.row : regNr === 10 ? riskEnsureR10Row(riskId) : -1;
  if (row < 0) return null;
  setZelle(getRegRows(z.reg) as Zeilen, row, z.col, value);
  return { reg: z.reg, row, col: z.col };
}

export const riskAuditBereich = (riskId: string): string => 'Risiko-Cockpit ' + riskId;

/**
 * Writes a cockpit field back into its register cell: one undo step, the audit entry
 * "Feld geändert" when the text changed, and a save. True when written.
 */
export function riskSetCell(regNr: number, riskId: string, key: string, value: string): boolean {
  if (lesemodusWache()) return false;
  const z = riskZiel(regNr, riskId, key);
  // A missing row is created only in R10 and only for a risk with an ID.
  if (!z || (z.row < 0 && (regNr !== 10 || !String(riskId ?? '').trim()))) return false;
  const vorher = z.row >= 0 ? zelle(getRegRows(z.reg)[z.row], z.col) : '';
  const text = String(value ?? '');
  if (z.row >= 0 && vorher === text) return true;
  pushUndo();
  const ziel = riskSchreibe(regNr, riskId, key, text);
  if (!ziel) return false;
  if (vorher !== text) audit(riskAuditBereich(riskId), 'Feld geändert', auditDelta(key, vorher, text));
  saveState();
  return true;
}
