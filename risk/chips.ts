// The chips of a risk's implementation: documents (title, number badge, status) and registers
// (number, status), each with its remove button, and the two selections that add more.
import { html, type Markup } from '../core/html';
import { T } from '../core/texte';
import { dokStatusBadge } from '../core/status-badge';
import { DATA_REGISTER_BEISPIELE, registerByNr, regMetaStatusPeek } from '../registers/index';
import { dataDocs, docByFile, docMetaStatusPeek, docTitle } from '../documents/index';
import { ohneMd, rcDocDatei } from './umsetzung';

const POLICY_PRAEFIX = /^(?:Richtlinie|Leitlinie)\s+(?:zur|zum|zu|für\s+das|für\s+die|für|fuer)\s+/i;

/** The × of a chip: `action` removes the entry `wert` (a position or a letter) from the risk. */
export function chipXHTML(action: string, riskId: string, wert: string | number, tip: string): Markup {
  return html`<button
    type="button"
    class="risk-chip-x lm-hide"
    data-action="${action}"
    data-risk="${riskId}"
    data-wert="${wert}"
    title="${tip}"
    aria-label="${tip}"
  >
    ×
  </button>`;
}

/** "↺ Default" of a risk's own mapping. */
export function resetButtonHTML(action: string, riskId: string, tip: string): Markup {
  return html`<button
    type="button"
    class="btn btn-small lm-hide risk-reset"
    data-action="${action}"
    data-risk="${riskId}"
    title="${tip}"
  >
    ${T('risk.reset', '↺ Standard')}
  </button>`;
}

export interface DocChipText {
  nummer: string;
  titel: string;
}

/**
 * Chip text of a template key: a two-digit badge for titles (or, failing that, keys) that start
 * with "NN_", "Vorlage_" shown as "Vorlage: ", leading German policy words removed, "_" as spaces.
 */
export function rcDocChipText(key: string): DocChipText {
  const datei = rcDocDatei(key);
  const d = datei ? docByFile(datei) : null;
  let titel = d ? docTitle(d) : key;
  titel = titel.replace(/\.md$/i, '');
  let nummer = '';
  const nr = /^(\d{2})_/.exec(titel);
  if (nr) {
    nummer = nr[1] ?? '';
    titel = titel.slice(3);
  } else {
    nummer = /^(\d{2})_/.exec(key)?.[1] ?? '';
  }
  titel = titel
    .replace(/^Vorlage_/, 'Vorlage: ')
    .replace(POLICY_PRAEFIX, '')
    .replace(/_/g, ' ')
    .trim();
  return { nummer, titel: titel || key };
}

/** One document chip: opens the document; × removes it from the risk. */
export function docChipHTML(riskId: string, key: string, idx: number): Markup {
  const datei = rcDocDatei(key);
  const { nummer, titel } = rcDocChipText(key);
  const katalog = datei !== null && dataDocs().some((d) => d.file === datei);
  return html`<span class="risk-chip risk-chip-doc">
    <button
      type="button"
      class="risk-chip-open"
      data-action="risk-doc-open"
      data-file="${datei ?? key}"
      title="${T('risk.rc.docOpen', 'Dokument öffnen')}"
    >
      ${nummer ? html`<span class="risk-chip-nr">${nummer}</span>` : ''}${titel}
    </button>
    ${katalog && datei ? dokStatusBadge(docMetaStatusPeek(datei)) : ''}
    ${chipXHTML('rc-doc-del', riskId, idx, T('risk.rc.docDel', 'Zuordnung entfernen'))}
  </span>`;
}

/** One register chip: jumps to the register; × removes it from the risk. */
export function regChipHTML(riskId: string, nr: number, idx: number): Markup {
  const reg = registerByNr(nr);
  return html`<span class="risk-chip risk-chip-reg">
    <button
      type="button"
      class="risk-chip-open"
      data-action="risk-reg-open"
      data-reg="${nr}"
      title="${T('risk.rc.regOpen', 'Register öffnen') + ': R' + nr + ' – ' + (reg?.name ?? '')}"
    >
      R${nr}
    </button>
    ${dokStatusBadge(regMetaStatusPeek(nr))}
    ${chipXHTML('rc-reg-del', riskId, idx, T('risk.rc.regDel', 'Zuordnung entfernen'))}
  </span>`;
}

/**
 * A selection that adds a document or register. Its entries are filled when it receives the focus
 * (`rcAuswahlFuellen`), so that a table of a thousand risks does not carry a hundred thousand entries.
 */
export function rcAuswahlHTML(riskId: string, art: 'doc' | 'reg'): Markup {
  const doc = art === 'doc';
  return html`<select
    class="risk-add"
    data-change="${doc ? 'rc-doc-add' : 'rc-reg-add'}"
    data-focus="rc-fill"
    data-art="${art}"
    data-risk="${riskId}"
    data-lm-lock
    title="${doc ? T('risk.rc.docAddTip', 'Dokument zuordnen') : T('risk.rc.regAddTip', 'Register zuordnen')}"
    aria-label="${doc ? T('risk.rc.docAddTip', 'Dokument zuordnen') : T('risk.rc.regAddTip', 'Register zuordnen')}"
  >
    <option value="">${doc ? T('risk.rc.docAdd', '+ Dokument…') : T('risk.rc.regAdd', '+ Register…')}</option>
  </select>`;
}

/** The entries of an add selection: templates or registers not yet assigned. */
export function rcAuswahlOptionenHTML(art: string, docs: readonly string[], regs: readonly number[]): Markup {
  if (art === 'doc') {
    const vergeben = new Set(docs);
    return html`${dataDocs()
      .filter((d) => !vergeben.has(ohneMd(d.file)))
      .map((d) => html`<option value="${ohneMd(d.file)}">${docTitle(d)}</option>`)}`;
  }
  return html`${DATA_REGISTER_BEISPIELE.filter((r) => !regs.includes(r.nr)).map(
    (r) => html`<option value="${r.nr}">R${r.nr} · ${r.name}</option>`,
  )}`;
}

/** The two cells of a risk's implementation: document chips and register chips with their selections. */
export function rcZellenHTML(riskId: string, docs: readonly string[], regs: readonly number[]): [Markup, Markup] {
  const leer = html`<span class="muted">—</span>`;
  return [
    html`<div class="risk-chips">
      ${docs.length ? docs.map((k, i) => docChipHTML(riskId, k, i)) : leer} ${rcAuswahlHTML(riskId, 'doc')}
    </div>`,
    html`<div class="risk-chips">
      ${regs.length ? regs.map((n, i) => regChipHTML(riskId, n, i)) : leer} ${rcAuswahlHTML(riskId, 'reg')}
    </div>`,
  ];
}
