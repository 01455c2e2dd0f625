// The one-time move of the manual document register R1 into the document register's metadata,
// and the clean-up of working copies that arrive from a stored or imported document.
import { state } from '../core/state';
import { persistState } from '../core/persist';
import { getRegRows, registerByNr, spaltenIdx, type RegisterRef } from './register-port';
import { DOC_R1_ID_FILE, _docNorm, docNormIndex, r1IdNummer } from './namen';
import { docVorlage } from './vorlagen';
import { DOC_META_STATUS, docWriteWork, ensureDocMeta, getDocWork } from './arbeitskopien';
import { offensichtlichSauber, sanitizeDocHtml } from './sanitize';

/** Column keys of R1 and the German header words that find a column when its key cannot be resolved. */
const R1_SPALTEN = {
  id: ['dok_id', ['dok-id', 'dok id']],
  titel: ['dokumenttitel', ['dokumenttitel', 'titel']],
  version: ['version', ['version']],
  status: ['status_entwurf_in_kraft_aufgehoben', ['status']],
  eigentuemer: ['eigentuemer', ['eigentümer', 'eigentuemer', 'verantwort']],
  letzte: ['letzte_pruefung', ['letzte prüfung', 'letzte pruefung']],
  naechste: ['naechste_pruefung', ['nächste prüfung', 'naechste pruefung']],
} as const;
type R1Spalte = keyof typeof R1_SPALTEN;

function r1Spalte(reg: RegisterRef, key: string, woerter: readonly string[]): number {
  const idx = spaltenIdx(reg, key);
  if (idx >= 0) return idx;
  return reg.spalten.findIndex((h) => woerter.some((w) => String(h).toLowerCase().includes(w)));
}

const zelle = (row: readonly unknown[], idx: number): string => {
  const v = idx >= 0 ? row[idx] : undefined;
  return v === undefined || v === null ? '' : String(v).trim();
};

/**
 * Adopts the documents that R1's rows name (by title, in other editions also by their document
 * number) and carries version, review dates, owner and a matching status into their metadata.
 * Runs once; errors end it silently and never interrupt loading.
 */
export function migrateR1ToDocMeta(deutsch = false): void {
  if (state.settings['r1MigratedToDocMeta'] === true) return;
  try {
    const reg = registerByNr(1);
    if (!reg) return; // the register catalogue is not available: try again at the next start
    const rows = getRegRows(reg);
    const col = Object.fromEntries(
      (Object.keys(R1_SPALTEN) as R1Spalte[]).map((k) => [k, r1Spalte(reg, R1_SPALTEN[k][0], R1_SPALTEN[k][1])]),
    ) as Record<R1Spalte, number>;
    const index = docNormIndex();
    for (const row of rows) {
      if (!Array.isArray(row)) continue;
      let file = index.get(_docNorm(zelle(row, col.titel))) ?? null;
      if (!file && !deutsch) {
        const n = r1IdNummer(zelle(row, col.id));
        const f = n === null ? undefined : DOC_R1_ID_FILE['r1id' + String(n)];
        if (f && docVorlage(f)) file = f;
      }
      if (!file || Object.prototype.hasOwnProperty.call(state.docMeta, file)) continue;
      if (!getDocWork(file)) docWriteWork(file, docVorlage(file)?.html_leer ?? '');
      const meta = ensureDocMeta(file);
      const set = (feld: 'version' | 'letztePruefung' | 'naechstePruefung' | 'verantwortlich', c: number): void => {
        const v = zelle(row, c);
        if (v) meta[feld] = v;
      };
      set('version', col.version);
      set('letztePruefung', col.letzte);
      set('naechstePruefung', col.naechste);
      set('verantwortlich', col.eigentuemer);
      const status = zelle(row, col.status).toLowerCase();
      const treffer = DOC_META_STATUS.find((s) => s.toLowerCase() === status);
      if (treffer) meta.status = treffer;
    }
    state.settings['r1MigratedToDocMeta'] = true;
    persistState();
  } catch {
    /* the migration never interrupts loading */
  }
}

/** Sanitises stored working copies that hold anything outside the template subset; true when one changed. */
export function docSanitizeStored(): boolean {
  let changed = false;
  for (const [key, rec] of Object.entries(state.docs)) {
    if (typeof rec !== 'object' || rec === null) continue;
    const html = (rec as Record<string, unknown>)['html'];
    if (typeof html !== 'string' || offensichtlichSauber(html)) continue;
    const clean = sanitizeDocHtml(html);
    if (clean !== html) {
      (state.docs[key] as Record<string, unknown>)['html'] = clean;
      changed = true;
    }
  }
  return changed;
}
