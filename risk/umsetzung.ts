// Implementation (documents and registers) and Article 21(2) letters of a risk: the effective lists
// from the stored override or the shipped default, and every change to them.
import { state } from '../core/state';
import { lesemodusWache } from '../core/lesemodus';
import { pushUndo } from '../core/undo';
import { audit } from '../core/audit';
import { saveState } from '../core/persist';
import { uiConfirm } from '../core/confirm';
import { T } from '../core/texte';
import { NIS2_ART21_ORDER, istArt21Buchstabe, type Art21Buchstabe } from '../core/art21';
import { registerByNr } from '../registers/index';
import { docByFile } from '../documents/index';
import { defaultControls, defaultNis2 } from './katalog';
import { riskRedraw } from './neuzeichnen';

export interface EffControls {
  docs: string[];
  regs: number[];
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const own = (obj: unknown, key: string): boolean => isObject(obj) && Object.prototype.hasOwnProperty.call(obj, key);

/** Sets an own member, also for names such as "__proto__" that a plain assignment would not store. */
function setzeEigen(obj: Record<string, unknown>, key: string, value: unknown): void {
  Object.defineProperty(obj, key, { value, writable: true, enumerable: true, configurable: true });
}

/** Template key without ".md". */
export const ohneMd = (file: string): string => file.replace(/\.md$/i, '');

/** The catalogue file a stored key stands for (the key itself or the key with ".md"); null when none. */
export function rcDocDatei(key: string): string | null {
  if (!key) return null;
  if (docByFile(key + '.md')) return key + '.md';
  return docByFile(key) ? key : null;
}

/** A register number of the catalogue, or null (numbers and digit texts are accepted). */
export function rcRegNr(v: unknown): number | null {
  const n = typeof v === 'number' ? v : typeof v === 'string' && /^\s*\d+\s*$/.test(v) ? Number(v) : NaN;
  return Number.isInteger(n) && registerByNr(n) ? n : null;
}

/** Valid, distinct entries of a stored or shipped record; everything else is skipped. */
function bereinigt(rec: unknown): EffControls {
  const out: EffControls = { docs: [], regs: [] };
  if (!isObject(rec)) return out;
  if (Array.isArray(rec['docs']))
    for (const d of rec['docs']) {
      const key = typeof d === 'string' ? ohneMd(d.trim()) : '';
      if (key && rcDocDatei(key) && !out.docs.includes(key)) out.docs.push(key);
    }
  if (Array.isArray(rec['regs']))
    for (const r of rec['regs']) {
      const nr = rcRegNr(r);
      if (nr !== null && !out.regs.includes(nr)) out.regs.push(nr);
    }
  return out;
}

/** True when the risk has a stored implementation override (of any shape). */
export const rcHatOverride = (riskId: string): boolean => own(state.riskControls, riskId);

/** The stored override when usable, else the shipped default, else empty lists (always copies). */
export function effRiskControls(riskId: string): EffControls {
  const stored = own(state.riskControls, riskId) ? state.riskControls[riskId] : undefined;
  if (isObject(stored)) return bereinigt(stored);
  return bereinigt(defaultControls(riskId));
}

/** Applies `change` to the effective lists and stores them as the override (created on first change). */
function rcAendern(riskId: string, change: (eff: EffControls) => string | null, aktion: string): void {
  if (lesemodusWache()) return;
  const id = String(riskId ?? '').trim();
  if (!id) return;
  const eff = effRiskControls(id);
  const vorher = JSON.stringify(eff);
  const hatte = rcHatOverride(id);
  const detail = change(eff);
  if (hatte && JSON.stringify(eff) === vorher) return;
  pushUndo();
  setzeEigen(state.riskControls, id, { docs: eff.docs, regs: eff.regs });
  if (detail !== null) audit('Risiko-Umsetzung ' + id, aktion, detail);
  saveState();
  riskRedraw(id);
}

export function rcAddDoc(riskId: string, file: string): void {
  const key = ohneMd(String(file ?? '').trim());
  if (!rcDocDatei(key)) return;
  rcAendern(
    riskId,
    (eff) => {
      if (eff.docs.includes(key)) return null;
      eff.docs.push(key);
      return key;
    },
    'Dokument zugeordnet',
  );
}

export function rcRemoveDoc(riskId: string, idx: number): void {
  rcAendern(
    riskId,
    (eff) => {
      if (!Number.isInteger(idx) || idx < 0 || idx >= eff.docs.length) return null;
      return eff.docs.splice(idx, 1)[0] ?? null;
    },
    'Dokument entfernt',
  );
}

export function rcAddReg(riskId: string, nr: number | string): void {
  const n = rcRegNr(nr);
  if (n === null) return;
  rcAendern(
    riskId,
    (eff) => {
      if (eff.regs.includes(n)) return null;
      eff.regs.push(n);
      return 'R' + n;
    },
    'Register zugeordnet',
  );
}

export function rcRemoveReg(riskId: string, idx: number): void {
  rcAendern(
    riskId,
    (eff) => {
      if (!Number.isInteger(idx) || idx < 0 || idx >= eff.regs.length) return null;
      const [nr] = eff.regs.splice(idx, 1);
      return nr === undefined ? null : 'R' + nr;
    },
    'Register entfernt',
  );
}

/** Discards the risk's own implementation after a dangerous confirmation (one undo step). */
export function rcResetRow(riskId: string): void {
  const id = String(riskId ?? '').trim();
  if (!rcHatOverride(id) || lesemodusWache()) return;
  uiConfirm(
    {
      title: T('risk.rc.reset.title', 'Zuordnung zurücksetzen?'),
      message: T(
        'risk.rc.reset.msg',
        'Die eigenen Register-/Dokument-Zuordnungen dieser Risikozeile verwerfen und auf die Auslieferung zurücksetzen?',
      ),
      danger: true,
      confirmText: T('risk.rc.reset.ok', 'Ja, zurücksetzen'),
    },
    () => {
      if (lesemodusWache() || !rcHatOverride(id)) return;
      pushUndo();
      delete state.riskControls[id];
      audit('Risiko-Umsetzung ' + id, 'Zuordnung zurückgesetzt', '');
      saveState();
      riskRedraw(id);
    },
  );
}

// ---- Article 21(2) letters ----

/** Letters a–j only (trimmed, lower-cased), without repeats, in the order a … j. */
export function rnNormLetters(arr: unknown): Art21Buchstabe[] {
  if (!Array.isArray(arr)) return [];
  const set = new Set<string>();
  for (const v of arr) if (typeof v === 'string') set.add(v.trim().toLowerCase());
  return NIS2_ART21_ORDER.filter((l) => set.has(l));
}

export const rnHatOverride = (riskId: string): boolean => own(state.riskNis2, riskId);

/** The normalised override when it is a list, else the normalised default, else empty. */
export function effRiskNis2(riskId: string): Art21Buchstabe[] {
  const stored = own(state.riskNis2, riskId) ? state.riskNis2[riskId] : undefined;
  if (Array.isArray(stored)) return rnNormLetters(stored);
  return rnNormLetters(defaultNis2(riskId));
}

function rnAendern(riskId: string, change: (eff: Art21Buchstabe[]) => boolean, aktion: string, detail: string): void {
  if (lesemodusWache()) return;
  const id = String(riskId ?? '').trim();
  if (!id) return;
  const eff = effRiskNis2(id);
  const geaendert = change(eff);
  if (!geaendert && rnHatOverride(id) && Array.isArray(state.riskNis2[id])) return;
  pushUndo();
  setzeEigen(state.riskNis2, id, rnNormLetters(eff));
  if (geaendert) audit('Risiko NIS-2 ' + id, aktion, detail);
  saveState();
  riskRedraw(id);
}

export function rnAdd(riskId: string, letter: string): void {
  const l = String(letter ?? '')
    .trim()
    .toLowerCase();
  if (!istArt21Buchstabe(l)) return;
  rnAendern(
    riskId,
    (eff) => {
      if (eff.includes(l)) return false;
      eff.push(l);
      return true;
    },
    'Art.-21-Bezug zugeordnet',
    '(' + l + ')',
  );
}

export function rnRemove(riskId: string, letter: string): void {
  const l = String(letter ?? '')
    .trim()
    .toLowerCase();
  const id = String(riskId ?? '').trim();
  if (!istArt21Buchstabe(l) || !effRiskNis2(id).includes(l)) return;
  rnAendern(
    id,
    (eff) => {
      eff.splice(eff.indexOf(l), 1);
      return true;
    },
    'Art.-21-Bezug entfernt',
    '(' + l + ')',
  );
}

/** Removes the risk's own Article 21 mapping (no confirmation). */
export function rnReset(riskId: string): void {
  const id = String(riskId ?? '').trim();
  if (!rnHatOverride(id) || lesemodusWache()) return;
  pushUndo();
  delete state.riskNis2[id];
  audit('Risiko NIS-2 ' + id, 'Art.-21-Bezug zurückgesetzt', '');
  saveState();
  riskRedraw(id);
}
