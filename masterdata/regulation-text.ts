// The regulation-text section at the end of the glossary: the Annex of the Implementing
// Regulation, one collapsed disclosure per chapter, items as paragraphs and their points
// as a bullet list. Every text is escaped; line breaks stay visible.
import { EMPTY_MARKUP, html, textWithBreaks, type Markup } from '../core/html';
import { T } from '../core/texte';
import { DATA_NIS2_KATALOG, nkFeld, type Nis2Katalog } from './regulation-source';
import { kundeLandPack, landPackName, type LandPack } from './kunde';

const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const list = <V>(v: unknown): readonly V[] => (Array.isArray(v) ? (v as V[]) : []);

function normProfilZeile(pack: LandPack | null): Markup {
  const profil = pack?.norm_profil;
  const name = typeof profil === 'object' && profil !== null ? text((profil as { name?: unknown }).name) : '';
  if (!name) return EMPTY_MARKUP;
  const land = landPackName(pack);
  return html`<p class="muted nk-profil">
    ${T('gloss.nk.normProfil', 'Aktives Norm-Profil: ')}<b>${name}</b>${land ? ` (${land})` : ''}
  </p>`;
}

/** The section; empty markup when the regulation text has no chapters. */
export function nis2KatalogHTML(
  katalog: Nis2Katalog | null | undefined = DATA_NIS2_KATALOG,
  pack: LandPack | null = kundeLandPack(),
): Markup {
  const sections = list<Nis2Katalog['sections'][number]>(katalog?.sections);
  if (!sections.length) return EMPTY_MARKUP;
  const hinweis = text(katalog?.meta?.hinweis);
  return html`<section class="card nk-katalog" id="glossNis2Katalog">
    <h3>${T('gloss.nk.title', 'NIS-2-Maßnahmenkatalog (Durchführungsverordnung (EU) 2024/2690)')}</h3>
    ${normProfilZeile(pack)}
    ${sections.map(
      (s) =>
        html`<details class="nk-sec" data-nk="${text(s?.nr)}">
          <summary>${text(s?.nr)} · ${nkFeld(s, 'titel')}</summary>
          ${list<Nis2Katalog['sections'][number]['items'][number]>(s?.items).map((it) => {
            const kinder = list<{ id?: unknown }>(it?.children);
            return html`<div class="nk-item">
              <p><b>${text(it?.id)}</b> ${textWithBreaks(nkFeld(it, 'text'))}</p>
              ${
                kinder.length
                  ? html`<ul>
                      ${kinder.map((c) => html`<li><b>${text(c?.id)}</b> ${textWithBreaks(nkFeld(c, 'text'))}</li>`)}
                    </ul>`
                  : ''
              }
            </div>`;
          })}
        </details>`,
    )}
    ${hinweis ? html`<p class="muted nk-hinweis">${hinweis}</p>` : ''}
  </section>`;
}
