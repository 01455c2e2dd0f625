// Markup of the register card: head, tools, external link, the table with header, filter row
// and body, and the foot. Cells are addressed by row position and catalogue column index.
import { html, type Markup } from '../core/html';
import { T, etikett } from '../core/texte';
import { byId, setMarkup, setText } from '../core/dom';
import { registerByNr, spaltenTyp, type RegisterEintrag } from './katalog';
import { REG_META_STATUS, ensureRegMeta, getRegExt, getRegRows, zelle } from './zeilen';
import { REG_ACTION_W, REG_HEAD_MIN_H, getColOrder, getColWidth, getRegZoom } from './anzeige';
import { reinesDatum } from './fristen-datum';
import { datumZelleHTML } from './datum-zelle';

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
  if (typ?.art === 'datum') return datumZelleHTML(reg, row, col, value, header);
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

/** Body rows `von` … `bis` − 1 (clipped to the stored rows), in row order. */
export function zeilenHTML(reg: RegisterEintrag, von: number, bis: number, order = getColOrder(reg)): Markup {
  const rows = getRegRows(reg);
  const ende = Math.min(bis, rows.length);
  const out: Markup[] = [];
  for (let i = Math.max(0, von); i < ende; i++)
    out.push(
      html`<tr data-row="${i}">
        ${zeileInnenHTML(reg, i, rows[i] ?? [], order)}
      </tr>`,
    );
  return html`${out}`;
}

/**
 * The first block of body rows, drawn at once. Further rows are appended in short slices after
 * the table is in the page (see `regRowsNachziehen`), so a large register shows its first rows at once.
 */
export function bodyHTML(reg: RegisterEintrag): Markup {
  return zeilenHTML(reg, 0, REG_BLOCK_ERST);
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
  if (getRegRows(reg).length > REG_BLOCK_ERST) setTimeout(offeneTabellenStarten, 0);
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
      <table
        class="reg-table"
        data-reg-table="${nr}"
        style="${'--reg-head-h:' + REG_HEAD_MIN_H + 'px'}"
        ${getRegRows(reg).length > REG_BLOCK_ERST ? html`aria-busy="true"` : ''}
        ${istGross(getRegRows(reg).length) ? html`data-reg-gross` : ''}
      >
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

// ---- large tables ----
// A table of more than REG_GROSS_AB rows carries `data-reg-gross`: the form controls of its body
// cells are styled and laid out only near the visible part (content-visibility in ui/registers.css).
// Smaller tables are laid out in full, as always.

/** Rows from which a table counts as large. */
export const REG_GROSS_AB = 200;

export const istGross = (rows: number): boolean => rows > REG_GROSS_AB;

/** Sets or clears the large-table mark after the number of stored rows changed. */
function grosseMarkieren(table: HTMLTableElement, rows: number): void {
  table.toggleAttribute('data-reg-gross', istGross(rows));
}

// ---- redraws ----

const tabelle = (nr: number | string): HTMLTableElement | null =>
  document.querySelector<HTMLTableElement>(`table[data-reg-table="${String(Number(nr))}"]`);

/** Hides the drawn body rows `trs` that fail the active filters; rows drawn later are filtered as they come. */
function zeilenFiltern(reg: RegisterEintrag, trs: Iterable<HTMLTableRowElement>, filter: [number, string][]): void {
  const rows = getRegRows(reg);
  for (const tr of trs) {
    const hide = filter.length > 0 && !zeilePasst(reg, rows[Number(tr.dataset['row'])] ?? [], filter);
    if (tr.hidden !== hide) tr.hidden = hide;
  }
}

/** Shows and hides body rows according to the register's filters and updates the foot. */
export function applyRegFilters(nr: number | string): void {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table) return;
  const filter = aktiveFilter(nr);
  const rows = getRegRows(reg);
  const body = table.tBodies[0];
  if (body) zeilenFiltern(reg, body.rows, filter);
  // Counted on the stored rows, so rows not drawn yet are counted as well.
  const shown = filter.length > 0 ? rows.filter((r) => zeilePasst(reg, r ?? [], filter)).length : rows.length;
  const card = table.closest('.reg-card');
  card?.querySelector('.reg-filter-clear')?.classList.toggle('aktiv', filter.length > 0);
  setText(
    card?.querySelector('.reg-filter-info'),
    filter.length > 0
      ? T('reg.filter.info', 'Filter aktiv: {shown} von {total} Zeilen sichtbar', { shown, total: rows.length })
      : '',
  );
  regRowsNachziehen(table);
}

/** Redraws the body rows, the row count and re-applies the filters. */
export function refreshRegTable(nr: number | string): void {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table) return;
  // A fresh row group replaces the old one in one step (cheaper than emptying a large one row by row).
  const body = document.createElement('tbody');
  setMarkup(body, bodyHTML(reg));
  const alt = table.tBodies[0];
  grosseMarkieren(table, getRegRows(reg).length);
  if (alt) alt.replaceWith(body);
  else table.append(body);
  setText(table.closest('.reg-card')?.querySelector('.reg-count'), zeilenText(getRegRows(reg).length));
  applyRegFilters(nr);
}

/** Redraws header, filter row and body (after a column reorder or resize), then re-applies the filters. */
export function rebuildRegTable(nr: number | string): void {
  const reg = registerByNr(nr);
  const table = tabelle(nr);
  if (!reg || !table) return;
  grosseMarkieren(table, getRegRows(reg).length);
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
  if (table.hasAttribute('data-reg-gross')) measureRegZeile(table);
}

/**
 * The height a skipped cell of a large table keeps (`--reg-zeile-h`, in em of the table font): the
 * height of the select and date fields, which no drawn row falls below (it does not depend on the
 * value); a register without such fields keeps the CSS default of one text line. Measured on the first
 * body row, which is always laid out in full; nothing changes while it is not laid out (view hidden,
 * row filtered out).
 */
export function measureRegZeile(table: HTMLTableElement): void {
  const erste = table.tBodies[0]?.rows[0];
  if (!erste) return;
  const px = Math.max(
    0,
    ...[...erste.querySelectorAll<HTMLElement>(':scope > td > :is(select, .reg-date)')].map(
      (el) => el.getBoundingClientRect().height,
    ),
  );
  const schrift = parseFloat(getComputedStyle(table).fontSize);
  // Rounded down to 1/100 em, so the kept height never exceeds a drawn row after a font change.
  if (px > 0 && schrift > 0) table.style.setProperty('--reg-zeile-h', Math.floor((px / schrift) * 100) / 100 + 'em');
}

export function measureAllRegHeads(): void {
  document.querySelectorAll<HTMLTableElement>('table.reg-table').forEach(measureRegHead);
}

export const regCardElement = (nr: number | string): HTMLElement | null => byId('regcard-' + String(Number(nr)));

// ---- body rows drawn in slices ----
// A register shows its first REG_BLOCK_ERST rows at once. The remaining rows are built, in order,
// in short tasks outside the page (a detached row group, so neither style nor layout runs while
// they are built) and then joined to the table in one step. A table with rows still to come
// carries aria-busy="true"; `regRenderFertig` resolves when every row is in the page.

/** Rows drawn together with the card. */
export const REG_BLOCK_ERST = 50;
/** Rows built per step of a slice. */
export const REG_BLOCK = 25;
/** Time budget of one slice in milliseconds. */
export const REG_SCHEIBE_MS = 12;

interface Nachzug {
  timer: ReturnType<typeof setTimeout> | null;
  warten: (() => void)[];
  /** Rows built but not yet in the page; they continue the row group `body` at row index `ab`. */
  vorrat: HTMLTableSectionElement;
  body: HTMLTableSectionElement | null;
  ab: number;
}
const nachzuege = new Map<HTMLTableElement, Nachzug>();

interface Stand {
  reg: RegisterEintrag;
  body: HTMLTableSectionElement;
  /** Next row index to build. */
  von: number;
  n: number;
}

/** Built rows are valid only while the row group they continue is unchanged (every redraw makes a new one). */
const vorratPasst = (job: Nachzug, body: HTMLTableSectionElement): boolean =>
  job.body === body && job.ab === body.rows.length;

/** What a table in the page still lacks (null when it is complete or no longer in the page). */
function fehlend(table: HTMLTableElement): Stand | null {
  const reg = registerByNr(table.dataset['regTable'] ?? '');
  const body = table.tBodies[0];
  if (!reg || !body || !table.isConnected) return null;
  const n = getRegRows(reg).length;
  const job = nachzuege.get(table);
  const von = body.rows.length + (job && vorratPasst(job, body) ? job.vorrat.rows.length : 0);
  return body.rows.length < n ? { reg, body, von, n } : null;
}

function neuerNachzug(table: HTMLTableElement): Nachzug {
  const job: Nachzug = { timer: null, warten: [], vorrat: document.createElement('tbody'), body: null, ab: 0 };
  nachzuege.set(table, job);
  return job;
}

/** Builds the rows below index `bis` (exclusive) outside the page. */
function bauen(table: HTMLTableElement, job: Nachzug, bis: number): void {
  const f = fehlend(table);
  if (!f) return;
  if (!vorratPasst(job, f.body)) {
    job.vorrat = document.createElement('tbody');
    job.body = f.body;
    job.ab = f.body.rows.length;
  }
  const ende = Math.min(bis, f.n);
  if (f.von >= ende) return;
  const tmp = document.createElement('tbody');
  setMarkup(tmp, zeilenHTML(f.reg, f.von, ende));
  job.vorrat.append(...tmp.rows);
}

/** Moves the built rows into the page, filtered like the rows already there. */
function einfuegen(table: HTMLTableElement, job: Nachzug): void {
  const f = fehlend(table);
  if (f && vorratPasst(job, f.body) && job.vorrat.rows.length > 0) {
    const neu = [...job.vorrat.rows];
    zeilenFiltern(f.reg, neu, aktiveFilter(f.reg.nr));
    f.body.append(...neu);
  }
  job.vorrat = document.createElement('tbody');
  job.body = null;
}

function abschliessen(table: HTMLTableElement): void {
  const job = nachzuege.get(table);
  nachzuege.delete(table);
  if (job?.timer) clearTimeout(job.timer);
  table.removeAttribute('aria-busy');
  job?.warten.forEach((fn) => fn());
}

function scheibe(table: HTMLTableElement): void {
  const job = nachzuege.get(table);
  if (!job) return;
  job.timer = null;
  const t0 = performance.now();
  let f = fehlend(table);
  while (f && f.von < f.n && performance.now() - t0 < REG_SCHEIBE_MS) {
    bauen(table, job, f.von + REG_BLOCK);
    f = fehlend(table);
  }
  if (f && f.von >= f.n) einfuegen(table, job);
  if (fehlend(table)) job.timer = setTimeout(() => scheibe(table), 0);
  else abschliessen(table);
}

/** Starts (or keeps) building the rows a table still lacks; marks it finished when nothing is missing. */
export function regRowsNachziehen(table: HTMLTableElement): void {
  if (!fehlend(table)) {
    abschliessen(table);
    return;
  }
  table.setAttribute('aria-busy', 'true');
  const job = nachzuege.get(table) ?? neuerNachzug(table);
  if (!job.timer) job.timer = setTimeout(() => scheibe(table), 0);
}

/** Starts the slices of every register table in the page that still lacks rows. */
export function offeneTabellenStarten(): void {
  document.querySelectorAll<HTMLTableElement>('table.reg-table[aria-busy]').forEach(regRowsNachziehen);
}

/** The body row `rowIdx` of the register's table, drawing the rows up to it at once when needed. */
export function regZeileBis(nr: number | string, rowIdx: number): HTMLTableRowElement | null {
  const table = tabelle(nr);
  if (!table || !Number.isInteger(rowIdx) || rowIdx < 0) return null;
  const body = table.tBodies[0];
  if (body && body.rows.length <= rowIdx && fehlend(table)) {
    const job = nachzuege.get(table) ?? neuerNachzug(table);
    bauen(table, job, rowIdx + 1);
    einfuegen(table, job);
  }
  regRowsNachziehen(table);
  const tr = body?.querySelector<HTMLTableRowElement>(`:scope > tr[data-row="${rowIdx}"]`) ?? null;
  if (tr && table.hasAttribute('data-reg-gross')) nahZeichnen(tr);
  return tr;
}

/** Rows before and after a row asked for (a jump target) that are laid out in full at once. */
export const REG_NAH = 40;

/**
 * Lays out the rows around `tr` in full, so a scroll to it lands where it stays: the rows around it
 * have their real height before the scroll position is computed. The previous window is released.
 */
function nahZeichnen(tr: HTMLTableRowElement): void {
  const body = tr.parentElement;
  if (!body) return;
  body.querySelectorAll(':scope > tr[data-reg-nah]').forEach((z) => z.removeAttribute('data-reg-nah'));
  let z: Element | null = tr;
  for (let i = 0; z && i <= REG_NAH; i++, z = z.previousElementSibling) z.setAttribute('data-reg-nah', '');
  z = tr.nextElementSibling;
  for (let i = 0; z && i < REG_NAH; i++, z = z.nextElementSibling) z.setAttribute('data-reg-nah', '');
}

/** Resolves when every row of the register's table (or of every register table) is in the page. */
export function regRenderFertig(nr?: number | string): Promise<void> {
  const tables =
    nr === undefined
      ? [...document.querySelectorAll<HTMLTableElement>('table.reg-table')]
      : [tabelle(nr)].filter((t): t is HTMLTableElement => t !== null);
  const offen = tables.filter((t) => fehlend(t) || nachzuege.has(t));
  if (offen.length === 0) return Promise.resolve();
  return Promise.all(
    offen.map(
      (t) =>
        new Promise<void>((resolve) => {
          regRowsNachziehen(t);
          const job = nachzuege.get(t);
          if (job) job.warten.push(resolve);
          else resolve();
        }),
    ),
  ).then(() => regRenderFertig(nr));
}
