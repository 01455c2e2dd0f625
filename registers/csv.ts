// The CSV dialect of the registers (also used by other exports): ";" separates fields, CR LF
// separates lines, fields with a quote, semicolon or line break are quoted, a byte order mark leads.
// A cell that a spreadsheet would run as a formula gets a leading apostrophe; the import removes it.

import { csvZelleSchuetzen } from '../core/csv-zelle';

export { csvZelleEinlesen, csvZelleSchuetzen } from '../core/csv-zelle';

const BOM = '\uFEFF';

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
