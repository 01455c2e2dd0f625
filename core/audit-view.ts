// The change-log view: filters by area and user, free-text search over the stored tokens,
// sortable columns, CSV export of the visible rows and clearing the log.
import { state, type AuditEntry } from './state';
import {
  audit,
  auditAktionLabel,
  auditBereichLabel,
  auditDetailLabel,
  auditUser,
  auditUserLabel,
  AUDIT_MAX,
} from './audit';
import { html } from './html';
import { byId, setMarkup, setText } from './dom';
import { T } from './texte';
import { toast } from './toast';
import { uiConfirm } from './confirm';
import { lesemodusWache } from './lesemodus';
import { debounceSave, saveState } from './persist';
import { downloadFile } from './download';
import { csvZelleSchuetzen } from './csv-zelle';
import { action, onChange, onInput } from './dispatch';
import { zeigeZeitpunkt } from './datum';

type Col = 'ts' | 'user' | 'area' | 'action' | 'detail';
const view = { area: 'alle', user: 'alle', search: '', sort: 'ts' as Col, dir: 'desc' as 'asc' | 'desc' };

const collator = new Intl.Collator('de');
/** Day and minute of an ISO stamp in the edition's date format (local time); unparsable text unchanged. */
export function fmtStamp(iso: string): string {
  const d = iso ? new Date(iso) : new Date();
  if (Number.isNaN(d.getTime())) return String(iso);
  return zeigeZeitpunkt(d);
}

export function auditDistinct(key: 'area' | 'user', log: readonly AuditEntry[] = state.auditLog): string[] {
  const set = new Set<string>();
  for (const e of log) {
    const v = String(e[key] ?? '').trim();
    if (v) set.add(v);
  }
  return [...set].sort(collator.compare);
}

const tsValue = (e: AuditEntry): number => {
  const t = Date.parse(e.ts);
  return Number.isNaN(t) ? 0 : t;
};

/** The rows the view shows, in its order. */
export function auditView(log: readonly AuditEntry[] = state.auditLog, f = view): AuditEntry[] {
  const q = f.search.trim().toLowerCase();
  const rows = log.filter(
    (e) =>
      (f.area === 'alle' || e.area === f.area) &&
      (f.user === 'alle' || e.user === f.user) &&
      (!q || [e.user, e.area, e.action, e.detail, e.ts].join(' ').toLowerCase().includes(q)),
  );
  const sign = f.dir === 'asc' ? 1 : -1;
  // Each stamp is parsed once, not in every comparison.
  const zeit = new Map(rows.map((e) => [e, tsValue(e)] as const));
  const ts = (e: AuditEntry): number => zeit.get(e) ?? 0;
  return rows.sort((a, b) => {
    const c = f.sort === 'ts' ? ts(a) - ts(b) : collator.compare(String(a[f.sort] ?? ''), String(b[f.sort] ?? ''));
    return c !== 0 ? sign * c : ts(b) - ts(a);
  });
}

/** RFC 4180 with a BOM, CR LF between lines and none after the last. */
export function auditCsv(rows: readonly AuditEntry[]): string {
  const q = (v: string): string => '"' + v.replace(/"/g, '""') + '"';
  const lines = [['Zeitstempel (ISO)', 'Zeit', 'Nutzer', 'Bereich', 'Aktion', 'Detail'].map(q).join(',')];
  for (const e of rows) {
    lines.push(
      [
        e.ts,
        fmtStamp(e.ts),
        auditUserLabel(e.user),
        auditBereichLabel(e.area),
        auditAktionLabel(e.action),
        auditDetailLabel(e.detail, e.action),
      ]
        .map((v) => q(csvZelleSchuetzen(String(v ?? ''))))
        .join(','),
    );
  }
  return '\uFEFF' + lines.join('\r\n');
}

export function auditExportCsv(): void {
  const rows = auditView();
  const name = `RIV2-Ozeduza_Aenderungsprotokoll_${new Date().toISOString().slice(0, 10)}.csv`;
  downloadFile(name, auditCsv(rows), 'text/csv;charset=utf-8');
  toast(T('audit.exported', 'Protokoll als CSV exportiert ({n} Einträge)', { n: rows.length }));
}

export function auditClearLog(): void {
  if (lesemodusWache()) return;
  const n = state.auditLog.length;
  if (!n) {
    toast(T('audit.alreadyEmpty', 'Das Protokoll ist bereits leer'));
    return;
  }
  uiConfirm(
    {
      title: T('audit.clear.title', 'Änderungsprotokoll leeren?'),
      message: T('audit.clear.msg', 'ACHTUNG: Das gesamte Protokoll ({n} Einträge) wird endgültig gelöscht.', { n }),
      danger: true,
      confirmText: T('audit.clear.confirm', 'Ja, Protokoll leeren'),
    },
    () => {
      state.auditLog = [];
      audit('System', 'Protokoll geleert', T('audit.clear.detail', '{n} Einträge gelöscht', { n }));
      saveState();
      renderAudit();
      toast(T('audit.cleared', 'Protokoll geleert'));
    },
  );
}

function headerCell(col: Col, label: string) {
  const arrow = view.sort === col ? (view.dir === 'asc' ? ' ▲' : ' ▼') : '';
  return html`<th>
    <button type="button" class="th-sort" data-action="audit-sort" data-col="${col}">${label}${arrow}</button>
  </th>`;
}

export function renderAuditResults(): void {
  const rows = auditView();
  const total = state.auditLog.length;
  let count = T('audit.count', '{p1} von {p2} Einträgen', { p1: rows.length, p2: total });
  if (rows.length !== total) count += T('audit.filtered', ' (gefiltert)');
  setText(byId('auditCount'), count + '.');
  const body = !total
    ? html`<p class="muted">${T('audit.empty', 'Noch keine Änderungen protokolliert.')}</p>`
    : !rows.length
      ? html`<p class="muted">${T('audit.noMatch', 'Keine Einträge für die aktuelle Filterauswahl.')}</p>`
      : html`<table class="tbl audit-tbl">
          <thead>
            <tr>
              ${headerCell('ts', T('audit.col.ts', 'Zeit'))}${headerCell('user', T('audit.col.user', 'Nutzer'))}${headerCell('area', T('audit.col.area', 'Bereich'))}${headerCell('action', T('audit.col.action', 'Aktion'))}${headerCell('detail', T('audit.col.detail', 'Detail'))}
            </tr>
          </thead>
          <tbody>
            ${zeilenHTML(rows.slice(0, ERSTE_ZEILEN))}
          </tbody>
        </table>`;
  setMarkup(byId('auditResults'), body);
  nachziehen(rows, ERSTE_ZEILEN);
}

/** Rows drawn with the view; the rest follow in slices once it is on screen. */
const ERSTE_ZEILEN = 150;
const SCHEIBE = 400;
let lauf = 0;

function zeilenHTML(rows: readonly AuditEntry[]) {
  return rows.map(
    (e) =>
      html`<tr>
        <td class="nowrap">${fmtStamp(e.ts)}</td>
        <td>${auditUserLabel(e.user)}</td>
        <td>${auditBereichLabel(e.area)}</td>
        <td>${auditAktionLabel(e.action)}</td>
        <td>${auditDetailLabel(e.detail, e.action)}</td>
      </tr>`,
  );
}

/** Appends the remaining rows slice by slice; a newer drawing of the list stops an older one. */
function nachziehen(rows: readonly AuditEntry[], von: number, meiner = ++lauf): void {
  if (von >= rows.length) return;
  // After the next frame: the rows already drawn are painted before more are added.
  const nachFrame = (fn: () => void): void => {
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(fn, 0));
    else setTimeout(fn, 0);
  };
  nachFrame(() => {
    const body = document.querySelector<HTMLTableSectionElement>('#auditResults .audit-tbl tbody');
    if (meiner !== lauf || !body) return;
    const scheibe = document.createElement('tbody');
    setMarkup(scheibe, html`${zeilenHTML(rows.slice(von, von + SCHEIBE))}`);
    body.append(...Array.from(scheibe.rows));
    nachziehen(rows, von + SCHEIBE, meiner);
  });
}

export function renderAudit(): void {
  const opt = (value: string, label: string, selected: string) =>
    html`<option value="${value}" ${value === selected ? html` selected` : ''}>${label}</option>`;
  setMarkup(
    byId('view-audit'),
    html`<div class="card">
      <h2>${T('audit.title', '📝 Änderungsprotokoll')}</h2>
      <p class="muted">${T('audit.intro', '', { max: AUDIT_MAX })}</p>
      <label class="form-field audit-user"
        ><span>${T('audit.loggedInAs', 'Angemeldet als:')}</span>
        <input
          id="auditCurrentUser"
          type="text"
          data-input="audit-user"
          value="${String(state.settings['currentUser'] ?? '')}"
          placeholder="${T('audit.userPlaceholder', '')}"
      /></label>
      <p class="muted small" id="auditUserHint">${T('audit.userHint', '', { name: auditUser() })}</p>
      <div class="toolbar">
        <label
          >${T('audit.area', 'Bereich')}
          <select id="auditArea" data-change="audit-area">
            ${opt('alle', T('audit.allAreas', 'Alle Bereiche'), view.area)}${auditDistinct('area').map((a) => opt(a, auditBereichLabel(a), view.area))}
          </select></label
        >
        <label
          >${T('audit.user', 'Nutzer')}
          <select id="auditUserFilter" data-change="audit-userfilter">
            ${opt('alle', T('audit.allUsers', 'Alle Nutzer'), view.user)}${auditDistinct('user').map((u) => opt(u, auditUserLabel(u), view.user))}
          </select></label
        >
        <input
          id="auditSearch"
          type="search"
          data-input="audit-search"
          value="${view.search}"
          placeholder="${T('audit.searchPlaceholder', '')}"
        />
        <button type="button" class="btn" data-action="audit-reset">${T('audit.reset', 'Filter zurücksetzen')}</button>
        <button type="button" class="btn" data-action="audit-csv" title="${T('audit.csvTip', '')}">
          ${T('audit.csv', '⬇ CSV-Export')}
        </button>
        <button
          type="button"
          class="btn btn-danger lm-hide"
          data-action="audit-clear"
          title="${T('audit.clearTip', '')}"
        >
          ${T('audit.clear', '♻ Protokoll leeren')}
        </button>
      </div>
      <p id="auditCount" class="muted"></p>
      <div id="auditResults"></div>
    </div>`,
  );
  renderAuditResults();
}

export function installAuditView(): void {
  action('audit-sort', (el) => {
    const col = (el.dataset['col'] ?? 'ts') as Col;
    if (view.sort === col) view.dir = view.dir === 'asc' ? 'desc' : 'asc';
    else {
      view.sort = col;
      view.dir = col === 'ts' ? 'desc' : 'asc';
    }
    renderAuditResults();
  });
  action('audit-reset', () => {
    view.area = 'alle';
    view.user = 'alle';
    view.search = '';
    renderAudit();
  });
  action('audit-csv', () => auditExportCsv());
  action('audit-clear', () => auditClearLog());
  onChange('audit-area', (el) => {
    view.area = (el as HTMLSelectElement).value;
    renderAudit();
  });
  onChange('audit-userfilter', (el) => {
    view.user = (el as HTMLSelectElement).value;
    renderAudit();
  });
  onInput('audit-search', (el) => {
    view.search = (el as HTMLInputElement).value;
    renderAuditResults();
  });
  onInput('audit-user', (el) => {
    state.settings['currentUser'] = (el as HTMLInputElement).value;
    debounceSave();
    setText(byId('auditUserHint'), T('audit.userHint', '', { name: auditUser() }));
  });
}
