import { beforeEach, describe, expect, it } from 'vitest';
import {
  audit,
  auditAktionLabel,
  auditBereichLabel,
  auditClip,
  auditCoalesced,
  auditDelta,
  auditDetailLabel,
  auditUser,
  auditUserLabel,
  AUDIT_MAX,
} from './audit';
import { auditCsv, auditDistinct, auditView } from './audit-view';
import { createInitialState, replaceState, state } from './state';

beforeEach(() => replaceState(createInitialState()));

describe('audit entries', () => {
  const clips: [number, number, boolean][] = [
    [399, 399, false],
    [400, 400, false],
    [401, 398, true],
    [5000, 398, true],
  ];
  it.each(clips)('a detail of %i characters is stored with %i', (len, stored, ellipsis) => {
    const out = auditClip('x'.repeat(len));
    expect(out).toHaveLength(stored);
    expect(out.endsWith('…')).toBe(ellipsis);
  });

  it('the 2001st entry removes the oldest', () => {
    for (let i = 0; i <= AUDIT_MAX; i += 1) audit('System', 'x', String(i));
    expect(state.auditLog).toHaveLength(AUDIT_MAX);
    expect(state.auditLog[0]?.detail).toBe('1');
    expect(state.auditLog[AUDIT_MAX - 1]?.detail).toBe(String(AUDIT_MAX));
  });

  it('writes ISO UTC stamps and text for missing values', () => {
    audit(undefined, null, undefined, new Date('2026-09-01T08:15:30.123Z'));
    expect(state.auditLog[0]).toEqual({
      ts: '2026-09-01T08:15:30.123Z',
      user: 'local',
      area: '',
      action: '',
      detail: '',
    });
  });

  it('resolves the user through its fallback chain', () => {
    expect(auditUser()).toBe('local');
    state.settings.kunde = { isb: '  Jana Albers ' };
    expect(auditUser()).toBe('Jana Albers');
    state.settings.kunde = { isb: 'Jana', ansprechpartner: 'Kai' };
    expect(auditUser()).toBe('Kai');
    state.settings['currentUser'] = '   ';
    expect(auditUser()).toBe('Kai');
    state.settings['currentUser'] = ' Miriam ';
    expect(auditUser()).toBe('Miriam');
  });
});

describe('auditDelta', () => {
  const cases: [string | null, unknown, unknown, string][] = [
    ['', 'Offen', 'Erfüllt', '„Offen“ → „Erfüllt“'],
    ['Status', undefined, 'x', 'Status: „“ → „x“'],
    [null, '  a \n\t b  ', 'c', '„a b“ → „c“'],
    ['', 'y'.repeat(61), 'z'.repeat(60), `„${'y'.repeat(57)}…“ → „${'z'.repeat(60)}“`],
  ];
  it.each(cases)('label %s', (label, a, b, out) => expect(auditDelta(label, a, b)).toBe(out));
});

describe('coalescing', () => {
  const t0 = new Date('2026-05-01T10:00:00.000Z');
  const at = (ms: number) => new Date(t0.getTime() + ms);
  it('writes one entry within 60 s and a new one after', () => {
    auditCoalesced('Stammdaten', 'Feld geändert', 'organisation updated', t0);
    auditCoalesced('Stammdaten', 'Feld geändert', 'organisation updated', at(59_000));
    expect(state.auditLog).toHaveLength(1);
    auditCoalesced('Stammdaten', 'Feld geändert', 'organisation updated', at(61_000));
    expect(state.auditLog).toHaveLength(2);
  });
  it('an entry in between starts a new one', () => {
    auditCoalesced('Stammdaten', 'Feld geändert', 'a', t0);
    audit('System', 'x', 'other', at(1000));
    auditCoalesced('Stammdaten', 'Feld geändert', 'a', at(2000));
    expect(state.auditLog).toHaveLength(3);
  });
  it('an entry with a future time stamp never suppresses a new one', () => {
    audit('Stammdaten', 'Feld geändert', 'a', at(10_000));
    auditCoalesced('Stammdaten', 'Feld geändert', 'a', t0);
    expect(state.auditLog).toHaveLength(2);
  });
});

describe('labels, filter, sort and CSV of the change log', () => {
  const log = [
    {
      ts: '2026-01-02T10:00:00.000Z',
      user: 'Kai',
      area: 'Stammdaten',
      action: 'Feld geändert',
      detail: 'organisation updated',
    },
    {
      ts: '2026-01-01T10:00:00.000Z',
      user: 'Änne',
      area: 'Anforderung IR2024-2690-1.1.1',
      action: 'Status geändert',
      detail: '„Offen“ → „Erfüllt“',
    },
    { ts: 'garbage', user: 'Zoe', area: 'Register R9', action: 'Zelle geändert', detail: 'say "hi"' },
  ];
  it('translates areas, prefixes and actions; unknown ones stay as stored', () => {
    expect(auditBereichLabel('Stammdaten')).toBe('Master data');
    expect(auditBereichLabel('Anforderung IR2024-2690-1.1.1')).toBe('Requirement IR2024-2690-1.1.1');
    expect(auditBereichLabel('Risiko NIS-2 R-3')).toBe('Risk NIS2 R-3');
    expect(auditBereichLabel('Register R9')).toBe('Register R9');
    expect(auditAktionLabel('Status geändert')).toBe('Status changed');
    expect(auditAktionLabel('Zelle geändert')).toBe('Cell changed');
    expect(auditBereichLabel('Risiko-Cockpit R-7')).toBe('Risk cockpit R-7');
    expect(auditAktionLabel('Unbekannt')).toBe('Unbekannt');
  });
  it.each([
    ['Kommentar aktualisiert', 'Comment updated'],
    ['Nachweis/Evidenz aktualisiert', 'Evidence updated'],
    ['Zeile 12 · Owner: „a“ → „b“', 'Row 12 · Owner: „a“ → „b“'],
    ['Zeile 12 without separator', 'Zeile 12 without separator'],
    ['organisation updated', 'organisation updated'],
  ])('shows the stored detail %j as %j', (stored, shown) => {
    expect(auditDetailLabel(stored)).toBe(shown);
  });
  it.each([
    ['Status geändert', '„Offen“ → „Nicht erfüllt“', '„Open“ → „Not fulfilled“'],
    ['Register-Status geändert', 'R2 · status: Erfüllt', 'R2 · status: Fulfilled'],
    ['Status geändert', '„Unbekannt“ → „Erfüllt“', '„Unbekannt“ → „Fulfilled“'],
  ])('a %s entry shows its status tokens by their labels', (action, stored, shown) => {
    expect(auditDetailLabel(stored, action)).toBe(shown);
  });
  it('shows the old default user in English and any other name as written', () => {
    expect(auditUserLabel('lokal')).toBe('local');
    expect(auditUserLabel('Lokal GmbH')).toBe('Lokal GmbH');
  });
  it('searches stored tokens, not labels', () => {
    expect(auditView(log, { area: 'alle', user: 'alle', search: 'Master data', sort: 'ts', dir: 'desc' })).toHaveLength(
      0,
    );
    expect(auditView(log, { area: 'alle', user: 'alle', search: 'stammdaten', sort: 'ts', dir: 'desc' })).toHaveLength(
      1,
    );
    expect(auditView(log, { area: 'alle', user: 'alle', search: '2026-01-01', sort: 'ts', dir: 'desc' })).toHaveLength(
      1,
    );
  });
  it('sorts by time with unparsable stamps as 0, and by area with German collation', () => {
    expect(
      auditView(log, { area: 'alle', user: 'alle', search: '', sort: 'ts', dir: 'desc' }).map((e) => e.user),
    ).toEqual(['Kai', 'Änne', 'Zoe']);
    expect(
      auditView(log, { area: 'alle', user: 'alle', search: '', sort: 'user', dir: 'asc' }).map((e) => e.user),
    ).toEqual(['Änne', 'Kai', 'Zoe']);
    expect(
      auditView(log, { area: 'alle', user: 'alle', search: '', sort: 'area', dir: 'asc' }).map((e) => e.area),
    ).toEqual(['Anforderung IR2024-2690-1.1.1', 'Register R9', 'Stammdaten']);
    expect(auditDistinct('user', log)).toEqual(['Änne', 'Kai', 'Zoe']);
  });
  it('writes RFC 4180 CSV with BOM, CR LF and no final line end', () => {
    const csv = auditCsv(log.slice(2));
    expect(csv.startsWith('\uFEFF"Zeitstempel (ISO)","Zeit","Nutzer","Bereich","Aktion","Detail"\r\n')).toBe(true);
    expect(csv.endsWith('"say ""hi"""')).toBe(true);
    expect(csv.split('\r\n')).toHaveLength(2);
  });
  it('neutralises cells a spreadsheet would run as a formula', () => {
    const e = {
      ts: '2026-01-01T00:00:00.000Z',
      user: '@admin',
      area: 'System',
      action: 'x',
      detail: '=cmd|"/C calc"!A0',
    };
    const line = auditCsv([e]).split('\r\n')[1] ?? '';
    expect(line.endsWith(`"'@admin","System","x","'=cmd|""/C calc""!A0"`)).toBe(true);
  });
});
