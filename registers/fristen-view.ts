// The deadline view: switch for all date columns, counters, the sortable and filterable
// table with "Reviewed" and "Add to calendar" per row.
import { html } from '../core/html';
import { T } from '../core/texte';
import { byId, setMarkup, setText } from '../core/dom';
import { state } from '../core/state';
import { saveState } from '../core/persist';
import { istLeseModus } from '../core/lesemodus';
import { fristStatusRank } from './fristen-datum';
import { zeigeDatum } from '../core/datum';
import { collectFristen, fristKey, fristShowAll, type FristItem } from './fristen-sammeln';

export type FristSpalte = 'reg' | 'eintrag' | 'bezeichnung' | 'art' | 'datum' | 'status';
export const FRIST_SPALTEN: readonly FristSpalte[] = ['reg', 'eintrag', 'bezeichnung', 'art', 'datum', 'status'];

/** View state in memory only. */
export const fristFilter: Record<FristSpalte, string> = {
  reg: '',
  eintrag: '',
  bezeichnung: '',
  art: '',
  datum: '',
  status: '',
};
export const fristSort: { col: FristSpalte; dir: 'asc' | 'desc' } = { col: 'datum', dir: 'asc' };

const kopfText: Record<FristSpalte, () => string> = {
  reg: () => T('frist.col.reg', 'Register'),
  eintrag: () => T('frist.col.eintrag', 'Eintrag'),
  bezeichnung: () => T('frist.col.bez', 'Bezeichnung'),
  art: () => T('frist.col.art', 'Fristart'),
  datum: () => T('frist.col.datum', 'Datum'),
  status: () => T('frist.col.status', 'Status'),
};
const filterAria: Record<FristSpalte, () => string> = {
  reg: () => T('frist.f.reg', 'Register filtern'),
  eintrag: () => T('frist.f.eintrag', 'Eintrag filtern'),
  bezeichnung: () => T('frist.f.bez', 'Bezeichnung filtern'),
  art: () => T('frist.f.art', 'Fristart filtern'),
  datum: () => T('frist.f.datum', 'Datum filtern'),
  status: () => T('frist.f.status', 'Status filtern'),
};

const regNummer = (it: FristItem): number => (typeof it.regNr === 'number' ? it.regNr : Number(it.regNr) || 0);
const vergleichText = (a: string, b: string): number => a.localeCompare(b, 'en', { sensitivity: 'base' });

/** Sorts by the current column; ties fall back to the date; the direction applies to the whole comparison. */
export function sortFristItems(items: readonly FristItem[], sort = fristSort): FristItem[] {
  const cmp = (a: FristItem, b: FristItem): number => {
    const d = a.date.getTime() - b.date.getTime();
    let c = 0;
    switch (sort.col) {
      case 'reg':
        c = regNummer(a) - regNummer(b) || vergleichText(String(a.regNr), String(b.regNr));
        break;
      case 'eintrag':
        c = vergleichText(a.eintrag, b.eintrag);
        break;
      case 'bezeichnung':
        c = vergleichText(a.bezeichnung, b.bezeichnung);
        break;
      case 'art':
        c = vergleichText(a.fristArt, b.fristArt);
        break;
      case 'status':
        c = fristStatusRank(a.st.key) - fristStatusRank(b.st.key);
        break;
      default:
        c = 0;
    }
    return c || d;
  };
  const sign = sort.dir === 'desc' ? -1 : 1;
  return items
    .map((it, i) => ({ it, i }))
    .sort((a, b) => sign * cmp(a.it, b.it) || a.i - b.i)
    .map((x) => x.it);
}

/** Clicking the active column toggles the direction; another column starts ascending. */
export function fristSortBy(col: FristSpalte): void {
  if (fristSort.col === col) fristSort.dir = fristSort.dir === 'asc' ? 'desc' : 'asc';
  else {
    fristSort.col = col;
    fristSort.dir = 'asc';
  }
  renderFristen();
}

/** The text a filter is matched against, per column. */
export function fristFilterWert(it: FristItem, col: FristSpalte): string {
  switch (col) {
    case 'reg':
      return ('R' + it.regNr + ' ' + it.regName).toLowerCase();
    case 'eintrag':
      return it.eintrag.toLowerCase();
    case 'bezeichnung':
      return it.bezeichnung.toLowerCase();
    case 'art':
      return it.fristArt.toLowerCase();
    case 'datum':
      return zeigeDatum(it.date);
    default:
      return it.st.label.toLowerCase();
  }
}

export const fristPasst = (it: FristItem, filter = fristFilter): boolean =>
  FRIST_SPALTEN.every((c) => {
    const f = filter[c].trim().toLowerCase();
    return !f || fristFilterWert(it, c).includes(f);
  });

let sichtbar: FristItem[] = [];

/** Hides rows failing any filter, without redrawing. */
export function applyFristFilters(): void {
  const body = document.querySelector('#view-fristen tbody');
  if (!body) return;
  let shown = 0;
  body.querySelectorAll<HTMLTableRowElement>('tr[data-frist]').forEach((tr, i) => {
    const it = sichtbar[i];
    const ok = !!it && fristPasst(it);
    tr.hidden = !ok;
    if (ok) shown += 1;
  });
  const aktiv = FRIST_SPALTEN.some((c) => fristFilter[c].trim() !== '');
  document.querySelector('#view-fristen .frist-reset')?.classList.toggle('aktiv', aktiv);
  setText(
    byId('fristFilterInfo'),
    aktiv
      ? T('frist.filter.info', 'Filter aktiv: {shown} von {gesamt} Fristen sichtbar', {
          shown,
          gesamt: sichtbar.length,
        })
      : '',
  );
}

export function fristFilterReset(): void {
  for (const c of FRIST_SPALTEN) fristFilter[c] = '';
  renderFristen();
}

export function fristShowAllSetzen(on: boolean): void {
  state.settings['fristShowAll'] = on;
  if (!istLeseModus()) saveState();
  renderFristen();
}

function kopfHTML(col: FristSpalte): ReturnType<typeof html> {
  const aktiv = fristSort.col === col;
  const pfeil = aktiv ? (fristSort.dir === 'asc' ? '▲' : '▼') : '↕';
  const label = kopfText[col]();
  return html`<th
    class="frist-sort${aktiv ? ' aktiv' : ''}"
    data-action="frist-sort"
    data-col="${col}"
    tabindex="0"
    role="button"
    title="${T('frist.sort.tip', 'Sortieren nach {label}', { label })}"
    aria-sort="${aktiv ? (fristSort.dir === 'asc' ? 'ascending' : 'descending') : 'none'}"
  >
    ${label} <span class="frist-pfeil" aria-hidden="true">${pfeil}</span>
  </th>`;
}

function zeileHTML(it: FristItem): ReturnType<typeof html> {
  const key = fristKey(it);
  const istDoc = it.regNr === 'DOC';
  const kannErledigen = it.rowIdx >= 0 || !!it.erledigt;
  return html`<tr
    data-frist="${key}"
    data-action="frist-jump"
    data-reg="${String(it.regNr)}"
    data-row="${it.rowIdx}"
    class="frist-row"
  >
    <td class="nowrap">
      <span class="reg-badge">${/^\d+$/.test(String(it.regNr)) ? 'R' + it.regNr : it.regNr}</span> ${it.regName}
    </td>
    <td>${it.eintrag}</td>
    <td>${it.bezeichnung || '—'}</td>
    <td>${it.fristArt}</td>
    <td class="nowrap">${zeigeDatum(it.date)}</td>
    <td><span class="frist-st" data-st="${it.st.key}">${it.st.label}</span></td>
    <td class="nowrap">
      ${
        kannErledigen
          ? html`<button
              type="button"
              class="btn btn-small lm-hide"
              data-action="frist-done"
              data-frist-key="${key}"
              title="${
                istDoc
                  ? T('frist.done.tipDoc', 'Nächste Prüfung dieses Dokuments auf heute + 1 Jahr setzen')
                  : T('frist.done.tip', 'Diese Frist als geprüft markieren und auf heute + 1 Jahr setzen')
              }"
            >
              ✓ ${T('frist.done.btn', 'Geprüft')}
            </button>`
          : ''
      }
      <button
        type="button"
        class="btn btn-small"
        data-action="frist-ics"
        data-frist-key="${key}"
        title="${T('frist.ics.tip', 'Diese Frist als Kalendereintrag (.ics) für Outlook/Kalender herunterladen (mit Erinnerung 7 Tage vorher)')}"
      >
        📅 ${T('frist.ics.btn', 'In Kalender')}
      </button>
    </td>
  </tr>`;
}

export function renderFristen(): void {
  const view = byId('view-fristen');
  if (!view) return;
  const items = collectFristen();
  sichtbar = sortFristItems(items);
  const overdue = items.filter((i) => i.st.key === 'overdue').length;
  const soon = items.filter((i) => i.st.key === 'soon').length;
  const schalter = html`<label class="frist-switch"
    ><input type="checkbox" data-change="frist-show-all" ${fristShowAll() ? html`checked` : ''} />
    ${T('frist.showAll', 'Alle Datumsspalten anzeigen (auch ohne Prüfcharakter)')}</label
  >`;
  const kopf = html`<h2>${T('frist.title', 'Fristen & Erinnerungen')}</h2>
    <p class="muted">
      ${T(
        'frist.intro',
        'Prüf-, Audit- und Fälligkeitstermine automatisch aus allen Registern gesammelt (z. B. nächste Prüfung, Fälligkeit, Gültigkeit, Turnus). Reine Ausgabe-/Erstellungsdaten sind ausgeblendet. Nach Datum sortiert. Ein Klick auf eine Zeile springt zum zugehörigen Register.',
      )}
    </p>
    ${schalter}`;
  if (items.length === 0) {
    setMarkup(
      view,
      html`<div class="card frist-card">
        ${kopf}
        <p class="frist-leer">
          ${T(
            'frist.none',
            'Keine datierten Fristen gefunden. Tragen Sie Datumswerte in die Register ein (Format TT.MM.JJJJ oder JJJJ-MM-TT), z. B. „Nächste Prüfung“, „Fälligkeit“ oder „Gültig bis“.',
          )}
        </p>
      </div>`,
    );
    return;
  }
  setMarkup(
    view,
    html`<div class="card frist-card">
      ${kopf}
      <div class="toolbar">
        <button
          type="button"
          class="btn"
          data-action="frist-ics-all"
          title="${T('frist.icsAll.tip', 'Alle Fristen als eine iCalendar-Datei (.ics) für Outlook/Kalender exportieren – je Frist eine Erinnerung 7 Tage vorher')}"
        >
          📅 ${T('frist.icsAll', 'Alle Fristen als .ics exportieren')}
        </button>
      </div>
      <div class="frist-zaehler">
        <div class="frist-z" data-st="overdue">
          <b id="fristAnzOverdue">${overdue}</b> ${T('frist.z.overdue', 'überfällig')}
        </div>
        <div class="frist-z" data-st="soon">
          <b id="fristAnzSoon">${soon}</b> ${T('frist.z.soon', 'fällig in 30 Tagen')}
        </div>
        <div class="frist-z"><b id="fristAnzAll">${items.length}</b> ${T('frist.z.all', 'Fristen insgesamt')}</div>
      </div>
      <div class="frist-wrap">
        <table class="tbl frist-table">
          <thead>
            <tr>
              ${FRIST_SPALTEN.map(kopfHTML)}
              <th>${T('frist.col.aktion', 'Aktion')}</th>
            </tr>
            <tr class="frist-filter-row">
              ${FRIST_SPALTEN.map(
                (c) =>
                  html`<th>
                    <input
                      type="text"
                      data-input="frist-filter"
                      data-col="${c}"
                      placeholder="${T('reg.filter.ph', 'Filter…')}"
                      aria-label="${filterAria[c]()}"
                      value="${fristFilter[c]}"
                    />
                  </th>`,
              )}
              <th>
                <button
                  type="button"
                  class="btn btn-small frist-reset"
                  data-action="frist-filter-reset"
                  title="${T('frist.filter.resetTip', 'Alle Fristfilter zurücksetzen')}"
                >
                  ${T('frist.filter.reset', 'Filter zurücksetzen')}
                </button>
              </th>
            </tr>
          </thead>
          <tbody>
            ${sichtbar.map(zeileHTML)}
          </tbody>
        </table>
      </div>
      <p id="fristFilterInfo" class="muted small"></p>
    </div>`,
  );
  applyFristFilters();
}
