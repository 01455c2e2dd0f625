// Register data migrations run by the loader: the dataset migration (risk catalogue top-up,
// R6/R8 consolidation) and the supply-chain role row of R2. Both are idempotent.
import { OHNE_BEISPIELE } from '../core/beispiele';
import { DATASET_VERSION, state } from '../core/state';
import { saveState } from '../core/persist';
import { toast } from '../core/toast';
import { T } from '../core/texte';
import { beispielKopie, regKey, registerByNr, rollenIdx } from './katalog';
import { storedRegRows, zelle, type RegZeile } from './zeilen';

const R6_BREITE = 13;

/** An old 11-column R6 row in the 13-column layout (classification "wichtig", empty column 7). */
export function r6AlteZeile(alt: readonly unknown[]): RegZeile {
  const c = (i: number): string => zelle(alt, i);
  return [c(0), c(1), 'wichtig', c(2), c(3), c(4), c(5), '', c(6), c(7), c(8), c(9), c(10)];
}

/** An old 9-column R8 row in the R6 layout (classification "kritisch"). */
export function r8AlteZeile(alt: readonly unknown[]): RegZeile {
  const c = (i: number): string => zelle(alt, i);
  return [c(0), c(1), 'kritisch', c(2), c(3), '', '', c(4), c(5), '', c(6), c(7), c(8)];
}

const idNorm = (s: string): string => s.trim().toLowerCase();

/**
 * Tops up a short risk list: the user's rows stay as they are, example rows whose risk ID is not
 * among them are appended in catalogue order. Returns the number of rows added.
 */
export function risikoListeAuffuellen(nr: number): number {
  const reg = registerByNr(nr);
  const rows = storedRegRows(nr);
  if (!reg || !rows || rows.length >= reg.beispiele.length) return 0;
  const idCol = rollenIdx(reg, 'ck', 'id');
  if (idCol < 0) return 0;
  const vorhanden = new Set(rows.map((r) => idNorm(zelle(r, idCol))).filter((id) => id !== ''));
  let added = 0;
  for (const bsp of beispielKopie(reg)) {
    const id = idNorm(zelle(bsp, idCol));
    if (id && vorhanden.has(id)) continue;
    rows.push(bsp);
    vorhanden.add(id);
    added += 1;
  }
  return added;
}

function r6r8Konsolidieren(): void {
  const r6 = storedRegRows(6);
  if (r6) {
    for (let i = 0; i < r6.length; i++) {
      const row = r6[i];
      if (!Array.isArray(row)) continue;
      if (row.length < R6_BREITE) r6[i] = r6AlteZeile(row);
    }
  }
  const r8 = storedRegRows(8);
  const erste = r8?.[0];
  if (r8 && r8.length > 0 && Array.isArray(erste) && erste.length < R6_BREITE) {
    const ziel = r6 ?? [];
    if (!r6) state.register[regKey(6)] = ziel;
    for (const row of r8) {
      if (!Array.isArray(row) || !row.some((_, i) => zelle(row, i).trim() !== '')) continue;
      ziel.push(r8AlteZeile(row));
    }
    state.register[regKey(8)] = [];
  }
}

/** The dataset migration of version 3; returns the example count of the last risk list topped up (0 when none). */
export function migrateDataset(): number {
  const s = state.settings;
  const v = s['datasetVersion'];
  if (typeof v === 'number' && v >= DATASET_VERSION) return 0;
  let lastCount = 0;
  for (const nr of [9, 10]) {
    if (risikoListeAuffuellen(nr) > 0) lastCount = registerByNr(nr)?.beispiele.length ?? 0;
  }
  try {
    r6r8Konsolidieren();
  } catch (err) {
    console.error('R6/R8 consolidation skipped', err);
  }
  s['datasetVersion'] = DATASET_VERSION;
  saveState();
  if (lastCount > 0) {
    const n = lastCount;
    setTimeout(
      () => toast(T('reg.mig.risiko', 'Risikokatalog auf {lastCount} Beispiele aktualisiert', { lastCount: n })),
      400,
    );
  }
  return lastCount;
}

/** Appends the SCRM owner example row to a stored R2 list that has none. */
export function migrateScrmOwnerRow(): void {
  try {
    const rows = storedRegRows(2);
    if (!rows || state.settings[OHNE_BEISPIELE] === true) return;
    if (rows.some((r) => /scrm/i.test(zelle(r, 0)))) return;
    const bsp = registerByNr(2)?.beispiele.find((r) => /scrm/i.test(zelle(r, 0)));
    if (!bsp) return;
    rows.push([...bsp]);
    saveState();
  } catch {
    /* a migration never stops the loader */
  }
}
