// Reading an imported CSV file: bytes to text (UTF-8 with or without byte order mark, UTF-16 with
// one, otherwise Windows-1252), refusal of files that are no text, and the field separator.
import type { CsvTrenner } from './csv';

export type CsvKodierung = 'utf-8' | 'utf-8-bom' | 'utf-16' | 'windows-1252';

export type CsvText =
  { ok: true; text: string; kodierung: CsvKodierung } | { ok: false; grund: 'binaer' | 'steuerzeichen' };

/** Share of control characters above which a file counts as binary, not as text. */
const STEUER_ANTEIL = 0.1;

/** Windows-1252 characters of the bytes 0x80–0x9F (the five unassigned bytes keep their C1 code). */
const CP1252_80_9F =
  '\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f' +
  '\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178';

/** Windows-1252 decoded here rather than by TextDecoder, which some engines read as ISO-8859-1. */
function cp1252(bytes: Uint8Array): string {
  const out: string[] = [];
  const STUECK = 8192;
  for (let i = 0; i < bytes.length; i += STUECK) {
    let s = '';
    for (const b of bytes.subarray(i, i + STUECK))
      s += b >= 0x80 && b <= 0x9f ? CP1252_80_9F[b - 0x80] : String.fromCharCode(b);
    out.push(s);
  }
  return out.join('');
}

/** Control characters other than tab, line feed and carriage return (C0, DEL and C1). */
function steuerzeichen(text: string): number {
  let n = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if ((c < 32 && c !== 9 && c !== 10 && c !== 13) || (c >= 0x7f && c <= 0x9f)) n += 1;
  }
  return n;
}

/**
 * The text of a file. A NUL byte or a text made mostly of control characters means the file is
 * not a CSV file. UTF-8 is tried first (a byte order mark is noted and removed); bytes that are no
 * valid UTF-8 are read as Windows-1252, the usual encoding of spreadsheet exports on Windows.
 */
export function csvDekodieren(bytes: Uint8Array): CsvText {
  const utf16 = utf16Text(bytes);
  if (utf16 !== null) return pruefen(utf16, 'utf-16');
  if (bytes.includes(0)) return { ok: false, grund: 'binaer' };
  const bom = bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
  let text: string;
  let kodierung: CsvKodierung;
  try {
    text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bom ? bytes.subarray(3) : bytes);
    kodierung = bom ? 'utf-8-bom' : 'utf-8';
  } catch {
    text = cp1252(bytes);
    kodierung = 'windows-1252';
  }
  return pruefen(text, kodierung);
}

function pruefen(text: string, kodierung: CsvKodierung): CsvText {
  const steuer = steuerzeichen(text);
  if (steuer > 0 && steuer > text.length * STEUER_ANTEIL) return { ok: false, grund: 'steuerzeichen' };
  return { ok: true, text, kodierung };
}

/** UTF-16 text announced by its byte order mark (spreadsheets' "Unicode text"); null otherwise or when invalid. */
function utf16Text(bytes: Uint8Array): string | null {
  const le = bytes[0] === 0xff && bytes[1] === 0xfe;
  const be = bytes[0] === 0xfe && bytes[1] === 0xff;
  if (!le && !be) return null;
  try {
    return new TextDecoder(le ? 'utf-16le' : 'utf-16be', { fatal: true, ignoreBOM: true }).decode(bytes.subarray(2));
  } catch {
    return null;
  }
}

/** Separator characters outside quoted stretches in the first line that is not blank. */
function ersteZeileZaehlen(text: string): Record<CsvTrenner, number> {
  let zahl: Record<CsvTrenner, number> = { ';': 0, ',': 0, '\t': 0 };
  let inQuotes = false;
  let inhalt = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i] as string;
    if (ch === '"') {
      inQuotes = !inQuotes;
      inhalt = true;
    } else if (inQuotes) continue;
    else if (ch === '\n') {
      if (inhalt) break;
      zahl = { ';': 0, ',': 0, '\t': 0 };
    } else if (ch === ';' || ch === ',' || ch === '\t') {
      zahl[ch] += 1;
      inhalt = true;
    } else if (ch.trim() !== '') inhalt = true;
  }
  return zahl;
}

/**
 * The field separator: the semicolon (this application's dialect) when the first line holds one
 * outside quotes; otherwise a comma, then a tab; a line without any of them is one field (";").
 */
export function csvTrennerErkennen(text: string): CsvTrenner {
  const zahl = ersteZeileZaehlen(text.startsWith('\uFEFF') ? text.slice(1) : text);
  if (zahl[';'] > 0) return ';';
  if (zahl[','] > 0) return ',';
  if (zahl['\t'] > 0) return '\t';
  return ';';
}
