// Undo and redo of the core working data: requirement assessments, registers, document
// working copies with their metadata (review dates, status) and the master-data record. A snapshot keeps each entry as its own JSON
// text; an entry that did not change since the neighbouring snapshot shares that text, so
// fifty snapshots of a document with megabytes of evidence images cost little more than one.
import { state } from './state';
import { saveState } from './persist';
import { lesemodusWache } from './lesemodus';
import { T } from './texte';
import { toast } from './toast';
import { renderAllViews } from './views';
import { byId } from './dom';

export const UNDO_LIMIT = 50;

const MEMBERS = ['assessments', 'register', 'docs', 'docMeta'] as const;
type Members = (typeof MEMBERS)[number];
export interface Snapshot {
  assessments: Record<string, string>;
  register: Record<string, string>;
  docs: Record<string, string>;
  /** Absent in snapshots taken before document metadata was part of undo: then it is left as it is. */
  docMeta?: Record<string, string>;
  kunde: string | null;
}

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
    const parsed: Record<Members, Record<string, unknown>> = { assessments: {}, register: {}, docs: {}, docMeta: {} };
    for (const m of MEMBERS) {
      const texts = snap[m] ?? {};
      for (const k of Object.keys(texts)) parsed[m][k] = JSON.parse(texts[k] as string);
    }
    const kunde: unknown = snap.kunde !== null && snap.kunde !== undefined ? JSON.parse(snap.kunde) : undefined;
    state.assessments = parsed.assessments;
    state.register = parsed.register;
    state.docs = parsed.docs;
    if (snap.docMeta) state.docMeta = parsed.docMeta;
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

/** Call BEFORE a mutation the user may want to undo. */
export function pushUndo(): void {
  if (restoring) return;
  pushLimited(undoStack, takeSnapshot());
  redoStack.length = 0;
  updateUndoUI();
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
  step(undoStack, redoStack, T('undo.done', 'Aktion rückgängig gemacht'));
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
    pushLimited(undoStack, pending);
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
