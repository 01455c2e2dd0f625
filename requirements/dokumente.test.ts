import { beforeEach, describe, expect, it } from 'vitest';
import { DATA_ANFORDERUNGEN, TEMPLATE_FILES, VORLAGEN_INDEX } from './katalog';
import { nachweisSuggestion, resolveReqDoc } from './dokumente';

const bekannt = new Set(TEMPLATE_FILES);
const docByFile = (f: string) => (bekannt.has(f) ? { file: f } : null);

describe('resolveReqDoc without the documents feature', () => {
  it('resolves exact template keys, with or without ".md", and nothing else', () => {
    const werte = [...new Set(DATA_ANFORDERUNGEN.flatMap((r) => r.dokumente))];
    expect(werte).toHaveLength(66);
    for (const w of werte) expect(resolveReqDoc(w)).toBe(w);
    expect(resolveReqDoc('08_Richtlinie zur Informationssicherheit')).toBe(
      '08_Richtlinie zur Informationssicherheit.md',
    );
    expect(resolveReqDoc('Richtlinie Datensicherung')).toBeNull();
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
