// Cells of exported CSV files that a spreadsheet would run as a formula or a command.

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
