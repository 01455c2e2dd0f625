// Name normalisation shared by the register matching, document name resolution, file names and
// the CSV header detection.

const UMLAUT: Readonly<Record<string, string>> = { ä: 'ae', ö: 'oe', ü: 'ue', ß: 'ss' };

/** Lower case, ä/ö/ü/ß transliterated, every run of other characters than a–z and 0–9 one space, trimmed. */
export function normName(s: unknown): string {
  return String(s ?? '')
    .toLowerCase()
    .replace(/[äöüß]/g, (c) => UMLAUT[c] ?? c)
    .replace(/[^a-z0-9]+/g, ' ')
    .trim();
}

export const TOKEN_STOPP: ReadonlySet<string> = new Set([
  'der',
  'die',
  'das',
  'und',
  'zur',
  'zum',
  'fuer',
  'von',
  'je',
  'des',
  'an',
  'im',
  'mit',
  'is',
  'it',
  'richtlinie',
  'vorlage',
  'md',
]);

/** Words of the normalised name longer than two letters that are not in the stop list. */
export function tokens(s: unknown): string[] {
  return normName(s)
    .split(' ')
    .filter((w) => w.length > 2 && !TOKEN_STOPP.has(w));
}
