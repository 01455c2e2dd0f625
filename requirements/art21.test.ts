import { describe, expect, it } from 'vitest';
import { DATA_ANFORDERUNGEN, itactIndex, type Anforderung } from './katalog';
import { irKapitelBuchstaben, nis2LettersOfReq, reqArt21Letters } from './art21';

describe('Article 21(2) letters', () => {
  it('reads each chapter letter from the regulation text of this edition', () => {
    expect(Object.fromEntries(irKapitelBuchstaben(DATA_ANFORDERUNGEN))).toEqual({
      '1': 'a',
      '2': 'a',
      '3': 'b',
      '4': 'c',
      '5': 'd',
      '6': 'e',
      '7': 'f',
      '8': 'g',
      '9': 'h',
      '10': 'i',
      '11': 'i',
      '12': 'i',
      '13': 'c',
    });
  });

  it('gives every requirement of this edition exactly one letter, never j', () => {
    for (const r of DATA_ANFORDERUNGEN) {
      const l = reqArt21Letters(r, DATA_ANFORDERUNGEN, new Map());
      expect(l).toHaveLength(1);
      expect(l[0]).not.toBe('j');
    }
  });

  const zeile = (over: Partial<Anforderung>): Anforderung =>
    ({ ...DATA_ANFORDERUNGEN[0]!, id: 'L-1', kapitel: 4, map_itact: '', map_bsig: '', ...over }) as Anforderung;

  it('prefers literal markers and the national act over the chapter letter, without duplicates', () => {
    const itact = itactIndex([
      { nr: 5, kategorie: 'K', paragraph: '§ 30 (2) Nr. 5', text: '' },
      { nr: 7, kategorie: 'K', paragraph: '', text: '' },
      { nr: 11, kategorie: 'K', paragraph: '§30 (2) Nr. 11', text: '' },
    ]);
    const r = zeile({ map_bsig: 'Art. 21 (2) (d) and (b), again (d)', map_itact: '5, 11, 7' });
    expect(nis2LettersOfReq(r)).toEqual(['d', 'b']);
    expect(reqArt21Letters(r, DATA_ANFORDERUNGEN, itact)).toEqual(['d', 'b', 'e']);
    expect(reqArt21Letters(zeile({}), DATA_ANFORDERUNGEN, itact)).toEqual(['c']); // chapter 4
    expect(reqArt21Letters(zeile({ kapitel: 99 }), DATA_ANFORDERUNGEN, itact)).toEqual([]);
  });
});
