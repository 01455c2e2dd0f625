import { describe, expect, it } from 'vitest';
import { csvZelleEinlesen, csvZelleSchuetzen, parseCSV, toCSV } from './csv';
import { kopfzeileEntscheidung, csvHatDatum, csvKennung, istKopfzeile } from './kopfzeile';
import { REG_SPALTEN_SPRACHEN, registerByNr, type RegisterEintrag } from './katalog';
import { csvImportPlan } from './csv-import';

const reg = (nr: number): RegisterEintrag => {
  const r = registerByNr(nr);
  if (!r) throw new Error(`R${nr} missing`);
  return r;
};

describe('toCSV', () => {
  it.each([
    ['plain fields stay unquoted, also with commas and spaces', [['a b', 'c,d']], 'a b;c,d'],
    ['a semicolon is quoted', [['a;b', 'x']], '"a;b";x'],
    ['inner quotes are doubled', [['say "hi"']], '"say ""hi"""'],
    ['line feed and carriage return are quoted', [['l1\nl2', 'r\rs']], '"l1\nl2";"r\rs"'],
    ['missing values are empty', [[null, undefined, '']], ';;'],
    ['a short row stays short', [['only']], 'only'],
  ])('%s', (_name, rows, line) => {
    expect(toCSV(['H1', 'H2'], rows)).toBe('\uFEFFH1;H2\r\n' + line);
  });

  it('ends without a line break and separates lines by CR LF', () => {
    const text = toCSV(['A'], [['1'], ['2']]);
    expect(text).toBe('\uFEFFA\r\n1\r\n2');
  });
});

describe('parseCSV', () => {
  it.each([
    ['BOM removed', '\uFEFFa;b', [['a', 'b']]],
    [
      'CR LF lines',
      'a;b\r\nc;d',
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
    [
      'a trailing CR LF adds no row',
      'a;b\r\nc;d\r\n',
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
    ['quoted semicolon', '"a;b";c', [['a;b', 'c']]],
    ['doubled quotes', '"x ""y"" z"', [['x "y" z']]],
    ['quoted CR LF kept inside the field', '"l1\r\nl2";x\r\nnext', [['l1\r\nl2', 'x'], ['next']]],
    ['quote starting mid-field', 'ab"c;d"e;f', [['abc;de', 'f']]],
    ['an empty line in the middle is one empty field', 'a\n\nb', [['a'], [''], ['b']]],
    ['trailing empty field kept', 'a;\n', [['a', '']]],
    ['commas do not separate', 'a,b,c', [['a,b,c']]],
    ['empty text gives no rows', '', []],
  ])('%s', (_name, text, rows) => {
    expect(parseCSV(text)).toEqual(rows);
  });

  it('reads back what toCSV wrote, for hostile cells', () => {
    const rows = [
      ['R-001', 'a;b', 'quote " here', 'multi\r\nline', '<script>alert(1)</script>', ''],
      ['', ';;;', '""', '\n', 'ümlaut ß €', 'end'],
    ];
    const headers = ['A', 'B', 'C', 'D', 'E', 'F'];
    expect(parseCSV(toCSV(headers, rows))).toEqual([headers, ...rows]);
  });
});

describe('header detection', () => {
  const r3 = reg(3);
  const r27 = reg(27);
  const r2 = reg(2);
  const dataRow = (r: RegisterEintrag): string[] => [...(r.beispiele[0] ?? [])];

  it.each([
    ['English header of R3', r3, [...r3.spalten], [dataRow(r3)], 'kopf'],
    ['German header of R3', r3, [...(REG_SPALTEN_SPRACHEN.de['r3'] ?? [])], [dataRow(r3)], 'kopf'],
    ['German header with trailing empty cells', r3, [...(REG_SPALTEN_SPRACHEN.de['r3'] ?? []), '', ''], [], 'kopf'],
    ['English header alone (own first header)', r27, [r27.spalten[0] ?? '', 'x'], [], 'kopf'],
    ['a data line with an identifier', r3, dataRow(r3), [dataRow(r3)], 'daten'],
    ['an empty line', r3, [''], [dataRow(r3)], 'daten'],
    ['a single data line without header', r2, dataRow(r2), [], 'daten'],
    [
      'complete, date-free line without identifier before identified rows',
      r3,
      r3.spalten.map((_, i) => 'Spalte ' + 'abcdefghijklmnop'[i]),
      [['AST-1'], ['AST-2']],
      'vermutet',
    ],
    [
      'same line but one following row without identifier',
      r3,
      r3.spalten.map((_, i) => 'Spalte ' + 'abcdefghijklmnop'[i]),
      [['AST-1'], ['free text']],
      'daten',
    ],
    ['an incomplete candidate', r3, ['Name', 'Other'], [['AST-1']], 'daten'],
  ] as const)('%s → %s', (_name, r, line, folgende, erwartet) => {
    expect(kopfzeileEntscheidung(line, r, folgende)).toBe(erwartet);
    expect(istKopfzeile(line, r, folgende)).toBe(erwartet !== 'daten');
  });

  it.each([
    ['R-001', true],
    ['DOK-001', true],
    ['INC-2026-007', true],
    ['IR-01', true],
    ['AST 12', true],
    ['Server', false],
    ['123', false],
    ['ABCDEFGHI-1', false],
    ['R-001 (old)', false],
  ])('csvKennung(%j) → %j', (cell, ok) => {
    expect(csvKennung(cell)).toBe(ok);
  });

  it.each([
    [['31.12.2027'], true],
    [['due 1/2/26 soon'], true],
    [['2027-03'], true],
    [['03/2027'], true],
    [['v2.10.1234567'], false],
    [['ISO 27001'], false],
  ])('csvHatDatum(%j) → %j', (line, ok) => {
    expect(csvHatDatum(line)).toBe(ok);
  });
});

describe('rows of an imported file', () => {
  const r3 = reg(3);
  const plan = (rows: string[][]) => {
    const e = csvImportPlan(r3, new TextEncoder().encode(rows.map((r) => r.join(';')).join('\r\n')));
    if (!e.ok) throw new Error('refused');
    return e.plan;
  };
  it('skips a recognised header and pads or cuts rows to the column count', () => {
    const p = plan([[...r3.spalten], ['AST-9', 'Box'], Array.from({ length: 20 }, (_, i) => 'c' + i), ['']]);
    expect(p.zuordnung).toBe('name');
    expect(p.rows).toHaveLength(2);
    expect(p.rows[0]).toEqual(['AST-9', 'Box', ...Array(14).fill('')]);
    expect(p.rows[1]).toEqual(Array.from({ length: 16 }, (_, i) => 'c' + i));
  });

  it('never drops the first line of a header-less file, even when it looks like a header', () => {
    const first = r3.spalten.map((_, i) => 'value ' + 'abcdefghijklmnop'[i]);
    const p = plan([first, ['AST-1', 'a'], ['AST-2', 'b']]);
    expect(p.zuordnung).toBe('vermutet');
    expect(p.rows.map((r) => r[0])).toEqual(['value a', 'AST-1', 'AST-2']);
  });

  it('keeps a single header-less data line', () => {
    const p = plan([['AST-1', 'Only row']]);
    expect(p.zuordnung).toBe('position');
    expect(p.rows.map((r) => r[1])).toEqual(['Only row']);
  });
});

describe('formula cells', () => {
  it.each([
    ['=SUM(A1:A9)', "'=SUM(A1:A9)"],
    ['+49 30 1234', "'+49 30 1234"],
    ['-', "'-"],
    ['@cmd', "'@cmd"],
    ['\tindented', "'\tindented"],
    ['\rreturn', "'\rreturn"],
    // An apostrophe of the user's own before a formula character gets one more, so one is removed on import.
    ["'=already", "''=already"],
    ["''+two", "'''+two"],
    // Everything else stays as it is, also a leading apostrophe before ordinary text.
    ["'quoted'", "'quoted'"],
    ['a=b', 'a=b'],
    [' =x', ' =x'],
    ['', ''],
    ['Büro', 'Büro'],
  ])('%j is written as %j and read back unchanged', (cell, written) => {
    expect(csvZelleSchuetzen(cell)).toBe(written);
    expect(csvZelleEinlesen(written)).toBe(cell);
  });

  it('neutralises cells in the written file; the import plan gives the original cells back', () => {
    const r4 = reg(4);
    const row = ['=HYPERLINK("http://x","y")', '-5', '@SUM(1)', "'=own", '\tTab', 'plain'];
    const full = [...row, ...Array<string>(r4.spalten.length - row.length).fill('')];
    const text = toCSV(r4.spalten, [full]);
    const line = text.split('\r\n')[1] ?? '';
    expect(line.split(';').slice(0, 6)).toEqual([
      `"'=HYPERLINK(""http://x"",""y"")"`,
      "'-5",
      "'@SUM(1)",
      "''=own",
      "'\tTab",
      'plain',
    ]);
    const e = csvImportPlan(r4, new TextEncoder().encode(text));
    expect(e.ok && e.plan.rows).toEqual([full]);
  });
});
