import { beforeEach, describe, expect, it } from 'vitest';
import { createInitialState, replaceState, state } from './state';
import {
  applySnapshot,
  burstBlur,
  burstCommit,
  burstFocus,
  pushUndo,
  redo,
  redoCount,
  resetUndoStacks,
  takeSnapshot,
  undo,
  undoCount,
  undoMemoryBytes,
  UNDO_LIMIT,
} from './undo';
import { audit } from './audit';
import { LESEMODUS } from './lesemodus';

beforeEach(() => {
  localStorage.clear();
  replaceState(createInitialState());
  resetUndoStacks();
});

describe('undo names what it took back', () => {
  const toast = (): string => document.getElementById('toast')?.textContent ?? '';
  beforeEach(() => {
    document.body.innerHTML = '<div id="toast"></div>';
  });

  it('from the log entry of the change; a change without an entry is not named after a later one', () => {
    pushUndo(); // A: writes no log entry
    state.assessments['a'] = { n: 1 };
    pushUndo(); // B
    state.assessments['b'] = { status: 'Erfüllt' };
    audit('Anforderung IR2024-2690-1.2.3', 'Status geändert', '„Offen“ → „Erfüllt“');
    undo();
    expect(toast()).toBe('Undone: Status changed · Requirement IR2024-2690-1.2.3');
    undo();
    expect(toast()).toBe('Action undone');
    // After a redo and a new change the new change is named, not the undone one.
    redo();
    pushUndo();
    audit('Stammdaten', 'Feld geändert', 'Town/city updated');
    undo();
    expect(toast()).toBe('Undone: Field changed · Master data');
  });

  it('a typed burst is named by the entry its input wrote', () => {
    burstFocus();
    burstCommit();
    audit('Anforderung IR2024-2690-1.1.1', 'Kommentar geändert', 'Comment updated');
    burstBlur();
    undo();
    expect(toast()).toBe('Undone: Comment changed · Requirement IR2024-2690-1.1.1');
  });
});

describe('undo and redo', () => {
  it('after 51 undoable actions only 50 can be undone', () => {
    for (let i = 0; i < UNDO_LIMIT + 1; i += 1) {
      pushUndo();
      state.assessments['a'] = { n: i };
    }
    expect(undoCount()).toBe(UNDO_LIMIT);
    for (let i = 0; i < UNDO_LIMIT + 5; i += 1) undo();
    expect(state.assessments['a']).toEqual({ n: 0 });
    expect(redoCount()).toBe(UNDO_LIMIT);
  });

  it('a new action after undo empties the redo stack; undo keeps audit entries and other members', () => {
    pushUndo();
    state.assessments['x'] = { status: 'Erfüllt' };
    state.bia['p'] = 1;
    audit('Anforderung x', 'Status geändert', 'x');
    undo();
    expect(state.assessments).toEqual({});
    expect(state.bia).toEqual({ p: 1 });
    expect(state.auditLog).toHaveLength(1);
    expect(redoCount()).toBe(1);
    redo();
    expect(state.assessments).toEqual({ x: { status: 'Erfüllt' } });
    undo();
    pushUndo();
    expect(redoCount()).toBe(0);
  });

  it('restores the master-data record and registers', () => {
    state.settings.kunde = { organisation: 'Old', isb: 'I' };
    state.register['reg_9'] = [['a']];
    pushUndo();
    state.settings.kunde = { organisation: 'New' };
    state.register['reg_9'] = [['b']];
    undo();
    expect((state.settings.kunde as Record<string, unknown>)['organisation']).toBe('Old');
    expect(state.register).toEqual({ reg_9: [['a']] });
  });

  it('restores the risk implementation and Article 21 overrides', () => {
    state.riskControls['R-001'] = { docs: ['06_Richtlinie zur Datensicherung'], regs: [26] };
    pushUndo();
    delete state.riskControls['R-001'];
    state.riskNis2['R-002'] = ['a'];
    undo();
    expect(state.riskControls).toEqual({ 'R-001': { docs: ['06_Richtlinie zur Datensicherung'], regs: [26] } });
    expect(state.riskNis2).toEqual({});
    redo();
    expect(state.riskControls).toEqual({});
    expect(state.riskNis2).toEqual({ 'R-002': ['a'] });
  });

  it('restores document metadata ("Reviewed", "Reset all due dates")', () => {
    state.docMeta['Konzept.md'] = { letztePruefung: '01.02.2026', naechstePruefung: '01.02.2027' };
    pushUndo();
    state.docMeta['Konzept.md'] = { letztePruefung: '15.12.2026', naechstePruefung: '15.12.2027' };
    state.docMeta['Neu.md'] = { naechstePruefung: '15.12.2027' };
    undo();
    expect(state.docMeta).toEqual({ 'Konzept.md': { letztePruefung: '01.02.2026', naechstePruefung: '01.02.2027' } });
    redo();
    expect(state.docMeta['Konzept.md']).toEqual({ letztePruefung: '15.12.2026', naechstePruefung: '15.12.2027' });
  });

  it('are refused in read mode', () => {
    pushUndo();
    state.assessments['x'] = { status: 'Erfüllt' };
    LESEMODUS.manual = true;
    try {
      undo();
      expect(state.assessments).toEqual({ x: { status: 'Erfüllt' } });
      expect(undoCount()).toBe(1);
    } finally {
      LESEMODUS.manual = false;
    }
    undo();
    expect(state.assessments).toEqual({});
    LESEMODUS.manual = true;
    try {
      redo();
      expect(state.assessments).toEqual({});
      expect(redoCount()).toBe(1);
    } finally {
      LESEMODUS.manual = false;
    }
  });

  it('a snapshot with missing members gives empty maps; an unparsable one changes nothing', () => {
    state.docs['d'] = { html: '<p>x</p>' };
    expect(
      applySnapshot({
        assessments: {},
        register: {},
        docs: undefined as unknown as Record<string, string>,
        riskControls: {},
        riskNis2: {},
        kunde: null,
      }),
    ).toBe(true);
    expect(state.docs).toEqual({});
    state.docs['d'] = { html: 'keep' };
    expect(
      applySnapshot({
        assessments: { a: '{broken' },
        register: {},
        docs: {},
        riskControls: {},
        riskNis2: {},
        kunde: null,
      }),
    ).toBe(false);
    expect(state.docs).toEqual({ d: { html: 'keep' } });
  });
});

describe('edit-burst rule', () => {
  it('one undo entry per focused field however many keystrokes', () => {
    state.settings.kunde = { organisation: '' };
    burstFocus();
    for (const ch of 'Auenfeld') {
      burstCommit();
      (state.settings.kunde as Record<string, unknown>)['organisation'] += ch;
    }
    burstBlur();
    burstFocus();
    burstCommit();
    (state.settings.kunde as Record<string, unknown>)['isb'] = 'Jana';
    burstBlur();
    expect(undoCount()).toBe(2);
    undo();
    expect(state.settings.kunde).toEqual({ organisation: 'Auenfeld' });
    undo();
    expect(state.settings.kunde).toEqual({ organisation: '' });
  });
});

describe('snapshot sharing', () => {
  it('unchanged entries share their text between snapshots', () => {
    const image = 'data:image/jpeg;base64,' + 'A'.repeat(2_000_000);
    state.assessments['img'] = { evAttach: [{ data: image }] };
    for (let i = 0; i < 30; i += 1) {
      pushUndo();
      state.assessments['small'] = { status: String(i) };
    }
    const a = takeSnapshot();
    const b = takeSnapshot(a);
    expect(b.assessments['img']).toBe(a.assessments['img']);
    // 30 snapshots with a 2 MB image cost about one copy of it (2 bytes per character), not thirty.
    expect(undoMemoryBytes()).toBeLessThan(2 * 2_100_000 * 2);
  });
});
