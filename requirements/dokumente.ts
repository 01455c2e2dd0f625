// Document names of a requirement's `dokumente` entries and the text of the recommended evidence.
// Values are template file keys in this edition and free document names in the guideline catalogue;
// the documents feature resolves both (alias table, then name match).
import { T, etikett } from '../core/texte';
import { reqNachweise } from './bewertung';
import { dokTitel, verweise, type DokVerweis } from './verweise';

type DocByFile = (file: string) => DokVerweis | null;

/** The file key of the document a `dokumente` value names, or null (resolved by the documents feature). */
export function resolveReqDoc(name: string): string | null {
  return verweise().resolveReqDoc(String(name ?? ''));
}

/** Display name of a document value: the title of the document it names, else its label. */
export function dokAnzeigeName(wert: string, docByFile: DocByFile = (f) => verweise().docByFile(f)): string {
  const d = docByFile(wert) ?? docByFile(wert + '.md');
  return d ? dokTitel(d) : etikett('dokument', wert);
}

/** The recommended evidence of a requirement as text (up to three lines); '' without an entry. */
export function nachweisSuggestion(id: string): string {
  const n = reqNachweise()[id];
  if (!n) return '';
  const zeilen: string[] = [];
  const doks = Array.isArray(n.dokumente) ? n.dokumente.map((d) => dokAnzeigeName(d)).filter(Boolean) : [];
  if (doks.length) zeilen.push(T('req.sugg.docs', 'Dokumente: ') + doks.join(', '));
  const regs = Array.isArray(n.register)
    ? n.register.map((r) => (r.nr !== undefined && r.nr !== null ? `${r.nr} ${r.name}` : String(r.name ?? '')))
    : [];
  if (regs.filter((r) => r.trim()).length) zeilen.push(T('req.sugg.regs', 'Register: ') + regs.join(', '));
  // Evidence items are sentences; their full stops give way to the list separator.
  const ev = Array.isArray(n.evidenz) ? n.evidenz.map((e) => String(e).trim().replace(/\.$/, '')).filter((e) => e) : [];
  if (ev.length) zeilen.push(T('req.sugg.evidence', 'Typische Nachweise: ') + ev.join('; '));
  return zeilen.join('\n');
}
