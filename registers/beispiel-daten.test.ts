import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createInitialState, replaceState, state } from '../core/state';
import { datumVerschieben, verschiebungTage } from './beispiel-daten';
import { BEISPIEL_BEZUGSTAG, registerByNr } from './katalog';
import { getRegRows } from './zeilen';
import { collectRegisterFristen } from './fristen-sammeln';

beforeEach(() => replaceState(createInitialState()));
afterEach(() => vi.useRealTimers());

const lokal = (iso: string): Date => {
  const [y, m, d] = iso.split('-').map(Number);
  return new Date(y as number, (m as number) - 1, d);
};

describe('datumVerschieben', () => {
  it.each([
    ['2026-12-15', 7, '2026-12-22'],
    ['2026-12-29', 7, '2027-01-05'],
    ['2028-02-26', 7, '2028-03-04'],
    ['2026-03-01', -7, '2026-02-22'],
    ['2026-03-05 02:10 (24 h after detection)', 14, '2026-03-19 02:10 (24 h after detection)'],
    ['Early warning 2026-03-04; final report 2026-04-02', 7, 'Early warning 2026-03-11; final report 2026-04-09'],
    // identifiers and non-dates stay as they are
    ['INC-2026-001', 7, 'INC-2026-001'],
    ['CHG-2026-0412', 7, 'CHG-2026-0412'],
    ['KEY-2026-12-01', 7, 'KEY-2026-12-01'],
    ['2026-02-30', 7, '2026-02-30'],
    ['monthly', 7, 'monthly'],
    ['', 7, ''],
  ])('%j moved by %i days → %j', (text, tage, erwartet) => {
    expect(datumVerschieben(text, tage)).toBe(erwartet);
  });
});

describe('verschiebungTage', () => {
  it.each([
    ['2026-12-15', 0],
    ['2026-12-16', 7],
    ['2026-12-22', 7],
    ['2026-12-23', 14],
    ['2027-12-14', 364],
    ['2027-12-15', 371],
    ['2026-12-01', -14],
    ['2026-11-30', -14],
  ])('today %s → %i days (whole weeks, rounded up)', (heute, tage) => {
    expect(verschiebungTage(lokal(heute), '2026-12-15')).toBe(tage);
  });
});

describe('seeding on a given day', () => {
  const ersterStart = (heute: string) => {
    vi.useFakeTimers();
    vi.setSystemTime(lokal(heute));
    return collectRegisterFristen(false, lokal(heute));
  };

  it.each(['2026-12-15', '2027-09-02', '2031-05-20'])(
    'a first start on %s shows a handful overdue and most deadlines within the coming year',
    (heute) => {
      const items = ersterStart(heute);
      const overdue = items.filter((it) => it.st.key === 'overdue').length;
      const inEinemJahr = items.filter((it) => it.st.days >= 0 && it.st.days <= 366).length;
      expect(items.length).toBeGreaterThan(200);
      expect(overdue).toBeGreaterThanOrEqual(1);
      expect(overdue).toBeLessThanOrEqual(12);
      expect(inEinemJahr / items.length).toBeGreaterThan(0.9);
    },
  );

  it('moves every date of a seeded register by the same whole weeks and keeps the shipped rows', () => {
    vi.useFakeTimers();
    vi.setSystemTime(lokal('2031-05-20'));
    const r11 = registerByNr(11);
    const rows = getRegRows(r11);
    const tage = verschiebungTage(lokal('2031-05-20'), BEISPIEL_BEZUGSTAG);
    expect(tage % 7).toBe(0);
    expect(rows).toEqual(r11?.beispiele.map((z) => z.map((c) => datumVerschieben(c, tage))));
    expect(r11?.beispiele[0]).not.toEqual(rows[0]);
  });

  it('never shifts stored rows', () => {
    vi.useFakeTimers();
    vi.setSystemTime(lokal('2031-05-20'));
    const eigene = [['VUL-1', 'Legacy VPN gateway', 'scan', 'high', 'x', '2019-12-01', 'Patch', 'A', '2020-01-15']];
    state.register['reg_11'] = eigene.map((r) => [...r]);
    expect(getRegRows(registerByNr(11))).toEqual(eigene);
    state.register['reg_11'] = [];
    expect(getRegRows(registerByNr(11))).toEqual([]);
  });
});
