// The global-search group "Dokumente": template titles, categories and file names, the titles of
// the documents in the register, and the text the user wrote in working copies and own documents.
// A document's text is taken out of its markup once and kept until the document changes.
import { gsIndex, gsMatch, gsSnippet, type SearchHit } from '../core/search';
import { T, etikett } from '../core/texte';
import { dataDocs, docKategorie } from './vorlagen';
import { docListGefuehrt, docMetaTitle, getDocWork } from './arbeitskopien';

const ENTITAETEN: Readonly<Record<string, string>> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: ' ' };

/** The readable text of a document's markup: tags removed, blocks on lines of their own, entities decoded. */
export function docText(markup: string): string {
  return markup
    .replace(/<(script|style)\b[\s\S]*?<\/\1\s*>/gi, ' ')
    .replace(/<(?:br|\/p|\/h[1-6]|\/li|\/tr|\/div)\b[^>]*>/gi, '\n')
    .replace(/<[^>]*>/g, '')
    .replace(/&(?:#(\d{1,7})|#x([0-9a-f]{1,6})|([a-z]+));/gi, (all, dec: string, hex: string, name: string) => {
      if (dec || hex) {
        const n = dec ? Number(dec) : parseInt(hex, 16);
        return n > 0 && n <= 0x10ffff ? String.fromCodePoint(n) : all;
      }
      return ENTITAETEN[name.toLowerCase()] ?? all;
    })
    .replace(/[ \t\r\f\v]+/g, ' ');
}

const texte = gsIndex<string, { text: string; klein: string }>((markup) => {
  const text = docText(markup);
  return { text, klein: text.toLowerCase() };
});

/** Ref of a hit in the text of a working copy: it opens the editor. */
export const TEXT_REF = 'text:';

export function docSuche(q: string, limit: number): SearchHit[] {
  const hits: SearchHit[] = [];
  const gefunden = new Set<string>();
  for (const d of dataDocs()) {
    const kat = etikett('dokkategorie', docKategorie(d));
    if (gsMatch(d.title, q) || gsMatch(kat, q) || gsMatch(d.file, q)) {
      hits.push({ label: d.title, sub: kat, ref: d.file });
      gefunden.add(d.file);
      if (hits.length >= limit) return hits;
    }
  }
  const gefuehrt = docListGefuehrt();
  const vorlagen = new Set(dataDocs().map((d) => d.file));
  for (const key of gefuehrt) {
    if (vorlagen.has(key)) continue;
    const title = docMetaTitle(key);
    if (gsMatch(title, q)) {
      hits.push({ label: title, sub: T('doc.reg.own'), ref: key });
      gefunden.add(key);
      if (hits.length >= limit) return hits;
    }
  }
  // What the user wrote: the text of every working copy and own document.
  for (const key of gefuehrt) {
    const work = getDocWork(key);
    if (!work || !work.html) continue;
    const { text, klein } = texte.get(key, work.html);
    const at = klein.indexOf(q);
    if (at < 0) continue;
    hits.push({ label: docMetaTitle(key), sub: gsSnippet(text, at, q.length), ref: TEXT_REF + key });
    if (hits.length >= limit) return hits;
  }
  texte.prune(new Set(gefuehrt));
  return hits;
}
