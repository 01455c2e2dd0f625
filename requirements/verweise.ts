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

export interface ReqVerweise {
  docByFile(file: string): DokVerweis | null;
  docMetaStatusPeek(file: string): string;
  openDocView(file: string, mode: DokAnsicht): void;
  regMetaStatusPeek(nr: number | string): string;
  fristJumpToRegister(nr: number | string): void;
  /** File key of the template a free document name or key names, or null. */
  resolveReqDoc(name: string): string | null;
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
