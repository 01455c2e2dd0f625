// Deadline collection: every dated cell of the registers' deadline columns, plus the items
// of the providers other features register (business impact analysis, document register).
import { state } from '../core/state';
import { etikett, T } from '../core/texte';
import {
  DATA_REGISTER_BEISPIELE,
  istFristSpalte,
  isMergedAwayRegNr,
  spaltenTyp,
  type RegisterEintrag,
} from './katalog';
import { getRegRows, zelle } from './zeilen';
import { fristStatus, heute, parseFristDate, type FristStatus } from './fristen-datum';

export interface FristItem {
  /** Register number, or "BIA" / "DOC" (or another provider's source token). */
  regNr: number | string;
  regName: string;
  /** Row index and catalogue column index; −1 for provider items. */
  rowIdx: number;
  col: number;
  docFile?: string;
  eintrag: string;
  bezeichnung: string;
  fristArt: string;
  date: Date;
  raw: string;
  st: FristStatus;
  /** Provider items: stable identity within the provider (process id, document key …). */
  key?: string;
  /** Provider items: the "Reviewed" action; absent means the item cannot be marked here. */
  erledigt?: () => void;
  /** Provider items: written by "reset all due dates" (absent = left unchanged). */
  zuruecksetzen?: (nd: Date) => void;
}

/** What a provider hands in: an item without its status (the collection computes it). */
export type FristEingabe = Omit<FristItem, 'st' | 'rowIdx' | 'col'> & { key: string };
export type FristProvider = () => FristEingabe[];

const providers: FristProvider[] = [];

/** Other features add their deadlines here (BIA reviews, document reviews …). */
export function registerFristProvider(fn: FristProvider): void {
  providers.push(fn);
}

export const fristShowAll = (): boolean => state.settings['fristShowAll'] === true;

/** A cell as the table shows it: the label of a stored option, other text as written. */
function zeigeZelle(reg: RegisterEintrag, row: unknown, i: number): string {
  const t = zelle(row as unknown[], i).trim();
  const typ = spaltenTyp(reg, i);
  return t && typ?.etikett ? etikett(typ.etikett, t) : t;
}

/** Register deadlines in catalogue order (R1 and R8 skipped); untouched registers are seeded. */
export function collectRegisterFristen(alle: boolean = fristShowAll(), today: Date = heute()): FristItem[] {
  const out: FristItem[] = [];
  for (const reg of DATA_REGISTER_BEISPIELE) {
    if (isMergedAwayRegNr(reg.nr)) continue;
    const cols = reg.spalten.map((_, i) => i).filter((i) => istFristSpalte(reg, i, alle));
    if (cols.length === 0) continue;
    getRegRows(reg).forEach((row, rowIdx) => {
      for (const col of cols) {
        const raw = zelle(row, col).trim();
        const date = parseFristDate(raw);
        if (!date) continue;
        const first = Array.isArray(row) ? row.map((_, i) => zeigeZelle(reg, row, i)).find((t) => t !== '') : undefined;
        out.push({
          regNr: reg.nr,
          regName: reg.name,
          rowIdx,
          col,
          eintrag: first || T('frist.zeile', 'Zeile {n}', { n: rowIdx + 1 }),
          bezeichnung: zeigeZelle(reg, row, 1),
          fristArt: reg.spalten[col] ?? '',
          date,
          raw,
          st: fristStatus(date, today),
        });
      }
    });
  }
  return out;
}

function providerItems(today: Date): FristItem[] {
  const out: FristItem[] = [];
  for (const p of providers) {
    let items: FristEingabe[] = [];
    try {
      items = p();
    } catch (err) {
      console.error('deadline provider failed', err);
    }
    for (const it of items) {
      if (!(it.date instanceof Date) || Number.isNaN(it.date.getTime())) continue;
      out.push({ ...it, rowIdx: -1, col: -1, st: fristStatus(it.date, today) });
    }
  }
  return out;
}

/** All deadline items sorted by date ascending (equal dates keep collection order). */
export function collectFristen(today: Date = heute()): FristItem[] {
  const items = [...collectRegisterFristen(fristShowAll(), today), ...providerItems(today)];
  return items
    .map((it, i) => ({ it, i }))
    .sort((a, b) => a.it.date.getTime() - b.it.date.getTime() || a.i - b.i)
    .map((x) => x.it);
}

/** Identity of an item for re-collection: register items by register, row and column; others by source and key. */
export const fristKey = (it: FristItem): string =>
  it.rowIdx >= 0 ? `R|${it.regNr}|${it.rowIdx}|${it.col}` : `P|${it.regNr}|${it.key ?? ''}`;
