// The global-search group "Anforderungen": the catalogue texts of each requirement and what the
// user wrote on its card (comment, evidence text, link labels and addresses, image names).
import { gsMatch, gsSnippet, type SearchGroup, type SearchHit } from '../core/search';
import { T } from '../core/texte';
import { getAssess, reqKatalog } from './bewertung';
import { dashJumpToClause } from './liste-view';
import type { Anforderung } from './katalog';
import { nachweisText } from './eigene-texte';

function eigenerTreffer(req: Anforderung, q: string, katalog: readonly Anforderung[]): string {
  const rec = getAssess(req.id, katalog);
  for (const [label, text] of [
    [T('gs.req.comment', 'Kommentar'), rec.kommentar],
    [T('gs.req.evidence', 'Nachweis'), nachweisText(req.id, katalog)],
  ] as const) {
    const at = text.toLowerCase().indexOf(q);
    if (at >= 0) return label + ': ' + gsSnippet(text, at, q.length);
  }
  return '';
}

export function reqSuche(q: string, limit: number): SearchHit[] {
  const hits: SearchHit[] = [];
  const katalog = reqKatalog();
  for (const r of katalog) {
    const label = String(r.control || r.abschnitt_titel || r.id);
    const kopf = r.id + (r.abschnitt_titel ? ' · ' + r.abschnitt_titel : '');
    if ([r.control, r.abschnitt_titel, r.id, r.abschnitt].some((f) => gsMatch(f, q))) {
      hits.push({ label, sub: kopf, ref: r.id });
    } else {
      const eigen = eigenerTreffer(r, q, katalog);
      if (!eigen) continue;
      hits.push({ label, sub: r.id + ' · ' + eigen, ref: r.id });
    }
    if (hits.length >= limit) break;
  }
  return hits;
}

export const REQ_SUCHGRUPPE: SearchGroup = {
  id: 'anforderungen',
  order: 10,
  heading: 'Anforderungen',
  search: reqSuche,
  jump: (ref) => dashJumpToClause(ref),
};
