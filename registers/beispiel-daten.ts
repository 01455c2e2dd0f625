// Dates of the example rows. The examples describe the example organisation on one reference day
// (`bezugstag` in data/register-beispiele.json): reviews done before it, deadlines after it, a few
// overdue. When a register is seeded with a fresh copy of its examples, every ISO date in its cells
// moves by the whole weeks between that day and today, so that a first start shows the same picture
// around today. Only fresh copies pass through here; stored rows are never shifted. In the shipped
// file the document register (R1) carries the dates of the example documents' control tables; once
// seeded it moves with the other registers, so the document reviews taken over from it lie ahead too.
// The catalogue loader (katalog.ts) reads the reference day and calls in here.

const TAG_MS = 86_400_000;
const ISO_DATUM = /(?<![\p{L}\p{N}_-])(\d{4})-(\d{2})-(\d{2})(?![\p{N}])/gu;

/** Day number (days since 1970-01-01) of a calendar date, or null when it is no real date. */
function tagNummer(y: number, m: number, d: number): number | null {
  if (m < 1 || m > 12 || d < 1) return null;
  const t = Date.UTC(y, m - 1, d);
  const dt = new Date(t);
  return dt.getUTCFullYear() === y && dt.getUTCMonth() === m - 1 && dt.getUTCDate() === d ? t / TAG_MS : null;
}

const p2 = (n: number): string => String(n).padStart(2, '0');

/**
 * Days from the reference day to `heute`, rounded up to whole weeks: weekdays stay weekdays, and no
 * example deadline is overdue on a first start that was not already overdue on the reference day.
 */
export function verschiebungTage(heute: Date, bezugstag: string): number {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(bezugstag);
  const bezug = m ? tagNummer(Number(m[1]), Number(m[2]), Number(m[3])) : null;
  if (bezug === null) return 0;
  const jetzt = Date.UTC(heute.getFullYear(), heute.getMonth(), heute.getDate()) / TAG_MS;
  return Math.ceil((jetzt - bezug) / 7) * 7 || 0;
}

/** The text with every real ISO date (YYYY-MM-DD, not part of an identifier) moved by `tage` days. */
export function datumVerschieben(text: string, tage: number): string {
  if (tage === 0 || !text) return text;
  return text.replace(ISO_DATUM, (ganz: string, y: string, m: string, d: string) => {
    const n = tagNummer(Number(y), Number(m), Number(d));
    if (n === null) return ganz;
    const dt = new Date((n + tage) * TAG_MS);
    return `${String(dt.getUTCFullYear()).padStart(4, '0')}-${p2(dt.getUTCMonth() + 1)}-${p2(dt.getUTCDate())}`;
  });
}

/** Fresh example rows with their dates moved from `bezugstag` to `heute`; the rows are changed in place. */
export function beispieleAufHeute(rows: string[][], bezugstag: string, heute: Date = new Date()): string[][] {
  const tage = verschiebungTage(heute, bezugstag);
  if (tage === 0) return rows;
  for (const row of rows) for (let i = 0; i < row.length; i++) row[i] = datumVerschieben(row[i] ?? '', tage);
  return rows;
}
