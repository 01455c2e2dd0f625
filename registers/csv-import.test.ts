import { describe, expect, it } from 'vitest';
import { csvDekodieren, csvTrennerErkennen } from './csv-lesen';
import { csvImportPlan, csvKopfZuordnen, type CsvPlan } from './csv-import';
import { toCSV } from './csv';
import { registerByNr, type RegisterEintrag } from './katalog';

const reg = (nr: number): RegisterEintrag => {
  const r = registerByNr(nr);
  if (!r) throw new Error(`R${nr} missing`);
  return r;
};
const utf8 = (s: string): Uint8Array => new TextEncoder().encode(s);
/** Windows-1252 bytes of a text made of Latin-1 characters. */
const cp1252 = (s: string): Uint8Array => Uint8Array.from([...s].map((c) => c.charCodeAt(0)));
const plan = (r: RegisterEintrag, bytes: Uint8Array): CsvPlan => {
  const e = csvImportPlan(r, bytes);
  if (!e.ok) throw new Error('refused: ' + e.grund);
  return e.plan;
};
const PNG = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 0x49, 0x48, 0x44, 0x52]);

describe('decoding', () => {
  it.each([
    ['UTF-8 without BOM', utf8('Büro;x'), 'utf-8', 'Büro;x'],
    ['UTF-8 with BOM (removed)', Uint8Array.from([0xef, 0xbb, 0xbf, ...utf8('Büro;x')]), 'utf-8-bom', 'Büro;x'],
    ['Windows-1252 umlauts', cp1252('Büro;Größe'), 'windows-1252', 'Büro;Größe'],
    ['Windows-1252 euro sign and quotes', Uint8Array.from([0x80, 0x3b, 0x93, 0x61, 0x94]), 'windows-1252', '€;“a”'],
    ['ASCII', utf8('a;b\r\n'), 'utf-8', 'a;b\r\n'],
    ['empty file', new Uint8Array(0), 'utf-8', ''],
    ['UTF-16 LE with byte order mark', Uint8Array.from([0xff, 0xfe, 0x61, 0, 0x09, 0, 0xfc, 0]), 'utf-16', 'a\tü'],
    ['UTF-16 BE with byte order mark', Uint8Array.from([0xfe, 0xff, 0, 0x61, 0, 0x3b, 0, 0xfc]), 'utf-16', 'a;ü'],
    ['a stray control character in text', utf8('a;b\u000bc;d;e;f;g;h;i;j;k'), 'utf-8', 'a;b\u000bc;d;e;f;g;h;i;j;k'],
  ])('%s', (_name, bytes, kodierung, text) => {
    expect(csvDekodieren(bytes)).toEqual({ ok: true, kodierung, text });
  });

  it.each([
    ['a PNG (NUL bytes)', PNG, 'binaer'],
    ['UTF-16 without byte order mark (NUL bytes)', Uint8Array.from([0x61, 0, 0x3b, 0, 0x62, 0]), 'binaer'],
    ['mostly control characters', Uint8Array.from([1, 2, 3, 4, 5, 6, 0x41, 7, 8, 0x0e, 0x3b]), 'steuerzeichen'],
  ])('refuses %s', (_name, bytes, grund) => {
    expect(csvDekodieren(bytes)).toEqual({ ok: false, grund });
  });
});

describe('separator', () => {
  it.each([
    ['semicolon header', 'A;B;C\r\n1,5;2;3', ';'],
    ['comma file', 'A,B,C\n1,2,3', ','],
    ['comma file with a quoted semicolon', '"a;b",c\n1,2', ','],
    ['semicolon file with commas in a quoted cell', '"x,y";z', ';'],
    ['tab file', 'A\tB\n1\t2', '\t'],
    ['first line blank', '\r\n\r\nA,B\r\n', ','],
    ['one column', 'only\nrows', ';'],
    ['BOM before a comma header', '\uFEFFA,B', ','],
  ])('%s', (_name, text, sep) => {
    expect(csvTrennerErkennen(text)).toBe(sep);
  });
});

describe('import plan', () => {
  const r3 = reg(3);
  const r9 = reg(9);
  const de = (r: RegisterEintrag, j: number): string => r.spaltenDef[j]?.de ?? '';

  it('matches German headers in any order; missing columns stay blank, unknown ones are listed', () => {
    const text = [
      [de(r3, 1), 'Bemerkung intern', de(r3, 0), de(r3, 2)].join(';'),
      'Archiv-Server;geheim;AST-77;Server',
    ].join('\r\n');
    const p = plan(r3, utf8(text));
    expect(p.zuordnung).toBe('name');
    expect(p.dateiSpalten).toEqual([1, -1, 0, 2]);
    expect(p.unbekannt).toEqual(['Bemerkung intern']);
    expect(p.fehlend).toEqual(r3.spalten.map((_, j) => j).filter((j) => j > 2));
    expect(p.rows).toEqual([['AST-77', 'Archiv-Server', 'Server', ...Array<string>(13).fill('')]]);
  });

  it('matches a short header without its bracketed hint', () => {
    expect(csvKopfZuordnen(r3, ['Protection category', 'Designation', 'Type'])).toEqual([5, 1, 2]);
  });

  it('reads a comma-separated Windows-1252 file with English option labels', () => {
    const cols = r9.spalten.map((_, j) => j);
    const head = cols.map((j) => '"' + (r9.spalten[j] ?? '') + '"').join(',');
    const row = cols.map((j) =>
      j === 0
        ? 'R-77'
        : j === 1
          ? 'Büro'
          : j === 4
            ? 'High'
            : j === 5
              ? 'medium'
              : j === 10
                ? 'in progress'
                : j === 11
                  ? 'hoch'
                  : j === 8
                    ? 'sometimes'
                    : '',
    );
    const p = plan(r9, cp1252(head + '\r\n' + row.join(',') + '\r\n'));
    expect([p.kodierung, p.trenner, p.zuordnung]).toEqual(['windows-1252', ',', 'name']);
    const stored = p.rows[0] ?? [];
    expect([stored[0], stored[1], stored[4], stored[5], stored[10], stored[11], stored[8]]).toEqual([
      'R-77',
      'Büro',
      'hoch',
      'mittel',
      'in Umsetzung',
      'hoch',
      'sometimes',
    ]);
    expect(p.etiketten.map((e) => [e.von, e.zu])).toEqual([
      ['High', 'hoch'],
      ['medium', 'mittel'],
      ['in progress', 'in Umsetzung'],
    ]);
    expect(p.fremdwerte).toEqual([{ spalte: 8, wert: 'sometimes', anzahl: 1 }]);
  });

  it('keeps stored tokens as written, whatever their letter case (the own export round-trips)', () => {
    const rows = [['R-1', 'x', '', '', 'Mittel', 'hoch', '', '', 'reduzieren', '', 'offen', 'niedrig', '', '', '']];
    const full = rows.map((r) => [...r, ...Array<string>(r9.spalten.length - r.length).fill('')]);
    const p = plan(r9, utf8(toCSV(r9.spalten, full)));
    expect(p.rows).toEqual(full);
    expect(p.etiketten).toEqual([]);
  });

  it.each([
    ['header only', [...reg(3).spalten].join(';') + '\r\n'],
    ['header and blank lines', [...reg(3).spalten].join(';') + '\r\n\r\n\r\n'],
    ['empty file', ''],
    ['blank lines only', '\r\n\n'],
  ])('%s gives no rows', (_name, text) => {
    expect(plan(r3, utf8(text)).rows).toEqual([]);
  });

  it('refuses a PNG renamed to .csv', () => {
    expect(csvImportPlan(r3, PNG)).toEqual({ ok: false, grund: 'binaer' });
  });

  it('takes a header-less file by position and counts surplus cells', () => {
    const line = Array.from({ length: 18 }, (_, i) => 'AST-' + i).join(';');
    const p = plan(r3, utf8(line));
    expect(p.zuordnung).toBe('position');
    expect(p.ueberzaehlig).toBe(2);
    expect(p.rows[0]).toHaveLength(16);
  });
});
