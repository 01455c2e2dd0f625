// The CSV dialect of the registers (also used by other exports): ";" separates fields, CR LF
// separates lines, fields with a quote, semicolon or line break are quoted, a byte order mark leads.
// A cell that a spreadsheet would run as a formula gets a leading apostrophe; the import removes it.

const BOM = '\uFEFF';

/** Characters that make a spreadsheet read a cell as a formula or a command. */
const FORMEL_START = /^'*[=+\-@\t\r]/;
const FORMEL_MARKE = /^'+[=+\-@\t\r]/;

/**
 * Neutralises a cell for spreadsheets: text starting with =, +, -, @, tab or CR gets a leading
 * apostrophe. Text that already starts with apostrophes before such a character gets one more, so
 * that `csvZelleEinlesen` (which removes exactly one) gives the original text back.
 */
export const csvZelleSchuetzen = (s: string): string => (FORMEL_START.test(s) ? "'" + s : s);

/** Removes the apostrophe that `csvZelleSchuetzen` put before a formula character; other text stays. */
export const csvZelleEinlesen = (s: string): string => (FORMEL_MARKE.test(s) ? s.slice(1) : s);

function feld(v: unknown): string {
  const s = csvZelleSchuetzen(v === null || v === undefined ? '' : String(v));
  return /["\r\n;]/.test(s) ? '"' + s.replace(/"/g, '""') + '"' : s;
}

/** CSV text: the header line, then one line per row; no line break after the last line. */
export function toCSV(headers: readonly unknown[], rows: readonly (readonly unknown[])[]): string {
  const lines = [headers, ...rows].map((r) => Array.from(r, feld).join(';'));
  return BOM + lines.join('\r\n');
}

export type CsvTrenner = ';' | ',' | '\t';

/**
 * Rows of text fields. Only the separator (";" unless another is given) separates; CR outside
 * quotes is ignored; a final line break adds no row. Cells come back as written (see
 * `csvZelleEinlesen` for the formula mark).
 */
export function parseCSV(text: string, sep: CsvTrenner = ';'): string[][] {
  const sepCode = sep.charCodeAt(0);
  const src = text.startsWith(BOM) ? text.slice(1) : text;
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let i = 0;
  const n = src.length;
  while (i < n) {
    const c = src.charCodeAt(i);
    if (c === 34 /* " */) {
      // A quoted stretch: copy up to the next single quote, a doubled quote gives one quote.
      i += 1;
      for (;;) {
        const q = src.indexOf('"', i);
        if (q < 0) {
          field += src.slice(i);
          i = n;
          break;
        }
        field += src.slice(i, q);
        if (src.charCodeAt(q + 1) === 34) {
          field += '"';
          i = q + 2;
        } else {
          i = q + 1;
          break;
        }
      }
      continue;
    }
    if (c === sepCode) {
      row.push(field);
      field = '';
      i += 1;
    } else if (c === 10 /* LF */) {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
      i += 1;
    } else if (c === 13 /* CR */) {
      i += 1;
    } else {
      // A run of ordinary characters in one slice.
      let j = i + 1;
      while (j < n) {
        const d = src.charCodeAt(j);
        if (d === 34 || d === sepCode || d === 10 || d === 13) break;
        j += 1;
      }
      field += src.slice(i, j);
      i = j;
    }
  }
  if (field !== '' || row.length > 0) {
    row.push(field);
    rows.push(row);
  }
  return rows;
}
