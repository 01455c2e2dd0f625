// Markup of the register card: head, tools, external link, the table with header, filter row
// and body, and the foot. Cells are addressed by row position and catalogue column index.
import { html, type Markup } from '../core/html';
import { T, etikett } from '../core/texte';
import { byId, setMarkup, setText } from '../core/dom';
import { registerByNr, spaltenTyp, type RegisterEintrag } from './katalog';
import { REG_META_STATUS, ensureRegMeta, getRegExt, getRegRows, zelle } from './zeilen';
import { REG_ACTION_W, REG_HEAD_MIN_H, getColOrder, getColWidth, getRegZoom } from './anzeige';
import { reinesDatum } from './fristen-datum';

// ---- in-memory column filters: register number → catalogue index → text ----

export const _regFilters = new Map<string, Map<number, string>>();

export function regFilter(nr: number | string): Map<number, string> {
  const key = String(nr);
  let m = _regFilters.get(key);
  if (!m) {
    m = new Map();
    _regFilters.set(key, m);
  }
  return m;
}

const aktiveFilter = (nr: number | string): [number, string][] =>
  [...regFilter(nr)].map(([c, t]): [number, string] => [c, t.trim().toLowerCase()]).filter(([, t]) => t !== '');

/** True when the row passes every active filter (cell text, or for labelled selects the label). */
export function zeilePasst(
  reg: RegisterEintrag,
  row: readonly unknown[],
  filter: readonly [number, string][],
): boolean {
  return filter.every(([col, f]) => {
    const cell = zelle(row, col);
    if (cell.toLowerCase().includes(f)) return true;
    const typ = spaltenTyp(reg, col);
    return !!(
      typ?.art === 'auswahl' &&
      typ.etikett &&
      cell !== '' &&
      etikett(typ.etikett, cell).toLowerCase().includes(f)
    );
  });
}

// ---- cells ----

const cellData = (nr: number, row: number, col: number): Record<string, string> => ({
  reg: String(nr),
  row: String(row),
  col: String(col),
});

function auswahlHTML(reg: RegisterEintrag, row: number, col: number, value: string, header: string): Markup {
  const typ = spaltenTyp(reg, col);
  const optionen = typ?.optionen ?? [];
  const v = value.trim().toLowerCase();
  const treffer = v === '' ? '' : (optionen.find((o) => o.toLowerCase() === v) ?? null);
  const d = cellData(reg.nr, row, col);
  return html`<select
    class="reg-sel"
    data-change="reg-sel"
    data-reg="${d['reg']}"
    data-row="${d['row']}"
    data-col="${d['col']}"
    data-lm-lock
    aria-label="${header}"
  >
    <option value="" ${value.trim() === '' ? html`selected` : ''}>${T('reg.sel.bitte', '— bitte wählen —')}</option>
    ${optionen.map(
      (o) =>
        html`<option value="${o}" ${treffer === o ? html`selected` : ''}>
          ${typ?.etikett ? etikett(typ.etikett, o) : o}
        </option>`,
    )}
    ${
      treffer === null
        ? html`<option value="${value}" selected>${value} ${T('reg.sel.bestehend', '(bestehend)')}</option>`
        : ''
    }
  </select>`;
}

function datumHTML(reg: RegisterEintrag, row: number, col: number, value: string, header: string): Markup {
  const { rein, iso } = reinesDatum(value);
  const d = cellData(reg.nr, row, col);
  const hinweis = T(
    'reg.datum.bestehend',
    'Bestehender Wert (kein Datum, bleibt erhalten, bis Sie hier ein Datum wählen): ',
  );
  return html`<span class="reg-date"
    ><input
      type="date"
      class="reg-date-in"
      data-change="reg-date"
      data-reg="${d['reg']}"
      data-row="${d['row']}"
      data-col="${d['col']}"
      data-lm-lock
      aria-label="${header}"
      value="${iso}"
    />${
      rein
        ? ''
        : html`<button
            type="button"
            class="reg-warn"
            title="${hinweis + '"' + value + '"'}"
            aria-label="${hinweis + '"' + value + '"'}"
          >
            ⚠
          </button>`
    }</span
  >`;
}

function textHTML(nr: number, row: number, col: number, value: string, header: string): Markup {
  const d = cellData(nr, row, col);
  // The newline after the opening tag keeps a leading line break of the value (the parser drops the first one).
  return html`<textarea
    class="reg-cell"
    rows="1"
    spellcheck="false"
    data-input="reg-cell"
    data-focus="reg-cell"
    data-blur="reg-cell"
    data-reg="${d['reg']}"
    data-row="${d['row']}"
    data-col="${d['col']}"
    data-burst
    data-lm-lock
    aria-label="${header}"
  >
${value}</textarea>`;
}

export function zelleHTML(reg: RegisterEintrag, row: number, col: number, value: string): Markup {
  const header = reg.spalten[col] ?? T('reg.spalte', 'Spalte {n}', { n: col + 1 });
  const typ = spaltenTyp(reg, col);
  if (typ?.art === 'auswahl') return auswahlHTML(reg, row, col, value, header);
  if (typ?.art === 'datum') return datumHTML(reg, row, col, value, header);
  return textHTML(reg.nr, row, col, value, header);
}

/** Cells of one body row in display order, then the delete button. */
export function zeileInnenHTML(
  reg: RegisterEintrag,
  rowIdx: number,
  row: readonly unknown[],
  order: readonly number[],
): Markup {
  return html`${order.map((c) => html`<td data-col="${c}">${zelleHTML(reg, rowIdx, c, zelle(row, c))}</td>`)}
    <td class="reg-act">
      <button
        type="button"
        class="reg-del lm-hide"
        data-action="reg-del"
        data-reg="${reg.nr}"
        data-row="${rowIdx}"
        title="${T('reg.zeile.loeschen', 'Zeile löschen')}"
        aria-label="${T('reg.zeile.loeschen', 'Zeile löschen')}"
      >
        ×
      </button>
    </td>`;
}

export function bodyHTML(reg: RegisterEintrag): Markup {
  const order = getColOrder(reg);
  return html`${getRegRows(reg).map(
    (row, i) =>
      html`<tr data-row="${i}">
        ${zeileInnenHTML(reg, i, row, order)}
      </tr>`,
  )}`;
}

/** Colgroup, header row, filter row and body of the table. */
export function tabelleInnenHTML(reg: RegisterEintrag): Markup {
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
      ${bodyHTML(reg)}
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

export function regCardHTML(reg: RegisterEintrag): Markup {
  const nr = reg.nr;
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

/** Shows and hides body rows according to the register's filters and updates the foot. */
export function applyRegFilters(nr: number | string): void {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table) return;
  const filter = aktiveFilter(nr);
  const rows = getRegRows(reg);
  let shown = 0;
  table.tBodies[0]?.querySelectorAll<HTMLTableRowElement>(':scope > tr').forEach((tr) => {
    const row = rows[Number(tr.dataset['row'])] ?? [];
    const ok = filter.length === 0 || zeilePasst(reg, row, filter);
    tr.hidden = !ok;
    if (ok) shown += 1;
  });
  const card = table.closest('.reg-card');
  card?.querySelector('.reg-filter-clear')?.classList.toggle('aktiv', filter.length > 0);
  setText(
    card?.querySelector('.reg-filter-info'),
    filter.length > 0
      ? T('reg.filter.info', 'Filter aktiv: {shown} von {total} Zeilen sichtbar', { shown, total: rows.length })
      : '',
  );
}

/** Redraws the body rows, the row count and re-applies the filters. */
export function refreshRegTable(nr: number | string): void {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table) return;
  setMarkup(table.tBodies[0], bodyHTML(reg));
  setText(table.closest('.reg-card')?.querySelector('.reg-count'), zeilenText(getRegRows(reg).length));
  applyRegFilters(nr);
}

/** Redraws header, filter row and body (after a column reorder or resize), then re-applies the filters. */
export function rebuildRegTable(nr: number | string): void {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table) return;
  setMarkup(table, tabelleInnenHTML(reg));
  setText(table.closest('.reg-card')?.querySelector('.reg-count'), zeilenText(getRegRows(reg).length));
  applyRegFilters(nr);
  measureRegHead(table);
}

/** Redraws one body row in place (after a select or date change). */
export function refreshRegRow(nr: number | string, rowIdx: number): void {
  const reg = registerByNr(nr);
  const tr = tabelle(nr)?.tBodies[0]?.querySelector<HTMLTableRowElement>(`:scope > tr[data-row="${rowIdx}"]`);
  if (!reg || !tr) return;
  setMarkup(tr, zeileInnenHTML(reg, rowIdx, getRegRows(reg)[rowIdx] ?? [], getColOrder(reg)));
}

/** The filter row sticks below the header row; its offset is the measured header height (never below 34 px). */
export function measureRegHead(table: HTMLTableElement): void {
  const h = table.tHead?.rows[0]?.getBoundingClientRect().height ?? 0;
  if (h >= REG_HEAD_MIN_H) table.style.setProperty('--reg-head-h', Math.ceil(h) + 'px');
}

export function measureAllRegHeads(): void {
  document.querySelectorAll<HTMLTableElement>('table.reg-table').forEach(measureRegHead);
}

export const regCardElement = (nr: number | string): HTMLElement | null => byId('regcard-' + String(Number(nr)));
