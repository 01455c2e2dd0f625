// Column identity: the stable key of a register column, derived from its German header.
// The key never changes with the edition language; every lookup by column goes through it.

const UMLAUT: Readonly<Record<string, string>> = { ä: 'ae', ö: 'oe', ü: 'ue', ß: 'ss' };

/**
 * Derives the column key from a German header: lower case; ä, ö, ü, ß written ae, oe, ue, ss;
 * every run of characters other than a–z and 0–9 becomes one underscore; leading and trailing
 * underscores are removed. "Status (Entwurf/in Kraft/aufgehoben)" → "status_entwurf_in_kraft_aufgehoben".
 */
export function spaltenKey(header: string): string {
  return header
    .toLowerCase()
    .replace(/[äöüß]/g, (c) => UMLAUT[c] ?? c)
    .replace(/[^a-z0-9]+/g, '_')
    .replace(/^_+|_+$/g, '');
}
