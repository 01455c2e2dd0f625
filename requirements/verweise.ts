// What the requirement cards need from the documents and registers features. Those features hand
// in their functions through `setReqVerweise` (requirements/index.ts); until they do, documents
// resolve against the template index, statuses are peeked read-only from the stored records and
// the buttons switch to the documents or register view.
import { state } from '../core/state';
import { switchTab } from '../core/views';
import { VORLAGEN_INDEX } from './katalog';

export interface DokVerweis {
  file: string;
  title?: string;
  titel?: string;
}

export type DokAnsicht = 'leer' | 'beispiel';

/** A due date as the deadline collection gives it (sorted: overdue and oldest first). */
export interface FristVerweis {
  regNr: number | string;
  eintrag: string;
  bezeichnung: string;
  date: Date | null;
  raw: string;
  st: { key: string };
}

/** Risk figures of the initial (or, with "rest", the residual) assessment. */
export interface RisikoStatistik {
  total: number;
  hoch: number;
  mittel: number;
  niedrig: number;
  unbewertet: number;
  hasReg: boolean;
}

/** The fields of a unified risk record the overview reads. */
export interface RisikoVerweis {
  id: string;
  bezeichnung: string;
  ew: string;
  ewIdx: number;
  ausw: string;
  auswIdx: number;
  risikowert: string;
  stufe: string;
}

/** A register of the catalogue as the overview lists it. */
export interface RegisterVerweis {
  nr: number;
  name: string;
  nameDe: string;
}

export interface ReqVerweise {
  docByFile(file: string): DokVerweis | null;
  docMetaStatusPeek(file: string): string;
  openDocView(file: string, mode: DokAnsicht): void;
  regMetaStatusPeek(nr: number | string): string;
  fristJumpToRegister(nr: number | string): void;
  /** File key of the template a free document name or key names, or null. */
  resolveReqDoc(name: string): string | null;
  // What the overview reads of the deadlines, registers, documents and risks.
  collectFristen(): FristVerweis[];
  kpiJumpToRow(nr: number | string, id: string): void;
  regKatalog(): readonly RegisterVerweis[];
  registerByNr(nr: number | string): RegisterVerweis | null;
  getRegRows(reg: RegisterVerweis | null): readonly (readonly unknown[])[];
  /** Catalogue index of the column with that stable key, or -1. */
  spaltenIdx(reg: RegisterVerweis | null, key: string): number;
  docsAvailable(): boolean;
  dataDocs(): readonly unknown[];
  docListGefuehrt(): string[];
  /** True when the document has a working copy or is an own document. */
  docIsGefuehrt(file: string): boolean;
  isCustomDoc(key: string): boolean;
  computeRiskStats(mode?: string): RisikoStatistik;
  riskUnified(): readonly RisikoVerweis[];
  riskScale(v: unknown): number;
}

const DOK_STATUS = ['Entwurf', 'Erfüllt', 'Teilweise', 'N.A.'];
const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

let vorlagenByFile: Map<string, DokVerweis> | null = null;

/** Reads a stored status without creating anything; "Entwurf" when none or not valid. */
function statusPeek(member: unknown, key: string): string {
  const rec = isObject(member) ? member[key] : undefined;
  const status = isObject(rec) ? rec['status'] : undefined;
  return typeof status === 'string' && DOK_STATUS.includes(status) ? status : 'Entwurf';
}

const vorgaben: ReqVerweise = {
  docByFile(file) {
    if (!vorlagenByFile)
      vorlagenByFile = new Map(VORLAGEN_INDEX.map((v) => [v.file, { file: v.file, title: v.title }]));
    return vorlagenByFile.get(file) ?? null;
  },
  docMetaStatusPeek: (file) => statusPeek(state.docMeta, file),
  openDocView: () => switchTab('dokumente'),
  regMetaStatusPeek: (nr) => statusPeek(state.regMeta, String(nr)),
  fristJumpToRegister: () => switchTab('register'),
  // Without the documents feature only exact template keys (with or without ".md") resolve.
  resolveReqDoc: (name) => {
    const d = vorgaben.docByFile(name) ?? vorgaben.docByFile(name + '.md');
    return d ? d.file : null;
  },
  // Until the features hand theirs in, the overview shows empty figures.
  collectFristen: () => [],
  kpiJumpToRow: () => switchTab('register'),
  regKatalog: () => [],
  registerByNr: () => null,
  getRegRows: () => [],
  spaltenIdx: () => -1,
  docsAvailable: () => VORLAGEN_INDEX.length > 0,
  dataDocs: () => VORLAGEN_INDEX,
  docListGefuehrt: () => [],
  docIsGefuehrt: () => false,
  isCustomDoc: (key) => String(key).startsWith('custom-'),
  computeRiskStats: () => ({ total: 0, hoch: 0, mittel: 0, niedrig: 0, unbewertet: 0, hasReg: false }),
  riskUnified: () => [],
  riskScale: () => 0,
};

const aktiv: ReqVerweise = { ...vorgaben };

/** The documents and registers features hand in their functions (any subset). */
export function setReqVerweise(teil: Partial<ReqVerweise>): void {
  for (const [k, v] of Object.entries(teil) as [keyof ReqVerweise, ReqVerweise[keyof ReqVerweise]][]) {
    if (typeof v === 'function') (aktiv as unknown as Record<string, unknown>)[k] = v;
  }
}

export const verweise = (): ReqVerweise => aktiv;

/** Display title of a document descriptor: title, else titel, else the key. */
export const dokTitel = (d: DokVerweis): string => d.title || d.titel || d.file;
