// Markup of the register card: head, tools, external link, the table with header, filter row
// and windowed body, and the foot; the redraws after edits, row actions, filters and column changes.
// Cells are addressed by row position and catalogue column index.
import { html, type Markup } from '../core/html';
import { T, etikett } from '../core/texte';
import { byId, setMarkup, setText } from '../core/dom';
import { registerByNr, type RegisterEintrag } from './katalog';
import { REG_META_STATUS, ensureRegMeta, getRegExt, getRegRows } from './zeilen';
import { REG_ACTION_W, REG_HEAD_MIN_H, getColOrder, getColWidth, getRegZoom } from './anzeige';
import { aktiveFilter, regFilter } from './register-filter';
import {
  fensterBodyHTML,
  fensterMessen,
  fensterNeu,
  fensterZeileNeu,
  fensterZeilenZahl,
  fensterZuZeile,
} from './register-fenster';

export { _regFilters, regFilter, zeilePasst } from './register-filter';
export { zelleHTML, zeileInnenHTML, zeilenHTML } from './register-zellen';

/** Colgroup, header row, filter row and body of the table. */
export function tabelleInnenHTML(reg: RegisterEintrag, mitZeilen = true): Markup {
  const order = getColOrder(reg);
  const filter = regFilter(reg.nr);
  const breiten = order.map((c) => getColWidth(reg.nr, c));
  const gesamt = breiten.reduce((a, b) => a + b, REG_ACTION_W);
  const aktiv = aktiveFilter(reg.nr).length > 0;
  return html`<colgroup>
      ${order.map((c, i) => html`<col data-col="${c}" style="${'width:' + breiten[i] + 'px'}" />`)}
      <col style="${'width:' + REG_ACTION_W + 'px'}" />
    </colgroup>
    <thead>
      <tr class="reg-head-row">
        ${order.map(
          (c, pos) =>
            html`<th
              draggable="true"
              data-reg-th="${reg.nr}"
              data-col="${c}"
              data-pos="${pos}"
              title="${T('reg.th.tip', 'Ziehen, um die Spalte zu verschieben')}"
            >
              <span class="reg-th-grip" aria-hidden="true">⠿</span><span class="reg-th-text">${reg.spalten[c]}</span
              ><span class="reg-resize" data-reg-resize="${reg.nr}" data-col="${c}" aria-hidden="true"></span>
            </th>`,
        )}
        <th class="reg-act"></th>
      </tr>
      <tr class="reg-filter-row">
        ${order.map(
          (c) =>
            html`<th>
              <input
                type="text"
                class="reg-filter"
                data-input="reg-filter"
                data-reg="${reg.nr}"
                data-col="${c}"
                placeholder="${T('reg.filter.ph', 'Filter…')}"
                aria-label="${T('reg.filter.aria', 'Spalte filtern: {name}', { name: reg.spalten[c] ?? '' })}"
                value="${filter.get(c) ?? ''}"
              />
            </th>`,
        )}
        <th class="reg-act">
          <button
            type="button"
            class="reg-filter-clear${aktiv ? ' aktiv' : ''}"
            data-action="reg-filter-clear"
            data-reg="${reg.nr}"
            title="${T('reg.filter.reset', 'Alle Spaltenfilter dieses Registers zurücksetzen')}"
            aria-label="${T('reg.filter.reset', 'Alle Spaltenfilter dieses Registers zurücksetzen')}"
          >
            ✕
          </button>
        </th>
      </tr>
    </thead>
    <tbody>
      ${mitZeilen ? fensterBodyHTML(reg) : ''}
    </tbody>`;
}

// ---- font bar ----

export function regZoomBarHTML(): Markup {
  const pct = getRegZoom();
  return html`<div class="reg-zoom-bar" title="${T('reg.zoom.tip', 'Schriftgröße der Register (80–120 %)')}">
    <span class="muted">${T('reg.zoom.label', 'Schrift')}</span>
    <button
      type="button"
      class="btn btn-small"
      data-action="reg-zoom"
      data-delta="-10"
      title="${T('reg.zoom.minus', 'Kleinere Schrift')}"
    >
      A−
    </button>
    <button
      type="button"
      class="btn btn-small reg-zoom-val"
      data-action="reg-zoom"
      data-delta="0"
      title="${T('reg.zoom.reset', 'Schrift auf 100 % zurücksetzen')}"
    >
      ${pct}%
    </button>
    <button
      type="button"
      class="btn btn-small"
      data-action="reg-zoom"
      data-delta="10"
      title="${T('reg.zoom.plus', 'Größere Schrift')}"
    >
      A+
    </button>
  </div>`;
}

// ---- the card ----

/**
 * The register card, for any view: its table holds the first rows; once it is in the page it is
 * measured and keeps the rows in view (at once when the view calls `applyRegFilters(nr)` after
 * placing it, otherwise with the next task).
 */
export function regCardHTML(reg: RegisterEintrag): Markup {
  const nr = reg.nr;
  tabellenStartenBald();
  const meta = ensureRegMeta(nr);
  const ext = getRegExt(nr);
  return html`<div class="card reg-card" id="${'regcard-' + nr}" data-reg-card="${nr}">
    <div class="reg-kopf">
      <span class="reg-badge">R${nr}</span>
      <h3>${reg.name}</h3>
    </div>
    <div class="reg-tools">
      <label class="reg-status"
        >${T('reg.status', 'Status')}
        <select data-change="reg-status" data-reg="${nr}" data-lm-lock>
          ${REG_META_STATUS.map(
            (s) =>
              html`<option value="${s}" ${meta.status === s ? html`selected` : ''}>${etikett('dokstatus', s)}</option>`,
          )}
        </select></label
      >
      <span class="reg-grip muted" title="${T('reg.grip.tip', 'Spaltenkopf ziehen, um die Reihenfolge zu ändern')}"
        >⠿ ${T('reg.grip', 'Spalten verschiebbar')}</span
      >
      <button type="button" class="btn btn-small" data-action="reg-export" data-reg="${nr}">
        ${T('reg.csv.export', 'CSV exportieren')}
      </button>
      <button type="button" class="btn btn-small lm-hide" data-action="reg-import" data-reg="${nr}">
        ${T('reg.csv.import', 'CSV importieren')}
      </button>
      <input
        type="file"
        class="reg-import-file"
        accept=".csv,text/csv"
        data-change="reg-import-file"
        data-reg="${nr}"
        hidden
      />
      <button type="button" class="btn btn-small lm-hide" data-action="reg-restore" data-reg="${nr}">
        ${T('reg.beispiele', 'Beispiele wiederherstellen')}
      </button>
    </div>
    <div class="reg-ext">
      <span>${T('reg.ext.label', 'Externes Register:')}</span>
      <input
        type="url"
        class="reg-ext-url"
        data-input="reg-ext"
        data-field="url"
        data-reg="${nr}"
        data-lm-lock
        value="${ext.url}"
        placeholder="https://…"
        aria-label="${T('reg.ext.url', 'URL')}"
      />
      <input
        type="text"
        class="reg-ext-label"
        data-input="reg-ext"
        data-field="label"
        data-reg="${nr}"
        data-lm-lock
        value="${ext.label}"
        aria-label="${T('reg.ext.bez', 'Bezeichnung')}"
      />
      <button
        type="button"
        class="reg-ext-open linkish"
        data-action="reg-ext-open"
        data-reg="${nr}"
        ${ext.url.trim() ? '' : html`hidden`}
      >
        ${T('reg.ext.open', 'Öffnen')} ↗
      </button>
      <span class="muted small">${T('reg.ext.hint', 'Externes/bestehendes Register verknüpfen (optional)')}</span>
    </div>
    <div class="reg-table-wrap">
      <table class="reg-table" data-reg-table="${nr}" style="${'--reg-head-h:' + REG_HEAD_MIN_H + 'px'}">
        ${tabelleInnenHTML(reg)}
      </table>
    </div>
    <div class="reg-foot">
      <button type="button" class="btn btn-small lm-hide" data-action="reg-add" data-reg="${nr}">
        ${T('reg.zeile.neu', '+ Zeile hinzufügen')}
      </button>
      <span class="reg-count muted">${zeilenText(getRegRows(reg).length)}</span>
      <span class="reg-filter-info muted"></span>
    </div>
  </div>`;
}

const zeilenText = (n: number): string => T('reg.count', '{n} Zeile(n)', { n });

// ---- redraws ----

const tabelle = (nr: number | string): HTMLTableElement | null =>
  document.querySelector<HTMLTableElement>(`table[data-reg-table="${String(Number(nr))}"]`);

/** Row count, filter information and the highlight of the clear button in the card's foot. */
function fussSetzen(table: HTMLTableElement, reg: RegisterEintrag): void {
  const total = getRegRows(reg).length;
  const aktiv = aktiveFilter(reg.nr).length > 0;
  const card = table.closest('.reg-card');
  setText(card?.querySelector('.reg-count'), zeilenText(total));
  card?.querySelector('.reg-filter-clear')?.classList.toggle('aktiv', aktiv);
  setText(
    card?.querySelector('.reg-filter-info'),
    aktiv
      ? T('reg.filter.info', 'Filter aktiv: {shown} von {total} Zeilen sichtbar', {
          shown: fensterZeilenZahl(table),
          total,
        })
      : '',
  );
}

/** Shows the rows passing the register's filters (the window is redrawn when they changed) and updates the foot. */
export function applyRegFilters(nr: number | string): void {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table) return;
  fensterNeu(table, false);
  fussSetzen(table, reg);
}

/** Redraws the body rows, the row count and re-applies the filters. */
export function refreshRegTable(nr: number | string): void {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table) return;
  fensterNeu(table, true);
  fussSetzen(table, reg);
}

/** Redraws header, filter row and body (after a column reorder or resize), then re-applies the filters. */
export function rebuildRegTable(nr: number | string): void {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table) return;
  // Header and columns are replaced, the body keeps its place (and the table its scroll position) until redrawn.
  const neu = document.createElement('table');
  setMarkup(neu, tabelleInnenHTML(reg, false));
  const cols = neu.querySelector(':scope > colgroup');
  const kopf = neu.tHead;
  if (cols) (table.querySelector(':scope > colgroup') ?? table.tHead)?.replaceWith(cols);
  if (kopf) {
    if (table.tHead) table.tHead.replaceWith(kopf);
    else table.prepend(kopf);
  }
  fensterNeu(table, true);
  fussSetzen(table, reg);
  measureRegHead(table);
}

/** Redraws one body row in place (after a select or date change); nothing when it is not drawn. */
export function refreshRegRow(nr: number | string, rowIdx: number): void {
  const table = tabelle(nr);
  if (table) fensterZeileNeu(table, rowIdx);
}

/** Measures the header and the rows again (after a column resize or a rebuild: row heights may have changed). */
export function measureRegHead(table: HTMLTableElement): void {
  fensterMessen(table, true);
}

/**
 * Measures every register table in the page and draws the rows that came into view (after a render
 * and every switch); `neu` drops the row heights measured before (after a font change).
 */
export function measureAllRegHeads(neu = false): void {
  document.querySelectorAll<HTMLTableElement>('table.reg-table').forEach((t) => fensterMessen(t, neu === true));
}

let startGeplant = false;
/** Tables placed in the page by another view are measured once they are in (one pass for all). */
function tabellenStartenBald(): void {
  if (startGeplant || typeof setTimeout === 'undefined') return;
  startGeplant = true;
  setTimeout(() => {
    startGeplant = false;
    if (typeof document !== 'undefined') measureAllRegHeads();
  }, 0);
}

export const regCardElement = (nr: number | string): HTMLElement | null => byId('regcard-' + String(Number(nr)));

/** Empties the register's column filters and their fields, and shows every row. */
export function regFilterLeeren(nr: number | string): void {
  if (!registerByNr(nr)) return;
  regFilter(nr).clear();
  document
    .querySelectorAll<HTMLInputElement>(`table[data-reg-table="${Number(nr)}"] .reg-filter`)
    .forEach((i) => (i.value = ''));
  applyRegFilters(nr);
}

/**
 * The body row `rowIdx` of the register's table, brought into the table's window first (the table
 * scrolls to it). A row hidden by the column filters is shown by clearing that register's filters.
 */
export function regZeileBis(nr: number | string, rowIdx: number): HTMLTableRowElement | null {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table || !Number.isInteger(rowIdx) || rowIdx < 0 || rowIdx >= getRegRows(reg).length) return null;
  const tr = fensterZuZeile(table, rowIdx);
  if (tr || aktiveFilter(nr).length === 0) return tr;
  regFilterLeeren(nr);
  return fensterZuZeile(table, rowIdx);
}
