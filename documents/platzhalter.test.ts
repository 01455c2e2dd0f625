import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { docFillPlaceholders, docOpenPlaceholders, heuteDE } from './platzhalter';

const HEUTE = '05.03.2027';
const kunde = (over: Record<string, string> = {}): Record<string, string> => ({
  organisation: 'Nordlicht Logistik GmbH',
  ansprechpartner: 'Eva Brandt',
  rolle: 'CISO',
  email: 'eva@example.org',
  telefon: '+49 40 123',
  isb: 'Jana Albers',
  strasse: 'Hafenweg 4',
  plz: '20457',
  ort: 'Hamburg',
  ...over,
});

describe('docFillPlaceholders', () => {
  it.each([
    {
      name: 'known words in any letter case and with white space inside the brackets',
      html: '<p>[Company], [ organisation ], [COMPANY], [\tfirma\n]</p>',
      k: kunde(),
      out: '<p>Nordlicht Logistik GmbH, Nordlicht Logistik GmbH, Nordlicht Logistik GmbH, Nordlicht Logistik GmbH</p>',
      replaced: 4,
    },
    {
      name: 'a bracket with more than the word stays',
      html: '[Company], [ organisation ] and [Organisation; all employees]',
      k: kunde(),
      out: 'Nordlicht Logistik GmbH, Nordlicht Logistik GmbH and [Organisation; all employees]',
      replaced: 2,
    },
    {
      name: 'values are inserted with HTML special characters escaped',
      html: '<p>[Company]</p>',
      k: kunde({ organisation: 'A & B <script>alert(1)</script> "Q"' }),
      out: '<p>A &amp; B &lt;script&gt;alert(1)&lt;/script&gt; &quot;Q&quot;</p>',
      replaced: 1,
    },
    {
      name: 'an empty or blank master-data field leaves its placeholders visible',
      html: '[Contact] [Name] [ISB] [Company]',
      k: kunde({ ansprechpartner: '   ', isb: '' }),
      out: '[Contact] [Name] [ISB] Nordlicht Logistik GmbH',
      replaced: 1,
    },
    {
      name: 'the English role placeholder and the old abbreviation both take the security officer',
      html: '[Information Security Officer] / [ISB] / [ information security officer ]',
      k: kunde(),
      out: 'Jana Albers / Jana Albers / Jana Albers',
      replaced: 3,
    },
    {
      name: 'placeholders outside the table are never touched',
      html: "[Role] [Name / Role] [Today's date] [Date of next review]",
      k: kunde(),
      out: "[Role] [Name / Role] [Today's date] [Date of next review]",
      replaced: 0,
    },
    {
      name: 'the dot of "Tel." is a dot, not any character',
      html: '[Tel.] [Tel7] [Telefonnummer]',
      k: kunde(),
      out: '+49 40 123 [Tel7] +49 40 123',
      replaced: 2,
    },
    {
      name: 'address from street, postcode and town; empty parts left out',
      html: '[Anschrift] / [Adresse] / [Ort]',
      k: kunde({ strasse: '' }),
      out: '20457 Hamburg / 20457 Hamburg / Hamburg',
      replaced: 3,
    },
    {
      name: 'full address joins street and town with a comma',
      html: '[Adresse]',
      k: kunde(),
      out: 'Hafenweg 4, 20457 Hamburg',
      replaced: 1,
    },
    {
      name: 'dates take today',
      html: '[Date] [Datum] [date]',
      k: {},
      out: `${HEUTE} ${HEUTE} ${HEUTE}`,
      replaced: 3,
    },
    {
      name: 'an inserted value is not searched again',
      html: '[Company] / [Contact]',
      k: kunde({ organisation: '[Contact] AG' }),
      out: '[Contact] AG / Eva Brandt',
      replaced: 2,
    },
    {
      name: 'longer words of one entry are found as such',
      html: '[E-Mail-Adresse] [Informationssicherheitsbeauftragte/r] [Ansprechpartner/in]',
      k: kunde(),
      out: 'eva@example.org Jana Albers Eva Brandt',
      replaced: 3,
    },
    {
      name: 'no master data: nothing changes except the date',
      html: '[Company] [Date]',
      k: {},
      out: `[Company] ${HEUTE}`,
      replaced: 1,
    },
  ])('$name', ({ html, k, out, replaced }) => {
    expect(docFillPlaceholders(html, k, HEUTE)).toEqual({ html: out, replaced });
  });

  it('a second fill replaces nothing', () => {
    const first = docFillPlaceholders('<p>[Company] · [Contact] · [Date]</p>', kunde(), HEUTE);
    expect(first.replaced).toBe(3);
    expect(docFillPlaceholders(first.html, kunde(), HEUTE)).toEqual({ html: first.html, replaced: 0 });
  });

  it('today is written DD.MM.YYYY', () => {
    expect(heuteDE(new Date(2026, 0, 9))).toBe('09.01.2026');
  });
});

describe('docOpenPlaceholders', () => {
  it.each([
    { html: '[Date] [Company] [company] [ISB] [Role]', open: ['Company', 'ISB', 'Date'] },
    { html: '[Tel.] [E-Mail] [ Anschrift ]', open: ['E-Mail', 'Tel.', 'Anschrift'] },
    { html: 'no placeholders', open: [] },
  ])('$html → $open', ({ html, open }) => {
    expect(docOpenPlaceholders(html)).toEqual(open);
  });
});

describe('phone placeholders of 24/7 lines', () => {
  it.each([
    [
      '<li>Telephone (24/7): [Phone]</li><li>Office: [Phone]</li>',
      '<li>Telephone (24/7): [Phone]</li><li>Office: +49 40 123</li>',
    ],
    [
      '<p>Then call [Phone] (24/7).</p><p>Questions: [Tel.]</p>',
      '<p>Then call [Phone] (24/7).</p><p>Questions: +49 40 123</p>',
    ],
    [
      '<tr><td>Phone (24/7) and email</td><td>[Phone], [Email]</td></tr>',
      '<tr><td>Phone (24/7) and email</td><td>[Phone], eva@example.org</td></tr>',
    ],
    ['<p>Report to [Contact] ([Email], [Phone]).</p>', '<p>Report to Eva Brandt (eva@example.org, +49 40 123).</p>'],
  ])('%s', (input, expected) => {
    expect(docFillPlaceholders(input, kunde(), HEUTE).html).toBe(expected);
  });

  it('no shipped template puts the contact number into a block about a 24/7 line', () => {
    const root = join(__dirname, '..', 'data', 'vorlagen');
    let checked = 0;
    for (const dir of readdirSync(root)) {
      const file = join(root, dir, 'leer.html');
      if (!existsSync(file)) continue;
      const filled = docFillPlaceholders(readFileSync(file, 'utf8'), kunde({ telefon: '+49 99 4711' }), HEUTE).html;
      for (const block of filled.split(/<\/(?:p|li|tr|h[1-6]|blockquote)\s*>/i)) {
        if (/24\s*\/\s*7/.test(block)) expect(block).not.toContain('+49 99 4711');
      }
      checked += 1;
    }
    expect(checked).toBeGreaterThan(40);
  });
});
