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
import { rcDocDatei } from './umsetzung';

/** Open state of the raw data section, in memory only. */
let rohOffen = false;
/** Rows of the implementation table shown so far (it grows block by block while it is scrolled). */
let implGezeigt = IMPL_BLOCK;
let implBeobachter: IntersectionObserver | null = null;
/** Cockpit cards shown so far (the list grows block by block while it is scrolled). */
let ckGezeigt = CK_BLOCK;
let ckBeobachter: IntersectionObserver | null = null;
let letzteListe: RiskRecord[] = [];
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
    <div id="riskImplWrap">${riskControlsHTML(9, implGezeigt)}</div>`;
}

/** Watches the row that brings the next block of the implementation table. */
function implNachladenBeobachten(): void {
  implBeobachter?.disconnect();
  const mehr = document.querySelector('#riskImpl .risk-impl-more');
  if (!mehr || typeof IntersectionObserver === 'undefined') return;
  implBeobachter = new IntersectionObserver((eintraege) => {
    if (eintraege.some((e) => e.isIntersecting)) umsetzungMehr();
  });
  implBeobachter.observe(mehr);
}

/** Appends the next block of rows to the implementation table. */
export function umsetzungMehr(): void {
  const mehr = document.querySelector<HTMLElement>('#riskImpl .risk-impl-more');
  if (!mehr) return;
  const von = Number(mehr.dataset['bis']);
  const bis = von + IMPL_BLOCK;
  implGezeigt = Math.max(implGezeigt, bis);
  const tmp = document.createElement('tbody');
  setMarkup(tmp, umsetzungBlockHTML(umsetzungZeilen(), von, bis));
  mehr.replaceWith(...tmp.rows);
  implNachladenBeobachten();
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

/** Watches the element that brings the next block of cockpit cards. */
function ckNachladenBeobachten(): void {
  ckBeobachter?.disconnect();
  const mehr = document.querySelector('#riskCockpit .ck-more');
  if (!mehr || typeof IntersectionObserver === 'undefined') return;
  ckBeobachter = new IntersectionObserver((eintraege) => {
    if (eintraege.some((e) => e.isIntersecting)) cockpitMehr();
  });
  ckBeobachter.observe(mehr);
}

/** Appends the next block of cards to the cockpit. */
export function cockpitMehr(): void {
  const mehr = document.querySelector<HTMLElement>('#riskCockpit .ck-more');
  if (!mehr) return;
  const von = Number(mehr.dataset['bis']);
  ckGezeigt = Math.max(ckGezeigt, von + CK_BLOCK);
  const tmp = document.createElement('div');
  setMarkup(tmp, ckKartenHTML(ckApplyFilterSort(letzteListe), von, von + CK_BLOCK));
  mehr.replaceWith(...tmp.children);
  ckNachladenBeobachten();
}

/** Draws the cockpit from fresh records (the tiles are drawn separately). */
function cockpitZeichnen(): void {
  const records = riskUnified();
  recordsMerken(records);
  setMarkup(byId('riskCockpit'), ckListeHTML(records, ckGezeigt));
  ckNachladenBeobachten();
}

function kachelnZeichnen(): void {
  setMarkup(byId('riskTiles'), kachelnHTML());
}

function umsetzungZeichnen(): void {
  const wrap = byId('riskImplWrap');
  if (!wrap) return;
  const zu = wrap.querySelector('details')?.open === false;
  setMarkup(wrap, riskControlsHTML(9, implGezeigt));
  if (zu) wrap.querySelector('details')?.removeAttribute('open');
  implNachladenBeobachten();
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
      <div class="card risk-cockpit" id="riskCockpit">${ckListeHTML(records, ckGezeigt)}</div>
      <details class="card risk-raw" id="riskRaw" ${rohOffen ? html`open` : ''}>
        <summary><h3>${T('risk.raw.title', 'Rohdaten: Register R9 & R10 (Tabellenansicht)')}</h3></summary>
        <div id="riskRawBody">${rohOffen ? rohInhaltHTML() : ''}</div>
      </details>
      ${vorlagenHTML()}`,
  );
  ckNachladenBeobachten();
  if (rohOffen) {
    rohFilterAnwenden();
    implNachladenBeobachten();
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
    implNachladenBeobachten();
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
