// What the user wrote on a requirement card, as text for searching: the comment and the evidence
// (evidence text, link labels and addresses, image names).
import { getAssess, reqKatalog } from './bewertung';
import type { Anforderung } from './katalog';

/** The user's own evidence of a requirement as one text: evidence, link labels and addresses, image names. */
export function nachweisText(id: string, katalog: readonly Anforderung[] = reqKatalog()): string {
  const rec = getAssess(id, katalog);
  const teile = [rec.evidenz];
  for (const l of rec.evLinks) teile.push(String(l?.label ?? ''), String(l?.url ?? ''));
  for (const b of rec.evAttach) teile.push(String(b?.name ?? ''));
  return teile.filter((t) => t !== '').join('\n');
}

/** Comment and evidence of a requirement in one text, for the list's full-text search. */
export function eigeneTexte(id: string): string {
  return getAssess(id).kommentar + '\n' + nachweisText(id);
}
