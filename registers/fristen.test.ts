import { beforeEach, describe, expect, it } from 'vitest';
import ICAL from 'ical.js';
import { createInitialState, replaceState, state } from '../core/state';
import {
  fmtFristDate,
  fristStatus,
  inEinemJahr,
  isoDatum,
  parseFristDate,
  pickerWert,
  reinesDatum,
} from './fristen-datum';
import { _icsEsc, _icsFold, fristIcs, fristIcsFileName } from './fristen-ics';
import { collectFristen, registerFristProvider, type FristItem } from './fristen-sammeln';
import { registerByNr } from './katalog';
import { sortFristItems } from './fristen-view';

const d = (y: number, m: number, day: number): Date => new Date(y, m - 1, day);
const iso = (x: Date | null): string | null => (x ? isoDatum(x) : null);

describe('parseFristDate', () => {
  it.each([
    ['2027-03-05', '2027-03-05'],
    ['2027-3-5', '2027-03-05'],
    ['1.2.26', '2026-02-01'],
    ['1.2.70', '1970-02-01'],
    ['01.02.69', '2069-02-01'],
    ['31.12.2027 (after the audit)', '2027-12-31'],
    ['  15.06.2026  ', '2026-06-15'],
    ['2026-06-15 quarterly', '2026-06-15'],
    ['29.02.2028', '2028-02-29'],
    ['29.02.2027', null],
    ['31.04.2026', null],
    ['2027-13-01', null],
    ['2027-01', null],
    ['annually', null],
    ['[Date]', null],
    ['within 24 h', null],
    ['review by 31.12.2027', null],
    ['1.2.2026x', null],
    ['12.2026', null],
    ['', null],
    [null, null],
    [undefined, null],
  ])('%j → %j', (text, expected) => {
    expect(iso(parseFristDate(text))).toBe(expected);
  });
});

describe('date cells', () => {
  it.each([
    ['', true, ''],
    ['2027-03-05', true, '2027-03-05'],
    ['5.3.27', true, '2027-03-05'],
    ['31.02.2026', true, ''],
    ['monthly', false, ''],
    ['31.12.2027 (remark)', false, ''],
  ])('%j: pure %j, picker %j', (text, rein, pick) => {
    expect(reinesDatum(text)).toEqual({ rein, iso: pick });
  });

  it.each([
    ['2027-03-05', '2027-03-05'],
    ['', ''],
    ['garbage', 'garbage'],
    ['5.3.2027', '2027-03-05'],
    [' 2027-3-5 ', '2027-03-05'],
    ['05.03.27', '2027-03-05'],
    ['31.02.2026', '31.02.2026'],
    ['monthly', 'monthly'],
  ])('picker or typed value %j is stored as %j', (v, stored) => {
    expect(pickerWert(v)).toBe(stored);
  });

  it('moves a date one year ahead keeping day and month', () => {
    expect(isoDatum(inEinemJahr(d(2026, 6, 1)))).toBe('2027-06-01');
    expect(fmtFristDate(d(2026, 1, 9))).toBe('09.01.2026');
  });
});

describe('fristStatus', () => {
  const today = d(2026, 6, 1);
  it.each([
    [d(2026, 5, 31), 'overdue', -1, 'overdue'],
    [d(2026, 6, 1), 'soon', 0, 'due today'],
    [d(2026, 6, 2), 'soon', 1, 'in 1 day'],
    [d(2026, 7, 1), 'soon', 30, 'in 30 days'],
    [d(2026, 7, 2), 'later', 31, 'later'],
  ])('%s → %s', (date, key, days, label) => {
    expect(fristStatus(date, today)).toEqual({ key, days, label });
  });

  it('counts whole days across a daylight-saving change', () => {
    expect(fristStatus(d(2026, 3, 30), d(2026, 3, 28)).days).toBe(2);
  });
});

describe('iCalendar text', () => {
  it.each([
    ['a;b,c', 'a\\;b\\,c'],
    ['back\\slash', 'back\\\\slash'],
    ['l1\r\nl2\rl3\nl4', 'l1\\nl2\\nl3\\nl4'],
  ])('_icsEsc(%j) → %j', (s, e) => {
    expect(_icsEsc(s)).toBe(e);
  });

  const octets = (s: string): number => new TextEncoder().encode(s).length;

  it.each([
    ['ASCII of exactly 75 octets stays whole', 'S'.repeat(75)],
    ['ASCII of 76 octets', 'S'.repeat(76)],
    ['umlauts crossing the 75-octet limit', 'SUMMARY:' + 'ä'.repeat(40) + 'ö'.repeat(50)],
    ['a four-byte character at the limit', 'X'.repeat(73) + '😀' + 'Y'.repeat(100)],
  ])('folds %s without splitting a character', (_name, line) => {
    const folded = _icsFold(line);
    const parts = folded.split('\r\n');
    expect(octets(parts[0] ?? '')).toBeLessThanOrEqual(75);
    for (const p of parts.slice(1)) {
      expect(p.startsWith(' ')).toBe(true);
      expect(octets(p)).toBeLessThanOrEqual(75);
    }
    expect(parts.map((p, i) => (i === 0 ? p : p.slice(1))).join('')).toBe(line);
    if (octets(line) > 75) expect(octets(parts[0] ?? '')).toBeGreaterThanOrEqual(72);
  });

  it('fills the first piece up to exactly 75 octets when the characters allow it', () => {
    const line = 'a' + 'ä'.repeat(60); // 1 + 2·37 = 75 octets in the first piece
    const [first] = _icsFold(line).split('\r\n');
    expect(octets(first ?? '')).toBe(75);
  });
});

const item = (over: Partial<FristItem>): FristItem => ({
  regNr: 11,
  regName: 'Vulnerability register',
  rowIdx: 0,
  col: 8,
  eintrag: 'VUL-1',
  bezeichnung: 'Portal',
  fristArt: 'Deadline',
  date: d(2026, 7, 1),
  raw: '2026-07-01',
  st: fristStatus(d(2026, 7, 1), d(2026, 6, 1)),
  ...over,
});

describe('calendar files read by an independent parser', () => {
  const items = [
    item({}),
    item({
      rowIdx: 1,
      bezeichnung: 'a;b,c \\ "quoted" — Prüfung der Größe über viele, viele Zeichen hinweg ✓',
      date: d(2026, 12, 31),
    }),
    item({
      regNr: 'BIA',
      regName: 'BIA (Business Impact Analyse)',
      rowIdx: -1,
      col: -1,
      bezeichnung: '',
      eintrag: 'P-01 Billing',
      fristArt: '',
    }),
  ];

  it('has one event per item with the right dates, summaries and a 7-day alarm', () => {
    const text = fristIcs(items, new Date(Date.UTC(2026, 5, 1, 8, 30, 0)));
    expect(text.endsWith('\r\n')).toBe(true);
    expect(text.split('\r\n').every((l) => new TextEncoder().encode(l).length <= 75)).toBe(true);
    const cal = new ICAL.Component(ICAL.parse(text));
    const events = cal.getAllSubcomponents('vevent');
    expect(events).toHaveLength(items.length);
    events.forEach((ev, i) => {
      const it = items[i] as FristItem;
      const e = new ICAL.Event(ev);
      expect(e.startDate.toString()).toBe(isoDatum(it.date));
      expect(e.startDate.isDate).toBe(true);
      const next = new Date(it.date.getFullYear(), it.date.getMonth(), it.date.getDate() + 1);
      expect(e.endDate.toString()).toBe(isoDatum(next));
      const bez = it.bezeichnung || it.eintrag;
      const art = it.fristArt ? ` (${it.fristArt})` : '';
      expect(e.summary).toBe(`NIS 2 deadline: ${bez}${art}`);
      expect(String(ev.getFirstPropertyValue('description'))).toContain(`Title: ${bez}`);
      expect(String(ev.getFirstPropertyValue('description')).split('\n')).toHaveLength(6);
      expect(ev.getFirstPropertyValue('dtstamp')?.toString()).toBe('2026-06-01T08:30:00Z');
      const alarm = ev.getFirstSubcomponent('valarm');
      expect(alarm?.getFirstPropertyValue('action')).toBe('DISPLAY');
      expect(alarm?.getFirstPropertyValue('trigger')?.toString()).toBe('-P7D');
      expect(alarm?.getFirstPropertyValue('description')).toBe('Reminder: ' + e.summary);
      expect(String(e.uid)).toMatch(/^[A-Za-z0-9@._-]+@quorvex-nis2$/);
    });
    expect(new Set(events.map((e) => new ICAL.Event(e).uid)).size).toBe(items.length);
  });

  it('gives every event a UID from its source that stays the same in a later export', () => {
    const doc = item({ regNr: 'DOC', rowIdx: -1, col: -1, key: 'Leitlinie Informationssicherheit.md' });
    const alle = [...items, doc, item({ rowIdx: 0, col: 15 }), item({ regNr: 4, rowIdx: 0, col: 14 })];
    const uids = (text: string): string[] =>
      new ICAL.Component(ICAL.parse(text)).getAllSubcomponents('vevent').map((ev) => String(new ICAL.Event(ev).uid));
    const sequenzen = (text: string): number[] =>
      new ICAL.Component(ICAL.parse(text)).getAllSubcomponents('vevent').map((ev) => new ICAL.Event(ev).sequence);
    const frueh = fristIcs(alle, new Date(Date.UTC(2026, 5, 1, 8, 30, 0)));
    const erste = uids(frueh);
    // A day later, with a changed date and text: the same identities, each a newer revision.
    const spaeter = alle.map((it) => ({ ...it, date: d(2027, 1, 15), bezeichnung: 'renamed' }));
    const spaet = fristIcs(spaeter, new Date(Date.UTC(2026, 5, 2, 9, 0, 0)));
    expect(uids(spaet)).toEqual(erste);
    sequenzen(spaet).forEach((n, i) => expect(n).toBeGreaterThan(sequenzen(frueh)[i] ?? Infinity));
    expect(new Set(erste).size).toBe(alle.length);
    expect(erste[0]).toBe(`frist-${String(items[0]?.regNr)}-${items[0]?.rowIdx}-${items[0]?.col}@quorvex-nis2`);
    expect(erste[3]).toBe('frist-DOC-kLeitlinie_w_Informationssicherheit.md@quorvex-nis2');
    // A single download of one deadline carries the UID it has in the file of all deadlines.
    expect(uids(fristIcs(alle[3] as FristItem))).toEqual([erste[3]]);
    erste.forEach((u) => expect(u).toMatch(/^[A-Za-z0-9@._-]+$/));
  });

  it('names single-deadline files after the designation', () => {
    expect(fristIcsFileName(items[0] as FristItem)).toBe('Deadline_20260701_portal.ics');
    expect(fristIcsFileName(item({ bezeichnung: '', eintrag: '' }))).toBe('Deadline_20260701_termin.ics');
    expect(fristIcsFileName(items[1] as FristItem)).toMatch(/^Deadline_20261231_[a-z0-9_]{1,32}\.ics$/);
  });
});

describe('collection and sorting', () => {
  beforeEach(() => {
    replaceState(createInitialState());
  });

  it('collects only the deadline columns of the chosen set, and only cells that begin with a date', () => {
    const r3 = registerByNr(3);
    const row = Array.from({ length: r3?.spalten.length ?? 0 }, () => '');
    row[0] = 'AST-1';
    row[1] = 'Portal';
    row[11] = '2026-01-01'; // commissioning: never a deadline
    row[14] = '2027-05-26 (planned)';
    row[15] = 'annually';
    state.register['reg_3'] = [row];
    for (const nr of Array.from({ length: 32 }, (_, i) => i + 1).filter((n) => n !== 3))
      state.register['reg_' + nr] = [];
    const std = collectFristen(d(2026, 6, 1));
    expect(std.map((i) => [i.regNr, i.rowIdx, i.col, i.raw])).toEqual([[3, 0, 14, '2027-05-26 (planned)']]);
    expect(std[0]?.eintrag).toBe('AST-1');
    expect(std[0]?.bezeichnung).toBe('Portal');
    state.settings['fristShowAll'] = true;
    expect(collectFristen(d(2026, 6, 1)).map((i) => i.col)).toEqual([14]);
    state.register['reg_17'] = [['TR-1', '2026-03-01']];
    expect(collectFristen(d(2026, 6, 1)).map((i) => `${i.regNr}:${i.col}`)).toEqual(['17:1', '3:14']);
    state.settings['fristShowAll'] = false;
    expect(collectFristen(d(2026, 6, 1)).map((i) => `${i.regNr}:${i.col}`)).toEqual(['3:14']);
  });

  it('adds provider items and keeps collection order on equal dates', () => {
    for (let nr = 1; nr <= 32; nr++) state.register['reg_' + nr] = [];
    state.register['reg_11'] = [['VUL-1', 'Lib', '', '', '', '', '', '', '2026-08-01']];
    registerFristProvider(() => [
      {
        regNr: 'DOC',
        regName: 'Document register',
        key: 'a.md',
        eintrag: 'Document: A',
        bezeichnung: 'A',
        fristArt: 'Next review (document)',
        date: d(2026, 8, 1),
        raw: '01.08.2026',
      },
    ]);
    const items = collectFristen(d(2026, 6, 1));
    expect(items.map((i) => String(i.regNr))).toEqual(['11', 'DOC']);
    expect(items[1]?.st.key).toBe('later');
  });

  it.each([
    ['reg', 'asc', ['BIA', '3', '11']],
    ['reg', 'desc', ['11', '3', 'BIA']],
    ['datum', 'desc', ['11', 'BIA', '3']],
    ['status', 'asc', ['3', 'BIA', '11']],
    ['eintrag', 'asc', ['3', 'BIA', '11']],
  ] as const)('sorts by %s %s', (col, dir, order) => {
    const today = d(2026, 6, 1);
    const mk = (regNr: number | string, date: Date, eintrag: string): FristItem =>
      item({ regNr, date, eintrag, st: fristStatus(date, today) });
    const items = [mk(3, d(2026, 5, 1), 'Ärger'), mk(11, d(2026, 9, 1), 'zeta'), mk('BIA', d(2026, 6, 10), 'beta')];
    expect(sortFristItems(items, { col, dir }).map((i) => String(i.regNr))).toEqual(order);
  });
});
