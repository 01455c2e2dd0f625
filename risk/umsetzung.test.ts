import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { createInitialState, replaceState, state } from '../core/state';
import { LESEMODUS } from '../core/lesemodus';
import { resetUndoStacks, undo, undoCount } from '../core/undo';
import { DATA_DOCS } from '../documents/katalog';
import { setDocKatalog } from '../documents/vorlagen';
import {
  effRiskControls,
  effRiskNis2,
  rcAddDoc,
  rcAddReg,
  rcRemoveDoc,
  rcRemoveReg,
  rcResetRow,
  rnAdd,
  rnNormLetters,
  rnRemove,
  rnReset,
} from './umsetzung';
import { rcDocChipText } from './chips';

const klick = (role: 'confirm' | 'cancel'): void =>
  document.querySelector<HTMLElement>(`#uiConfirm [data-role="${role}"]`)?.click();
const log = (): string[][] => state.auditLog.map((e) => [e.area, e.action, e.detail]);

beforeAll(() => setDocKatalog(DATA_DOCS));
beforeEach(() => {
  replaceState(createInitialState());
  resetUndoStacks();
  LESEMODUS.manual = false;
});

describe('Article 21 letters', () => {
  it.each([
    [
      [' A', 'b', 'b', 'k', 'j', 3, null, 'c '],
      ['a', 'b', 'c', 'j'],
    ],
    [
      ['j', 'a'],
      ['a', 'j'],
    ],
    ['abc', []],
    [null, []],
  ])('rnNormLetters(%j) → %j', (input, out) => {
    expect(rnNormLetters(input)).toEqual(out);
  });

  it('add, remove and reset over the shipped default, each logged', () => {
    expect(effRiskNis2('R-001')).toEqual(['b', 'c', 'e']);
    expect(effRiskNis2('R-004')).toEqual(['e']);
    rnAdd('R-004', 'A');
    expect(state.riskNis2['R-004']).toEqual(['a', 'e']);
    rnAdd('R-004', 'z');
    rnRemove('R-004', 'e');
    expect(effRiskNis2('R-004')).toEqual(['a']);
    rnReset('R-004');
    expect(effRiskNis2('R-004')).toEqual(['e']);
    expect(log()).toEqual([
      ['Risiko NIS-2 R-004', 'Art.-21-Bezug zugeordnet', '(a)'],
      ['Risiko NIS-2 R-004', 'Art.-21-Bezug entfernt', '(e)'],
      ['Risiko NIS-2 R-004', 'Art.-21-Bezug zurückgesetzt', ''],
    ]);
  });

  it('adding a letter already present creates the override without a log entry', () => {
    rnAdd('R-013', 'h');
    expect(state.riskNis2).toEqual({ 'R-013': ['h'] });
    expect(log()).toEqual([]);
  });

  it('a damaged override is skipped when read and left as stored', () => {
    state.riskNis2['R-001'] = 'b, c';
    state.riskNis2['R-002'] = ['z', 'B', 7];
    expect(effRiskNis2('R-001')).toEqual(['b', 'c', 'e']);
    expect(effRiskNis2('R-002')).toEqual(['b']);
    expect(state.riskNis2['R-002']).toEqual(['z', 'B', 7]);
    expect(effRiskNis2('R-999')).toEqual([]);
  });

  it('IDs such as __proto__ and constructor are own members like any other', () => {
    expect(effRiskNis2('constructor')).toEqual([]);
    expect(effRiskControls('toString')).toEqual({ docs: [], regs: [] });
    rnAdd('__proto__', 'a');
    expect(Object.keys(state.riskNis2)).toEqual(['__proto__']);
    expect(effRiskNis2('__proto__')).toEqual(['a']);
    expect(Object.getPrototypeOf(state.riskNis2)).toBe(Object.prototype);
    expect(JSON.parse(JSON.stringify(state.riskNis2))).toEqual(JSON.parse('{"__proto__":["a"]}'));
  });
});

describe('implementation', () => {
  it('the shipped default, always as a copy', () => {
    const eff = effRiskControls('R-001');
    expect(eff.docs.map((d) => d.slice(0, 3))).toEqual(['06_', '29_', '15_', '31_']);
    expect(eff.regs).toEqual([26, 19, 11, 25]);
    eff.regs.push(1);
    expect(effRiskControls('R-001').regs).toEqual([26, 19, 11, 25]);
    expect(effRiskControls('R-040')).toEqual({
      docs: ['30_Richtlinie für das Business Continuity Management'],
      regs: [29, 23],
    });
  });

  it('the first change creates the override from the effective lists; each change is logged', () => {
    rcAddDoc('R-040', 'Playbook_BCM-Krisenstab.md');
    rcAddReg('R-040', 99);
    rcAddReg('R-040', '25');
    rcRemoveReg('R-040', 0);
    rcRemoveDoc('R-040', 0);
    expect(state.riskControls['R-040']).toEqual({ docs: ['Playbook_BCM-Krisenstab'], regs: [23, 25] });
    expect(log()).toEqual([
      ['Risiko-Umsetzung R-040', 'Dokument zugeordnet', 'Playbook_BCM-Krisenstab'],
      ['Risiko-Umsetzung R-040', 'Register zugeordnet', 'R25'],
      ['Risiko-Umsetzung R-040', 'Register entfernt', 'R29'],
      ['Risiko-Umsetzung R-040', 'Dokument entfernt', '30_Richtlinie für das Business Continuity Management'],
    ]);
    expect(undoCount()).toBe(4);
  });

  it('damaged members are skipped when read and stay stored until an edit', () => {
    state.riskControls['R-001'] = {
      docs: [5, 'unknown-template', '06_Richtlinie zur Datensicherung.md'],
      regs: [99, '26', 26, null],
    };
    state.riskControls['R-002'] = 'broken';
    expect(effRiskControls('R-001')).toEqual({ docs: ['06_Richtlinie zur Datensicherung'], regs: [26] });
    expect(effRiskControls('R-002').regs).toEqual([14, 28, 3]);
    expect(state.riskControls['R-002']).toBe('broken');
  });

  it('a reset asks first, then removes the override in one undo step that really restores it', () => {
    rcAddReg('R-001', 2);
    rcResetRow('R-001');
    klick('cancel');
    expect(state.riskControls['R-001']).toBeDefined();
    rcResetRow('R-001');
    klick('confirm');
    expect(state.riskControls).toEqual({});
    expect(log().at(-1)).toEqual(['Risiko-Umsetzung R-001', 'Zuordnung zurückgesetzt', '']);
    undo();
    expect(effRiskControls('R-001').regs).toEqual([26, 19, 11, 25, 2]);
  });

  it('read mode refuses every change', () => {
    LESEMODUS.manual = true;
    rcAddDoc('R-001', 'Playbook_DDoS');
    rcAddReg('R-001', 2);
    rnAdd('R-001', 'a');
    rnReset('R-001');
    expect(state.riskControls).toEqual({});
    expect(state.riskNis2).toEqual({});
    expect(state.auditLog).toEqual([]);
  });
});

describe('document chip text', () => {
  it.each([
    ['06_Richtlinie zur Datensicherung', '06', 'Data Backup Policy'],
    ['Vorlage_Kryptokonzept', '', 'Cryptography concept'],
    ['Unbekannt_Vorlage', '', 'Unbekannt Vorlage'],
    ['12_Richtlinie zur Sache', '12', 'Sache'],
    ['Vorlage_Freitext', '', 'Vorlage: Freitext'],
  ])('%s → badge %j, text %j', (key, nummer, titel) => {
    expect(rcDocChipText(key)).toEqual({ nummer, titel });
  });
});
