// The risk view: head, the two tiles, the cockpit, the collapsed raw data section with the R9 and
// R10 register cards and the implementation table, and the risk-related templates.
import { html, type Markup } from '../core/html';
import { T } from '../core/texte';
import { byId, setMarkup } from '../core/dom';
import { dokStatusBadge } from '../core/status-badge';
import {
  applyRegFilters,
  applyRegZoom,
  getRegRows,
  measureAllRegHeads,
  refreshRegTable,
  regCardHTML,
  regZoomBarHTML,
  registerByNr,
  zelle,
} from '../registers/index';
import { docByFile, docMetaStatusPeek, docTitle } from '../documents/index';
import { riskModuleHTML } from './kachel';
import { riskEnsureIdRows, riskUnified, type RiskRecord, type RiskZiel } from './modell';
import { CK_BLOCK, ckApplyFilterSort, ckBodyHTML, ckKartenHTML, ckListeHTML, ckOffen } from './cockpit';
import {
  IMPL_BLOCK,
  riskControlsHTML,
  umsetzungBlockHTML,
  umsetzungZeileHTML,
  umsetzungZeilen,
} from './umsetzung-view';
import { RISK_VORLAGEN } from './katalog';
import { blockAnhaengen, blockBeobachten, type Blockliste } from './bloecke';
import { rcDocDatei } from './umsetzung';

/** Open state of the raw data section, in memory only. */
let rohOffen = false;
let letzteListe: RiskRecord[] = [];

/** The implementation rows and the cockpit cards grow block by block while they are scrolled. */
const implListe: Blockliste = {
  mehr: '#riskImpl .risk-impl-more',
  huelle: 'tbody',
  block: IMPL_BLOCK,
  html: (von, bis) => umsetzungBlockHTML(umsetzungZeilen(), von, bis),
  gezeigt: IMPL_BLOCK,
};
const ckListe: Blockliste = {
  mehr: '#riskCockpit .ck-more',
  huelle: 'div',
  block: CK_BLOCK,
  html: (von, bis) => ckKartenHTML(ckApplyFilterSort(letzteListe), von, bis),
  gezeigt: CK_BLOCK,
};

export const umsetzungMehr = (): void => blockAnhaengen(implListe);
export const cockpitMehr = (): void => blockAnhaengen(ckListe);
/** The records of the last cockpit drawing, by key (a card opened later builds its body from them). */
let letzte = new Map<string, RiskRecord>();

const view = (): HTMLElement | null => byId('view-risiko');

function kopfHTML(): Markup {
  return html`${regZoomBarHTML()}
    <div class="card risk-head">
      <h2>${T('risk.title', 'Risiko-Cockpit')}</h2>
      <p class="muted">
        ${T(
          'risk.intro',
          'Vereint je Risiko: Bewertung (R9), Behandlung (R10), Umsetzung (Dokumente & Register) und NIS-2-Bezug an einem Ort – direkt bearbeitbar. Die zugrunde liegenden Register R9/R10 bleiben als Datenbasis unverändert erhalten (Rohdaten-Modus unten).',
        )}
      </p>
    </div>`;
}

const kachelnHTML = (): Markup => html`${riskModuleHTML('initial')} ${riskModuleHTML('rest')}`;

function rohInhaltHTML(): Markup {
  const r9 = registerByNr(9);
  const r10 = registerByNr(10);
  return html`<p class="muted small">
      ${T(
        'risk.raw.note',
        'Vollständige Tabellenbearbeitung der Register inkl. Spaltenfilter, Spaltenbreite, Spaltenreihenfolge und CSV-Export/-Import. Datenbasis für Management-Report, Fristen, BIA und Notfallplan.',
      )}
    </p>
    ${r9 ? regCardHTML(r9) : ''} ${r10 ? regCardHTML(r10) : ''}
    <div id="riskImplWrap">${riskControlsHTML(9, implListe.gezeigt)}</div>`;
}

function vorlagenHTML(): Markup {
  const chips = RISK_VORLAGEN.map((key) => rcDocDatei(key))
    .filter((f): f is string => f !== null && docByFile(f) !== null)
    .map((file) => {
      const d = docByFile(file);
      return html`<span class="risk-chip risk-chip-doc"
        ><button type="button" class="risk-chip-open" data-action="risk-doc-open" data-file="${file}">
          ${d ? docTitle(d) : file}</button
        >${dokStatusBadge(docMetaStatusPeek(file))}</span
      >`;
    });
  if (!chips.length) return html``;
  return html`<div class="card risk-templates">
    <h3>${T('risk.tpl.title', 'Risikobezogene Vorlagen')}</h3>
    <p class="muted small">
      ${T(
        'risk.tpl.intro',
        'Direkter Zugriff auf die mitgelieferten Vorlagen zu Risikoanalyse, Risikobehandlung und Verschlüsselung. Ein Klick öffnet die Vorlage im Reiter Dokumente.',
      )}
    </p>
    <div class="risk-chips">${chips}</div>
  </div>`;
}

function rohFilterAnwenden(): void {
  applyRegFilters(9);
  applyRegFilters(10);
  applyRegZoom();
}

function recordsMerken(records: RiskRecord[]): void {
  letzteListe = records;
  letzte = new Map(records.map((r) => [r.key, r]));
}

/** Draws the cockpit from fresh records (the tiles are drawn separately). */
function cockpitZeichnen(): void {
  const records = riskUnified();
  recordsMerken(records);
  setMarkup(byId('riskCockpit'), ckListeHTML(records, ckListe.gezeigt));
  blockBeobachten(ckListe);
}

function kachelnZeichnen(): void {
  setMarkup(byId('riskTiles'), kachelnHTML());
}

function umsetzungZeichnen(): void {
  const wrap = byId('riskImplWrap');
  if (!wrap) return;
  const zu = wrap.querySelector('details')?.open === false;
  setMarkup(wrap, riskControlsHTML(9, implListe.gezeigt));
  if (zu) wrap.querySelector('details')?.removeAttribute('open');
  blockBeobachten(implListe);
}

/** Redraws the implementation row of one risk in place (when it is drawn). */
function umsetzungZeileZeichnen(riskId: string): void {
  const tr = document.querySelector(`#riskImpl tr[data-risk-row="${CSS.escape(riskId)}"]`);
  const z = tr ? umsetzungZeilen().find((u) => u.id === riskId) : undefined;
  if (!tr || !z) return;
  const tmp = document.createElement('tbody');
  setMarkup(tmp, umsetzungZeileHTML(z.id, z.label));
  const neu = tmp.rows[0];
  if (neu) tr.replaceWith(neu);
}

/** Fills blank risk IDs and shows them in the raw R9 card when it is drawn. */
function idsFuellen(): void {
  const rows = riskEnsureIdRows();
  if (!rows.length) return;
  const r9 = getRegRows(registerByNr(9));
  for (const i of rows) rohZelleZeigen({ nr: 9, row: i, col: 0, text: zelle(r9[i], 0) });
}

/** The whole view. Every drawing first fills blank risk IDs. */
export function renderRisiko(): void {
  const el = view();
  if (!el) return;
  riskEnsureIdRows();
  const records = riskUnified();
  recordsMerken(records);
  setMarkup(
    el,
    html`${kopfHTML()}
      <div class="risk-tiles" id="riskTiles">${kachelnHTML()}</div>
      <div class="card risk-cockpit" id="riskCockpit">${ckListeHTML(records, ckListe.gezeigt)}</div>
      <details class="card risk-raw" id="riskRaw" ${rohOffen ? html`open` : ''}>
        <summary><h3>${T('risk.raw.title', 'Rohdaten: Register R9 & R10 (Tabellenansicht)')}</h3></summary>
        <div id="riskRawBody">${rohOffen ? rohInhaltHTML() : ''}</div>
      </details>
      ${vorlagenHTML()}`,
  );
  blockBeobachten(ckListe);
  if (rohOffen) {
    rohFilterAnwenden();
    blockBeobachten(implListe);
  }
}

/** Opens the raw data section (drawing its register cards) when it is closed. */
export function rohOeffnen(): void {
  const details = byId<HTMLDetailsElement>('riskRaw');
  if (!details) return;
  if (!details.open) details.open = true; // the toggle event would come too late for a jump
  rohZeigen(true);
}

function rohZeigen(offen: boolean): void {
  const body = byId('riskRawBody');
  rohOffen = offen;
  if (!body) return;
  const gezeichnet = body.childElementCount > 0;
  if (offen && !gezeichnet) {
    setMarkup(body, rohInhaltHTML());
    rohFilterAnwenden();
    measureAllRegHeads();
    blockBeobachten(implListe);
  } else if (!offen && gezeichnet) {
    setMarkup(body, html``);
  }
}

/** A card or the raw section was opened or closed (the toggle event, caught at the document). */
export function riskToggle(el: HTMLDetailsElement): void {
  if (el.id === 'riskRaw') {
    rohZeigen(el.open);
    return;
  }
  const key = el.dataset['ck'];
  if (key === undefined) return;
  const body = el.querySelector<HTMLElement>(':scope > .ck-body');
  if (el.open) {
    ckOffen.add(key);
    const r = letzte.get(key);
    if (body && r && body.childElementCount === 0) setMarkup(body, ckBodyHTML(r));
  } else {
    ckOffen.delete(key);
  }
}

// ---- updates after edits ----

interface RohZelle {
  nr: number;
  row: number;
  col: number;
  text: string;
}

/** Shows a changed cell in the raw card without redrawing it; a select without that entry redraws its table. */
function rohZelleZeigen(z: RohZelle): void {
  const el = document.querySelector<HTMLElement>(
    `#riskRawBody [data-reg="${z.nr}"][data-row="${z.row}"][data-col="${z.col}"]`,
  );
  if (!el || el === document.activeElement) return;
  if (el instanceof HTMLTextAreaElement || el instanceof HTMLInputElement) {
    if (el.value !== z.text) el.value = z.text;
  } else if (el instanceof HTMLSelectElement) {
    const passt = [...el.options].find((o) => o.value.toLowerCase() === z.text.trim().toLowerCase());
    if (passt && z.text.trim() !== '') el.value = passt.value;
    else if (z.text.trim() === '') el.value = '';
    else refreshRegTable(z.nr);
  }
}

/** Focus target after a redraw: the same field (by its data attributes or id) in the new markup. */
function fokusSchluessel(el: Element | null): string | null {
  if (!(el instanceof HTMLElement) || !el.closest('#riskCockpit, #riskTiles, #riskImplWrap')) return null;
  if (el.id) return '#' + CSS.escape(el.id);
  const attrs = ['data-ck-id', 'data-ck-reg', 'data-ck-key', 'data-feld', 'data-change', 'data-risk', 'data-art'];
  const sel = attrs
    .filter((a) => el.hasAttribute(a))
    .map((a) => `[${a}="${CSS.escape(el.getAttribute(a) ?? '')}"]`)
    .join('');
  return sel ? el.tagName.toLowerCase() + sel : null;
}

function fokusWiederherstellen(schluessel: string | null): void {
  if (!schluessel) return;
  const el = view()?.querySelector<HTMLElement>(schluessel);
  if (el && el !== document.activeElement) el.focus({ preventScroll: true });
}

/**
 * After a cockpit write: tiles, cockpit and implementation table are redrawn, the written cells
 * shown in the raw cards, and the focus kept on the field the user went to.
 */
export function riskNachSchreiben(
  geschrieben: RiskZiel | null,
  fokus: Element | null,
  neueR10Zeile = false,
  riskId = '',
): void {
  const ziel = fokusSchluessel(fokus);
  kachelnZeichnen();
  cockpitZeichnen();
  if (byId('riskRawBody')?.childElementCount) {
    if (neueR10Zeile) refreshRegTable(10);
    else if (geschrieben) {
      const text = zelle(getRegRows(geschrieben.reg)[geschrieben.row], geschrieben.col);
      rohZelleZeigen({ nr: geschrieben.reg.nr, row: geschrieben.row, col: geschrieben.col, text });
    }
    if (riskId) umsetzungZeileZeichnen(riskId);
  }
  fokusWiederherstellen(ziel);
}

/** After an edit in the raw cards: tiles, cockpit and implementation table, not the cards themselves. */
export function riskLiveUpdate(): void {
  if (!view() || view()?.childElementCount === 0) return;
  const ziel = fokusSchluessel(document.activeElement);
  idsFuellen();
  kachelnZeichnen();
  cockpitZeichnen();
  umsetzungZeichnen();
  fokusWiederherstellen(ziel);
}

/** Redraw after an implementation or Article 21 change of one risk (all rows when no risk is named). */
export function riskViewRedraw(riskId?: string): void {
  const ziel = fokusSchluessel(document.activeElement);
  cockpitZeichnen();
  if (byId('riskRawBody')?.childElementCount) {
    if (riskId) umsetzungZeileZeichnen(riskId);
    else umsetzungZeichnen();
  }
  fokusWiederherstellen(ziel);
}

export const riskCockpitRedraw = (): void => {
  const ziel = fokusSchluessel(document.activeElement);
  cockpitZeichnen();
  fokusWiederherstellen(ziel);
};
