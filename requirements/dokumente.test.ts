import { beforeEach, describe, expect, it } from 'vitest';
import { DATA_ANFORDERUNGEN, TEMPLATE_FILES, VORLAGEN_INDEX } from './katalog';
import { DOC_ALIAS, matchTemplate, nachweisSuggestion, normName, resolveReqDoc, tokens } from './dokumente';

const bekannt = new Set(TEMPLATE_FILES);
const docByFile = (f: string) => (bekannt.has(f) ? { file: f } : null);

describe('normName and tokens', () => {
  it.each([
    ['Richtlinie für Änderungs-Management', 'richtlinie fuer aenderungs management'],
    ['  Größe/Maß__2024  ', 'groesse mass 2024'],
    ['', ''],
  ])('normName(%j) = %j', (s, n) => {
    expect(normName(s)).toBe(n);
  });

  it('drops short words and stop words', () => {
    expect(tokens('Richtlinie zur Nutzung von IT und KI-Systemen.md')).toEqual(['nutzung', 'systemen']);
  });
});

describe('resolveReqDoc', () => {
  it('resolves every document value of this edition by its file key', () => {
    const werte = [...new Set(DATA_ANFORDERUNGEN.flatMap((r) => r.dokumente))];
    expect(werte).toHaveLength(66);
    for (const w of werte) expect(resolveReqDoc(w, docByFile)).toBe(w);
  });

  it('accepts a value without its .md ending', () => {
    expect(resolveReqDoc('08_Richtlinie zur Informationssicherheit', docByFile)).toBe(
      '08_Richtlinie zur Informationssicherheit.md',
    );
  });

  it('follows the alias table and never matches an aliased value further', () => {
    expect(resolveReqDoc('IS-Leitlinie', docByFile)).toBe('08_Richtlinie zur Informationssicherheit.md');
    expect(resolveReqDoc('Verfahren', docByFile)).toBeNull(); // empty alias
    // An alias whose target is unknown yields nothing even though a name match would exist.
    expect(resolveReqDoc('Inventar', () => null)).toBeNull();
  });

  it('falls back to the name match for free names', () => {
    expect(resolveReqDoc('Richtlinie Datensicherung', docByFile)).toBe('06_Richtlinie zur Datensicherung.md');
    expect(resolveReqDoc('Meldungen an das BSI', docByFile)).toBeNull();
  });
});

describe('matchTemplate', () => {
  it.each([
    ['Netzwerksicherheit', '10_Richtlinie zur Netzwerksicherheit.md'],
    ['Richtlinie zur Datensicherung', '06_Richtlinie zur Datensicherung.md'],
    ['Kubernetes', '27_Richtlinie zur sicheren Nutzung von Kubernetes.md'],
    ['der die das', null],
    ['Quantenkryptografie Raumfahrt', null],
  ])('%s → %s', (name, file) => {
    if (file) expect(bekannt.has(file)).toBe(true);
    expect(matchTemplate(name)).toBe(file);
  });

  it('prefers the earlier candidate on equal scores', () => {
    const files = ['01_Alpha Beta.md', '02_Alpha Beta.md'];
    expect(matchTemplate('Alpha Beta', files)).toBe('01_Alpha Beta.md');
  });
});

describe('nachweisSuggestion', () => {
  it('lists registers and evidence items of this edition (no documents in the suggestions)', () => {
    const text = nachweisSuggestion('IR2024-2690-1.1.1');
    const zeilen = text.split('\n');
    expect(zeilen).toHaveLength(2);
    expect(zeilen[0]).toBe('Registers: 1 ISMS document register (document control)');
    expect(zeilen[1]!.startsWith('Typical evidence: Approved network and information security policy')).toBe(true);
    expect(zeilen[1]!.split('; ')).toHaveLength(6);
  });

  it('gives nothing for an id without an entry', () => {
    expect(nachweisSuggestion('VdS-9.9')).toBe('');
  });

  it('uses template titles from the index', () => {
    expect(VORLAGEN_INDEX.find((v) => v.file === '06_Richtlinie zur Datensicherung.md')?.title).toBeTruthy();
  });
});
