// Document resolution for the `dokumente` entries of a requirement and the text of the
// recommended evidence. Values are template file keys in this edition and free document names
// in the guideline catalogue; free names go through an alias table, then a name match.
import { T, etikett } from '../core/texte';
import { TEMPLATE_FILES } from './katalog';
import { reqNachweise } from './bewertung';
import { dokTitel, verweise, type DokVerweis } from './verweise';

/** Free document names of the guideline catalogue → template file key ('' = no document). */
export const DOC_ALIAS: Readonly<Record<string, string>> = Object.freeze({
  'IS-Leitlinie': '08_Richtlinie zur Informationssicherheit.md',
  'IS-Richtlinie': '08_Richtlinie zur Informationssicherheit.md',
  'IS-Richtlinie ISMS': '08_Richtlinie zur Informationssicherheit.md',
  'IS-Richtlinien': '08_Richtlinie zur Informationssicherheit.md',
  'Nutzungsregelungen IT': '01_Richtlinie zur akzeptablen Nutzung von Unternehmenssystemen.md',
  'IT-Krisenplan': '30_Richtlinie für das Business Continuity Management.md',
  Krisenbewältigungsverfahren: '30_Richtlinie für das Business Continuity Management.md',
  'Verfahren zur Reaktion auf Sicherheitsvorfälle': '29_Richtlinie für das Incident Management.md',
  'Verfahren Beendigung/Wechsel der Tätigkeit': '11_Richtlinie zur Personalsicherheit.md',
  'Verfahren Aufnahme der Tätigkeit': '11_Richtlinie zur Personalsicherheit.md',
  'Verfahren Schulung und Sensibilisierung': '11_Richtlinie zur Personalsicherheit.md',
  'Verfahren Schutzkategorisierung': '07_Richtlinie zur Informationsklassifizierung und -schutz.md',
  Verfahren: '',
  Inventar: 'Verfahren_IT-Asset-Inventarisierung.md',
  'Dokumentation wichtiger IT-Ressourcen': 'Verfahren_IT-Asset-Inventarisierung.md',
  'Dokumentation kritischer IT-Ressourcen': 'Verfahren_IT-Asset-Inventarisierung.md',
});

/** Lower case, umlauts spelled out, every run of other characters one blank, trimmed. */
export function normName(s: unknown): string {
  return String(s ?? '')
    .toLowerCase()
    .replace(/ä/g, 'ae')
    .replace(/ö/g, 'oe')
    .replace(/ü/g, 'ue')
    .replace(/ß/g, 'ss')
    .replace(/[^a-z0-9]+/g, ' ')
    .trim();
}

const STOPP = new Set([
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

/** The meaningful words of a name: longer than two characters and not in the stop list. */
export function tokens(s: unknown): string[] {
  return normName(s)
    .split(' ')
    .filter((w) => w.length > 2 && !STOPP.has(w));
}

interface Kandidat {
  file: string;
  words: string[];
}
const indexCache = new WeakMap<readonly string[], Kandidat[]>();

function kandidaten(files: readonly string[]): Kandidat[] {
  let index = indexCache.get(files);
  if (!index) {
    index = files
      .filter((f) => f !== '00_Anleitung.md')
      .map((file) => ({
        file,
        words: tokens(
          file
            .replace(/\.md$/i, '')
            .replace(/^\d+_/, '')
            .replace(/^vorlage_/i, ''),
        ),
      }));
    indexCache.set(files, index);
  }
  return index;
}

/** The template whose file name best matches a free name (score ≥ 0.34), or null. */
export function matchTemplate(name: string, files: readonly string[] = TEMPLATE_FILES): string | null {
  const words = tokens(name);
  if (!words.length) return null;
  let best: Kandidat | null = null;
  let bestScore = -1;
  for (const k of kandidaten(files)) {
    let punkte = 0;
    for (const w of words) {
      for (const c of k.words) {
        if (c === w) {
          punkte += 2;
          break;
        }
        if (w.length >= 4 && (c.includes(w) || w.includes(c))) {
          punkte += 1;
          break;
        }
      }
    }
    const score = punkte / (words.length + k.words.length);
    if (score > bestScore) {
      best = k;
      bestScore = score;
    }
  }
  return best && bestScore >= 0.34 ? best.file : null;
}

type DocByFile = (file: string) => DokVerweis | null;

/** The file key of the document a `dokumente` value names, or null. */
export function resolveReqDoc(name: string, docByFile: DocByFile = (f) => verweise().docByFile(f)): string | null {
  const wert = String(name ?? '');
  if (Object.prototype.hasOwnProperty.call(DOC_ALIAS, wert)) {
    const alias = DOC_ALIAS[wert] ?? '';
    if (!alias) return null;
    if (docByFile(alias)) return alias;
    if (docByFile(alias + '.md')) return alias + '.md';
    return null;
  }
  if (docByFile(wert)) return wert;
  if (docByFile(wert + '.md')) return wert + '.md';
  const treffer = matchTemplate(wert);
  return treffer && docByFile(treffer) ? treffer : null;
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
  const ev = Array.isArray(n.evidenz) ? n.evidenz.filter((e) => String(e).trim()) : [];
  if (ev.length) zeilen.push(T('req.sugg.evidence', 'Typische Nachweise: ') + ev.join('; '));
  return zeilen.join('\n');
}
