import { beforeEach, describe, expect, it } from 'vitest';
import {
  STORAGE_KEY,
  _exportPayload,
  createInitialState,
  loadState,
  mondayOfWeek,
  registerMigration,
  replaceState,
  state,
} from './state';
import { AUDIT_MAX } from './audit-cap';

let migrationRuns = 0;
registerMigration(10, () => {
  migrationRuns += 1;
  state.settings['datasetVersion'] = 3;
});

function loadText(doc: unknown): ReturnType<typeof loadState> {
  localStorage.setItem(STORAGE_KEY, typeof doc === 'string' ? doc : JSON.stringify(doc));
  return loadState();
}

beforeEach(() => {
  localStorage.clear();
  replaceState(createInitialState());
  migrationRuns = 0;
});

describe('loadState', () => {
  it('loads a document holding only settings with every other member at its default', () => {
    expect(loadText({ settings: { search: 'x' } })).toBe('loaded');
    expect(state.settings.search).toBe('x');
    expect(state.settings.group).toBe('vds');
    expect(state.settings['planStart']).toBe(mondayOfWeek());
    expect(state.settings['datasetVersion']).toBe(3);
    expect(state.assessments).toEqual({});
    expect(state.auditLog).toEqual([]);
  });

  const wrongTypes: [string, unknown, unknown][] = [
    ['docMeta', [], {}],
    ['bia', 'text', {}],
    ['riskControls', null, {}],
    ['customDocs', {}, []],
    ['auditLog', 'x', []],
    ['lieferanten', 5, []],
  ];
  it.each(wrongTypes)('repairs %s of the wrong type', (member, value, repaired) => {
    loadText({ [member]: value });
    expect((state as unknown as Record<string, unknown>)[member]).toEqual(repaired);
  });

  it('repairs settings members of the wrong type', () => {
    loadText({
      settings: { onboarding: [], regcolorder: 'x', planStart: '2026-1-5', encOffered: 'yes', regext: null },
    });
    expect(state.settings.onboarding).toEqual({});
    expect(state.settings['regcolorder']).toEqual({});
    expect(state.settings.regext).toEqual({});
    expect(state.settings['planStart']).toBe(mondayOfWeek());
    expect(state.settings.encOffered).toBe(false);
  });

  it('keeps a valid plan start and unknown settings', () => {
    loadText({ settings: { planStart: '2026-03-02', futureThing: { a: 1 } } });
    expect(state.settings['planStart']).toBe('2026-03-02');
    expect(state.settings['futureThing']).toEqual({ a: 1 });
  });

  it('migrates old supplier records once and never overwrites', () => {
    const doc = {
      lieferanten: [{ name: '  ACME GmbH ', kategorie: 'kritisch', assessments: [{ q: 1 }] }, { name: '   ' }, 'junk'],
    };
    loadText(doc);
    expect(state.lieferantenAssessments).toEqual({ 'acme gmbh': { kategorie: 'kritisch', assessments: [{ q: 1 }] } });
    (state.lieferantenAssessments['acme gmbh'] as Record<string, unknown>)['kategorie'] = 'changed';
    loadText(doc);
    expect((state.lieferantenAssessments['acme gmbh'] as Record<string, unknown>)['kategorie']).toBe('changed');
    expect(state.lieferanten).toHaveLength(3);
  });

  it('merges: a member absent from the text keeps its value; loading twice is stable', () => {
    loadText({ bia: { p: 1 }, assessments: { a: { status: 'Erfüllt' } } });
    loadText({ assessments: { b: { status: 'Offen' } } });
    expect(state.bia).toEqual({ p: 1 });
    expect(state.assessments).toEqual({ b: { status: 'Offen' } });
    const once = JSON.stringify(state);
    loadText({ assessments: { b: { status: 'Offen' } } });
    expect(JSON.stringify(state)).toBe(once);
  });

  it('cuts the audit log to its newest entries', () => {
    const log = Array.from({ length: AUDIT_MAX + 5 }, (_, i) => ({
      ts: String(i),
      user: '',
      area: 'System',
      action: 'x',
      detail: '',
    }));
    loadText({ auditLog: log });
    expect(state.auditLog).toHaveLength(AUDIT_MAX);
    expect(state.auditLog[0]?.ts).toBe('5');
  });

  it('ignores a text that does not parse and leaves the state as it was', () => {
    state.assessments['x'] = { status: 'Erfüllt' };
    expect(loadText('{"assessments": {')).toBe('unreadable');
    expect(loadText('[1,2]')).toBe('unreadable');
    expect(state.assessments).toEqual({ x: { status: 'Erfüllt' } });
  });

  it('leaves an encrypted envelope alone and runs no migration', () => {
    const env = { enc: 'zeph-aes-gcm-1', kdf: 'PBKDF2-SHA256', iter: 210000, salt: 'c2FsdA==', iv: 'aXY=', ct: 'Y3Q=' };
    expect(loadText(env)).toBe('encrypted');
    expect(migrationRuns).toBe(0);
    expect(state.settings['datasetVersion']).toBeUndefined();
  });
});

describe('export payload', () => {
  it('has the header, the twelve data members and regMeta once set', () => {
    const p = _exportPayload(new Date('2026-09-01T08:15:30.123Z'));
    expect(p['_meta']).toEqual({
      app: 'QUORVEX-RIV2-Ozeduza',
      appVersion: '2.49.18',
      schema: 2,
      exported: '2026-09-01T08:15:30.123Z',
    });
    const keys = Object.keys(JSON.parse(JSON.stringify(p)) as object);
    expect(keys).toEqual([
      '_meta',
      'assessments',
      'register',
      'docs',
      'docMeta',
      'customDocs',
      'bia',
      'riskControls',
      'riskNis2',
      'lieferanten',
      'lieferantenAssessments',
      'auditLog',
      'settings',
    ]);
    state.regMeta = { '3': { status: 'Erfüllt' } };
    expect(Object.keys(JSON.parse(JSON.stringify(_exportPayload())) as object)).toContain('regMeta');
  });
});

describe('a hostile document', () => {
  it('with members named "__proto__" changes no prototype and keeps them as plain data', () => {
    const hostile =
      '{"settings":{"__proto__":{"polluted":"settings"},"search":"x"},' +
      '"lieferanten":[{"name":"__proto__","kategorie":"A"},{"name":" Constructor ","kategorie":"B"}],' +
      '"register":{"__proto__":{"polluted":"register"},"reg_1":[["a"]]},' +
      '"lieferantenAssessments":{"__proto__":{"polluted":"assess"}}}';
    expect(loadText(hostile)).toBe('loaded');
    expect(({} as Record<string, unknown>)['polluted']).toBeUndefined();
    expect(Object.getPrototypeOf(state.settings)).toBe(Object.prototype);
    expect(Object.getPrototypeOf(state.register)).toBe(Object.prototype);
    expect(Object.getPrototypeOf(state.lieferantenAssessments)).toBe(Object.prototype);
    expect((state.settings as Record<string, unknown>)['polluted']).toBeUndefined();
    expect(Object.prototype.hasOwnProperty.call(state.settings, '__proto__')).toBe(true);
    expect(state.settings.search).toBe('x');
    expect(state.lieferantenAssessments['constructor']).toEqual({ kategorie: 'B', assessments: [] });
    // The data survives a save and a reload unchanged, still without touching a prototype.
    const saved = JSON.stringify(state);
    replaceState(createInitialState());
    expect(loadText(saved)).toBe('loaded');
    expect(JSON.stringify(state.settings)).toContain('"__proto__":{"polluted":"settings"}');
    expect(Object.getPrototypeOf(state.settings)).toBe(Object.prototype);
    expect(({} as Record<string, unknown>)['polluted']).toBeUndefined();
  });
});
