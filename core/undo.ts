// Undo and redo of the core working data: requirement assessments, registers, document
// working copies with their metadata (review dates, status), the risk implementation and Article 21 overrides and the
// master-data record. A snapshot keeps each entry as its own JSON
// text; an entry that did not change since the neighbouring snapshot shares that text, so
// fifty snapshots of a document with megabytes of evidence images cost little more than one.
import { state } from './state';
import { saveState } from './persist';
import { lesemodusWache } from './lesemodus';
import { T } from './texte';
import { toast } from './toast';
import { renderAllViews } from './views';
import { byId } from './dom';
import { auditAktionLabel, auditBereichLabel } from './audit';
import type { AuditEntry } from './state';

export const UNDO_LIMIT = 50;

const MEMBERS = ['assessments', 'register', 'docs', 'docMeta', 'riskControls', 'riskNis2'] as const;
type Members = (typeof MEMBERS)[number];
const PFLICHT: ReadonlySet<Members> = new Set(['assessments', 'register', 'docs']);
/** Later members absent from a snapshot (taken before they were part of undo) are left as they are. */
export type Snapshot = Record<'assessments' | 'register' | 'docs', Record<string, string>> &
  Partial<Record<'docMeta' | 'riskControls' | 'riskNis2', Record<string, string>>> & { kunde: string | null };

const undoStack: Snapshot[] = [];
const redoStack: Snapshot[] = [];
let restoring = false;
let pending: Snapshot | null = null;
let taken = false;

function entryTexts(map: Record<string, unknown>, like: Record<string, string> | undefined): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [k, v] of Object.entries(map ?? {})) {
    const text = JSON.stringify(v) ?? 'null';
    const prev = like?.[k];
    out[k] = prev !== undefined && prev === text ? prev : text; // share the identical text
  }
  return out;
}

/** Takes a snapshot, sharing unchanged entries with `like` (the neighbouring snapshot). */
export function takeSnapshot(like: Snapshot | undefined = undoStack[undoStack.length - 1]): Snapshot {
  const kundeText = state.settings.kunde === undefined ? null : JSON.stringify(state.settings.kunde);
  return {
    assessments: entryTexts(state.assessments, like?.assessments),
    register: entryTexts(state.register, like?.register),
    docs: entryTexts(state.docs, like?.docs),
    docMeta: entryTexts(state.docMeta, like?.docMeta),
    riskControls: entryTexts(state.riskControls, like?.riskControls),
    riskNis2: entryTexts(state.riskNis2, like?.riskNis2),
    kunde: like && kundeText === like.kunde ? like.kunde : kundeText,
  };
}

let ensureKundeHook: () => void = () => undefined;
let afterRestore: () => void = () => undefined;
/** Master data fills missing fields after a snapshot replaced the record; the header label follows. */
export function setUndoHooks(ensureKunde: () => void, after: () => void): void {
  ensureKundeHook = ensureKunde;
  afterRestore = after;
}

/** Replaces the members by the snapshot; a snapshot that does not parse changes nothing. */
export function applySnapshot(snap: Snapshot): boolean {
  try {
    const parsed: Partial<Record<Members, Record<string, unknown>>> = {};
    for (const m of MEMBERS) {
      // The three original members are always restored (absent: empty); later ones only when present.
      const texts: Record<string, string> | undefined = snap[m] ?? (PFLICHT.has(m) ? {} : undefined);
      if (!texts) continue;
      const out: Record<string, unknown> = {};
      // defineProperty keeps a member named "__proto__" an own member
      for (const k of Object.keys(texts))
        Object.defineProperty(out, k, {
          value: JSON.parse(texts[k] as string),
          writable: true,
          enumerable: true,
          configurable: true,
        });
      parsed[m] = out;
    }
    const kunde: unknown = snap.kunde !== null && snap.kunde !== undefined ? JSON.parse(snap.kunde) : undefined;
    for (const m of MEMBERS) {
      const v = parsed[m];
      if (v) state[m] = v;
    }
    if (kunde !== undefined && typeof kunde === 'object' && kunde !== null) {
      state.settings.kunde = kunde as Record<string, unknown>;
      ensureKundeHook();
    }
    return true;
  } catch {
    return false;
  }
}

function pushLimited(stack: Snapshot[], snap: Snapshot): void {
  stack.push(snap);
  if (stack.length > UNDO_LIMIT) stack.shift();
}

export function updateUndoUI(): void {
  const u = byId<HTMLButtonElement>('btnUndo');
  const r = byId<HTMLButtonElement>('btnRedo');
  if (u) {
    u.disabled = undoStack.length === 0;
    u.title = T('undo.tip', 'Letzte Änderung rückgängig (Strg+Z)');
  }
  if (r) {
    r.disabled = redoStack.length === 0;
    r.title = T('redo.tip', 'Wiederholen (Strg+Y)');
  }
}

export const undoCount = (): number => undoStack.length;
export const redoCount = (): number => redoStack.length;
export const isRestoring = (): boolean => restoring;

// What an undo point stands for: the log entries written between it and the next undo point.
const anfang = new WeakMap<Snapshot, AuditEntry | null>();
const ende = new WeakMap<Snapshot, AuditEntry | null>();
const letzter = (): AuditEntry | null => state.auditLog[state.auditLog.length - 1] ?? null;
function merken(snap: Snapshot): Snapshot {
  const davor = undoStack[undoStack.length - 1];
  if (davor && !ende.has(davor)) ende.set(davor, letzter());
  anfang.set(snap, letzter());
  return snap;
}

const stelle = (e: AuditEntry | null): number => (e === null ? -1 : state.auditLog.lastIndexOf(e));

/** "Undone: Status changed · Requirement …" from the first log entry of the undone change; the plain message without one. */
function undoMeldung(snap: Snapshot | undefined): string {
  const a = snap ? anfang.get(snap) : undefined;
  const von = a === undefined ? -2 : stelle(a) + 1;
  const bis = snap && ende.has(snap) ? stelle(ende.get(snap) ?? null) : state.auditLog.length - 1;
  // An entry dropped by the log's limit leaves the change unnamed rather than named wrongly.
  const e = a !== undefined && (a === null || von > 0) && von <= bis ? state.auditLog[von] : undefined;
  if (!e) return T('undo.done', 'Aktion rückgängig gemacht');
  const was = [auditAktionLabel(e.action), auditBereichLabel(e.area)].filter((t) => t !== '').join(' · ');
  return T('undo.doneWas', 'Rückgängig: {was}', { was });
}

/** Call BEFORE a mutation the user may want to undo. */
export function pushUndo(): void {
  if (restoring) return;
  pushLimited(undoStack, merken(takeSnapshot()));
  redoStack.length = 0;
  updateUndoUI();
}

// Data outside the snapshot that an undo point puts back as well (run when that point is undone).
const zusatz = new WeakMap<Snapshot, () => void>();

/** pushUndo for a change that also touches data outside the snapshot: `restore` puts that back on undo. */
export function pushUndoMit(restore: () => void): void {
  if (restoring) return;
  pushUndo();
  const top = undoStack[undoStack.length - 1];
  if (top) zusatz.set(top, restore);
}

export function rerenderAll(): void {
  renderAllViews();
  afterRestore();
}

function step(from: Snapshot[], to: Snapshot[], message: string): void {
  const snap = from.pop();
  if (!snap) return;
  restoring = true;
  try {
    pushLimited(to, takeSnapshot(snap));
    applySnapshot(snap);
    zusatz.get(snap)?.();
    saveState();
    rerenderAll();
    updateUndoUI();
  } finally {
    restoring = false;
  }
  toast(message);
}

/** Undo and redo change the data: refused in read mode, like every other change. */
export function undo(): void {
  if (!undoStack.length || lesemodusWache()) return;
  step(undoStack, redoStack, undoMeldung(undoStack[undoStack.length - 1]));
}
export function redo(): void {
  if (!redoStack.length || lesemodusWache()) return;
  step(redoStack, undoStack, T('redo.done', 'Aktion wiederhergestellt'));
}

// ---- edit-burst rule: one undo entry per focused field ----

/** A burst field received focus: hold the state before the first keystroke. */
export function burstFocus(): void {
  if (restoring) return;
  pending = takeSnapshot();
  taken = false;
}

/** Called by an input handler before it changes the state. */
export function burstCommit(): void {
  if (taken || restoring) return;
  if (!pending) {
    pushUndo();
  } else {
    pushLimited(undoStack, merken(pending));
    redoStack.length = 0;
    updateUndoUI();
  }
  pending = null;
  taken = true;
}

export function burstBlur(): void {
  pending = null;
  taken = false;
}

/** Ctrl/Cmd+Z, Y and Shift+Z; text fields keep their own character-level undo. */
export function undoRedoKeys(ev: KeyboardEvent): boolean {
  const t = ev.target as HTMLElement | null;
  const inText =
    !!t &&
    (t.tagName === 'TEXTAREA' ||
      (t.tagName === 'INPUT' && !['checkbox', 'radio', 'button'].includes((t as HTMLInputElement).type)) ||
      t.isContentEditable);
  const key = ev.key.toLowerCase();
  if (key === 'z' && ev.shiftKey) {
    if (!redoStack.length) return false;
    redo();
    return true;
  }
  if (key === 'z') {
    if (inText || !undoStack.length) return false;
    undo();
    return true;
  }
  if (key === 'y') {
    if (inText || !redoStack.length) return false;
    redo();
    return true;
  }
  return false;
}

/** For tests: forget both stacks. */
export function resetUndoStacks(): void {
  undoStack.length = 0;
  redoStack.length = 0;
  pending = null;
  taken = false;
}

/** Approximate bytes held by the stacks, counting each shared text once. */
export function undoMemoryBytes(): number {
  const seen = new Set<string>();
  let bytes = 0;
  const count = (s: string | null): void => {
    if (s === null || seen.has(s)) return;
    seen.add(s);
    bytes += s.length * 2;
  };
  for (const snap of [...undoStack, ...redoStack]) {
    for (const m of MEMBERS) Object.values(snap[m] ?? {}).forEach(count);
    count(snap.kunde);
  }
  return bytes;
}
