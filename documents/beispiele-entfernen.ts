// Adopted documents still exactly as shipped: the documents' part of "Remove example data". A working
// copy that equals its blank template or its completed example goes, together with its register
// metadata (which the undo point puts back too); own documents and every edited copy stay.
import { state } from '../core/state';
import { T } from '../core/texte';
import type { BeispielEntferner } from '../core/beispiele';
import { dataDocs } from './vorlagen';
import { getDocWork } from './arbeitskopien';
import { sanitizeDocHtml } from './sanitize';

const gleich = (html: string, vorlage: string | null): boolean => {
  if (vorlage === null) return false;
  const a = html.trim();
  return a === vorlage.trim() || a === sanitizeDocHtml(vorlage).trim();
};

/** The template keys whose working copy is unchanged. */
function unveraendert(): string[] {
  return dataDocs().flatMap((d) => {
    const work = getDocWork(d.file);
    return work && (gleich(work.html, d.html_leer) || gleich(work.html, d.html_beispiel)) ? [d.file] : [];
  });
}

export const DOC_BEISPIEL_ENTFERNER: BeispielEntferner = {
  zaehlen: () => unveraendert().length,
  entfernen(): () => void {
    const meta: Record<string, unknown> = {};
    for (const file of unveraendert()) {
      delete state.docs[file];
      if (Object.prototype.hasOwnProperty.call(state.docMeta, file)) {
        meta[file] = state.docMeta[file];
        delete state.docMeta[file];
      }
    }
    return () => {
      for (const [file, m] of Object.entries(meta)) state.docMeta[file] = m;
    };
  },
  text: (n) => T('bsp.dokumente', '{n} übernommene Dokumente', { n }),
};
