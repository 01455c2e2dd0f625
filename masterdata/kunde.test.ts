import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LANGPACK } from '../core/texte';
import {
  blankKunde,
  ensureKunde,
  fmtDateDE,
  fmtDateTimeShort,
  isLogoDataUrl,
  kundeAddrLines,
  kundeLandVorgabe,
  KUNDE_FIELDS,
  type Kunde,
} from './kunde';

const setPack = (pack: unknown): void => {
  if (pack === undefined) delete LANGPACK.data['DATA_COUNTRY_PACK'];
  else LANGPACK.data['DATA_COUNTRY_PACK'] = pack;
};

afterEach(() => setPack(undefined));

describe('ensureKunde', () => {
  it.each([
    ['missing', undefined],
    ['null', null],
    ['an array', ['Auenfeld']],
    ['a text', 'Auenfeld Data Services GmbH'],
    ['a number', 42],
  ])('replaces a record that is %s by a blank one', (_name, kunde) => {
    const settings: Record<string, unknown> = { kunde };
    const k = ensureKunde(settings);
    expect(settings['kunde']).toBe(k);
    expect(Object.keys(k).sort()).toEqual([...KUNDE_FIELDS].sort());
    for (const f of KUNDE_FIELDS) expect(k[f]).toBe('');
  });

  it('fills only absent fields and keeps present and unknown ones untouched', () => {
    const stored = {
      organisation: '  Auenfeld Data Services GmbH ',
      land: '',
      plz: '   ',
      logo: 'data:image/png;base64,AAAA',
      notizIntern: { von: 'Jana Albers' },
      legacyNummer: 7,
    };
    const settings: Record<string, unknown> = { kunde: stored };
    setPack({ land: 'BE', sprache: 'en', name_en: 'Belgium', name_de: 'Belgien' });
    const k = ensureKunde(settings);
    expect(k).toBe(stored);
    expect(k.organisation).toBe('  Auenfeld Data Services GmbH ');
    expect(k.land).toBe(''); // present but empty: stays empty, no country default
    expect(k.plz).toBe('   ');
    expect(k['notizIntern']).toEqual({ von: 'Jana Albers' });
    expect(k['legacyNummer']).toBe(7);
    expect(k.ort).toBe('');
    expect(k.isb).toBe('');
  });

  it('gives an absent country the country default of the pack', () => {
    setPack({ land: 'BE', sprache: 'en', name_en: 'Belgium', name_de: 'Belgien' });
    expect(ensureKunde({ kunde: { organisation: 'X' } }).land).toBe('Belgium');
    expect(blankKunde().land).toBe('Belgium');
  });
});

describe('country default', () => {
  it.each([
    ['no pack', undefined, ''],
    ['a pack that is not an object', 'BE', ''],
    ['the neutral EU pack', { land: 'EU', sprache: 'en', name_en: 'European Union' }, ''],
    ['an English pack', { land: 'BE', sprache: 'en', name_en: 'Belgium', name_de: 'Belgien' }, 'Belgium'],
    ['a German pack', { land: 'AT', sprache: 'de', name_en: 'Austria', name_de: 'Österreich' }, 'Österreich'],
    ['an English pack without English name', { land: 'NL', sprache: 'en', name_de: 'Niederlande' }, 'Niederlande'],
    ['a pack with only its code', { land: 'LU' }, 'LU'],
  ])('%s', (_name, pack, expected) => {
    setPack(pack);
    expect(kundeLandVorgabe()).toBe(expected);
  });
});

describe('kundeAddrLines', () => {
  const k = (fields: Partial<Record<string, unknown>>): Kunde => ({ ...blankKunde(), ...fields }) as Kunde;
  it.each([
    [
      'full address',
      { strasse: 'Am Mittelfeld 14', plz: '30519', ort: 'Hannover', land: 'Germany' },
      ['Am Mittelfeld 14', '30519 Hannover', 'Germany'],
    ],
    ['street of blanks only counts as filled', { strasse: '   ', ort: 'Hannover' }, ['   ', 'Hannover']],
    ['postcode without town', { plz: '30519' }, ['30519']],
    ['town without postcode', { ort: 'Hannover' }, ['Hannover']],
    ['postcode and town of blanks are joined untrimmed', { plz: ' ', ort: ' ' }, ['   ']],
    ['nothing filled', {}, []],
    ['values that are not texts are left out', { strasse: 12, plz: null, ort: 'Hannover', land: ['DE'] }, ['Hannover']],
  ])('%s', (_name, fields, lines) => {
    expect(kundeAddrLines(k(fields))).toEqual(lines);
  });
});

describe('date formatters', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 6, 30, 8, 5, 0));
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    [new Date(2026, 0, 5), '05.01.2026'],
    [new Date(2026, 11, 31, 23, 59), '31.12.2026'],
    [new Date(999, 1, 3), '03.02.0999'],
    [new Date(2026, 1, 29), '01.03.2026'], // the calendar rolls over, as Date does
    [new Date('not a date'), ''],
  ])('fmtDateDE(%s) = %s', (d, expected) => {
    expect(fmtDateDE(d)).toBe(expected);
  });

  it('fmtDateDE without an argument is today', () => {
    expect(fmtDateDE()).toBe('30.07.2026');
  });

  it.each([
    ['a local time stamp', new Date(2026, 2, 4, 7, 9).toISOString(), '2026-03-04 07:09'],
    ['midnight', new Date(2026, 9, 1, 0, 0).toISOString(), '2026-10-01 00:00'],
    ['a text that is no date', 'gestern Abend', 'gestern Abend'],
    ['a hostile text', '<b>31.02.</b>', '<b>31.02.</b>'],
    ['an empty text', '', '2026-07-30 08:05'],
    ['no argument', undefined, '2026-07-30 08:05'],
    ['null', null, '2026-07-30 08:05'],
  ])('fmtDateTimeShort: %s', (_name, iso, expected) => {
    expect(fmtDateTimeShort(iso)).toBe(expected);
  });
});

describe('logo data URLs', () => {
  it.each([
    ['data:image/png;base64,iVBORw0KGgo=', true],
    ['data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=', true],
    ['data:image/jpeg;name=logo.jpg;base64,/9j/4AAQ', true],
    ['data:text/html;base64,PHNjcmlwdD4=', false],
    ['javascript:alert(1)', false],
    ['https://example.invalid/logo.png', false],
    ['data:image/png;base64,AAAA" onerror="alert(1)', false],
    ['data:image/png,<svg onload=alert(1)>', false],
    ['', false],
  ])('%s → %s', (value, ok) => {
    expect(isLogoDataUrl(value)).toBe(ok);
  });
});
