// The plan of a register CSV import, worked out before anything is stored: the file's text and
// separator, how its columns meet the register's columns, the rows to store and what was adjusted
// on the way (option labels turned into stored values, values outside the options).
import { etikett } from '../core/texte';
import { spaltenTyp, type RegisterEintrag } from './katalog';
import { normName } from './namen';
import { csvZelleEinlesen, parseCSV, type CsvTrenner } from './csv';
import { csvDekodieren, csvTrennerErkennen, type CsvKodierung } from './csv-lesen';
import { kopfzeileEntscheidung } from './kopfzeile';

/** How the file's columns were assigned: by header name, by position, or by position with a header-like first line kept. */
export type CsvZuordnung = 'name' | 'position' | 'vermutet';

export interface CsvEtikettTreffer {
  spalte: number;
  von: string;
  zu: string;
  anzahl: number;
}

export interface CsvFremdwert {
  spalte: number;
  wert: string;
  anzahl: number;
}

export interface CsvPlan {
  kodierung: CsvKodierung;
  trenner: CsvTrenner;
  zuordnung: CsvZuordnung;
  /** Header mode: register column of each file column (−1 = unknown column). */
  dateiSpalten: number[];
  /** Header mode: register columns the file does not have (left blank). */
  fehlend: number[];
  /** Header mode: header texts of file columns that match no register column. */
  unbekannt: string[];
  /** Position mode: the largest number of cells in a line beyond the register's columns. */
  ueberzaehlig: number;
  /** Rows to store, each with exactly as many cells as the register has columns. */
  rows: string[][];
  etiketten: CsvEtikettTreffer[];
  fremdwerte: CsvFremdwert[];
}

export type CsvPlanErgebnis = { ok: true; plan: CsvPlan } | { ok: false; grund: 'binaer' | 'steuerzeichen' };

const einLeeresFeld = (r: readonly string[]): boolean => r.length === 1 && (r[0] ?? '').trim() === '';
const ohneKlammer = (s: string): string => s.replace(/\s*\([^)]*\)\s*$/, '');

/** The names a register column answers to: current header, English and German header, each also without a trailing bracket. */
function spaltenNamen(reg: RegisterEintrag, j: number): { voll: Set<string>; kurz: Set<string> } {
  const def = reg.spaltenDef[j];
  const texte = [reg.spalten[j] ?? '', def?.en ?? '', def?.de ?? ''];
  const voll = new Set(texte.map(normName).filter((s) => s !== ''));
  const kurz = new Set(texte.map((t) => normName(ohneKlammer(t))).filter((s) => s !== ''));
  return { voll, kurz };
}

/**
 * Register column of each cell of a header line, matched by name (English or German, any order):
 * first exact names, then names without their trailing bracket. Every column is used once.
 */
export function csvKopfZuordnen(reg: RegisterEintrag, kopf: readonly string[]): number[] {
  const namen = reg.spalten.map((_, j) => spaltenNamen(reg, j));
  const map = kopf.map(() => -1);
  const belegt = new Set<number>();
  for (const art of ['voll', 'kurz'] as const) {
    kopf.forEach((zelle, i) => {
      if (map[i] !== -1) return;
      const n = normName(art === 'voll' ? zelle : ohneKlammer(zelle));
      if (n === '') return;
      const j = namen.findIndex((s, k) => !belegt.has(k) && s[art].has(n));
      if (j >= 0) {
        map[i] = j;
        belegt.add(j);
      }
    });
  }
  return map;
}

/** True when a line reads as a header by its names: two or more names match, or every non-blank cell does. */
function istNamensKopf(line: readonly string[], map: readonly number[]): boolean {
  const treffer = map.filter((j) => j >= 0).length;
  const belegt = line.filter((c) => c.trim() !== '').length;
  return treffer >= 2 || (treffer >= 1 && treffer === belegt);
}

/** Option labels turned into their stored tokens; values that are neither are kept and counted. */
function auswahlWerte(reg: RegisterEintrag, rows: string[][]): Pick<CsvPlan, 'etiketten' | 'fremdwerte'> {
  const etiketten = new Map<string, CsvEtikettTreffer>();
  const fremd = new Map<string, CsvFremdwert>();
  reg.spalten.forEach((_, j) => {
    const typ = spaltenTyp(reg, j);
    const optionen = typ?.art === 'auswahl' ? (typ.optionen ?? []) : [];
    if (optionen.length === 0) return;
    const token = new Set(optionen.map((o) => o.toLowerCase()));
    const perLabel = new Map(
      optionen.map((o) => [(typ?.etikett ? etikett(typ.etikett, o) : o).trim().toLowerCase(), o] as const),
    );
    for (const row of rows) {
      const wert = (row[j] ?? '').trim();
      const klein = wert.toLowerCase();
      if (wert === '' || token.has(klein)) continue;
      const zu = perLabel.get(klein);
      const key = j + '\u0000' + wert;
      if (zu !== undefined) {
        row[j] = zu;
        const t = etiketten.get(key) ?? { spalte: j, von: wert, zu, anzahl: 0 };
        t.anzahl += 1;
        etiketten.set(key, t);
      } else {
        const f = fremd.get(key) ?? { spalte: j, wert, anzahl: 0 };
        f.anzahl += 1;
        fremd.set(key, f);
      }
    }
  });
  return { etiketten: [...etiketten.values()], fremdwerte: [...fremd.values()] };
}

/** The plan of importing `bytes` into the register, or the reason why the file is no CSV file. */
export function csvImportPlan(reg: RegisterEintrag, bytes: Uint8Array): CsvPlanErgebnis {
  const gelesen = csvDekodieren(bytes);
  if (!gelesen.ok) return gelesen;
  const trenner = csvTrennerErkennen(gelesen.text);
  const parsed = parseCSV(gelesen.text, trenner);
  while (parsed.length > 0 && einLeeresFeld(parsed[0] as string[])) parsed.shift();
  const n = reg.spalten.length;
  const erste = parsed[0] ?? [];
  const nameMap = csvKopfZuordnen(reg, erste);
  let zuordnung: CsvZuordnung;
  if (parsed.length > 0 && istNamensKopf(erste, nameMap)) zuordnung = 'name';
  else {
    const k = parsed.length > 0 ? kopfzeileEntscheidung(erste, reg, parsed.slice(1)) : 'daten';
    zuordnung = k === 'kopf' ? 'name' : k === 'vermutet' ? 'vermutet' : 'position';
  }
  const daten = (zuordnung === 'name' ? parsed.slice(1) : parsed).filter((r) => !einLeeresFeld(r));
  let rows: string[][];
  let ueberzaehlig = 0;
  if (zuordnung === 'name') {
    rows = daten.map((r) => {
      const out = Array.from({ length: n }, () => '');
      nameMap.forEach((j, i) => {
        if (j >= 0) out[j] = csvZelleEinlesen(r[i] ?? '');
      });
      return out;
    });
  } else {
    rows = daten.map((r) => {
      ueberzaehlig = Math.max(ueberzaehlig, r.length - n);
      return Array.from({ length: n }, (_, j) => csvZelleEinlesen(r[j] ?? ''));
    });
  }
  const belegt = new Set(nameMap.filter((j) => j >= 0));
  const plan: CsvPlan = {
    kodierung: gelesen.kodierung,
    trenner,
    zuordnung,
    dateiSpalten: zuordnung === 'name' ? nameMap : [],
    fehlend: zuordnung === 'name' ? reg.spalten.map((_, j) => j).filter((j) => !belegt.has(j)) : [],
    unbekannt: zuordnung === 'name' ? erste.filter((c, i) => nameMap[i] === -1 && c.trim() !== '') : [],
    ueberzaehlig,
    rows,
    ...auswahlWerte(reg, rows),
  };
  return { ok: true, plan };
}
