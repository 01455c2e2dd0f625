// The Requirements view: sidebar with search, grouping, sorting, filters and counts; the mode
// switch; the KPI bar over the filtered list; the grouped cards with collapsible groups; and the
// entry points through which other views jump to one requirement.
import { html, type Markup } from '../core/html';
import { byId, setMarkup } from '../core/dom';
import { LP, T, etikett } from '../core/texte';
import { state } from '../core/state';
import { debounceRender, saveState } from '../core/persist';
import { istLeseModus } from '../core/lesemodus';
import { switchTab } from '../core/views';
import { toast } from '../core/toast';
import { STATUS_OPTIONS, katalogFuehrtItact, nistSchichtZeigen, type Anforderung } from './katalog';
import { pct, reqById, reqItactIndex, reqKatalog, reqStatus } from './bewertung';
import {
  filteredRequirements,
  getReqSort,
  groupRequirements,
  gruppeEingeklappt,
  gruppenQuote,
  isAnyFilterActive,
  kpiZahlen,
  reqGroupAnzeige,
  reqGroupKey,
  tierAuswahl,
  zaehleNach,
  type ListenKontext,
  type ReqGruppe,
} from './liste-modell';
import { setNachStatusAenderung } from './karte';
import { karteHerstellen, kartenAuffrischen, kartenFuer, kartenVergessen } from './liste-karten';
import { bildAdressenAufraeumen } from './anhaenge';
import { eigeneTexte } from './eigene-texte';

export type ReqModus = 'vds' | 'nis2' | 'nist';

const s = (): Record<string, unknown> => state.settings as Record<string, unknown>;
const kontext = (): ListenKontext => ({
  katalog: reqKatalog(),
  itact: reqItactIndex(),
  statusOf: reqStatus,
  eigeneTexte,
});
const VERB_WERTE = ['Pflicht', 'Empfehlung', 'Optional'] as const;

/** View settings may change in read mode, but only an editable database is written. */
function ansichtSpeichern(): void {
  if (!istLeseModus()) saveState();
}

let suchTimer: ReturnType<typeof setTimeout> | null = null;
/** Redraw 220 ms after the last keystroke (and save, unless read-only). */
function suchRedraw(): void {
  if (!istLeseModus()) {
    debounceRender();
    return;
  }
  if (suchTimer) clearTimeout(suchTimer);
  suchTimer = setTimeout(() => {
    suchTimer = null;
    redrawRequirementList();
  }, 220);
}

// ---- the frame -----------------------------------------------------------------------------------

let modus: ReqModus = 'vds';
export const reqModus = (): ReqModus => modus;

let statusVorschlag: (() => void) | null = null;
/** The status suggestion panel hands in its opener; the toolbar shows its button from then on. */
export function setReqSuggestOpen(fn: () => void): void {
  statusVorschlag = fn;
}

/** Builds the whole view: sidebar, mode switch, toolbar, KPI bar and list. */
export function renderAnforderungenView(): void {
  const view = byId('view-anforderungen');
  if (!view) return;
  const nist = nistSchichtZeigen();
  const modusBtn = (m: ReqModus, label: string): Markup =>
    html`<button
      type="button"
      class="req-mode"
      role="tab"
      data-action="req-mode"
      data-modus="${m}"
      aria-selected="${String(m === modus)}"
    >
      ${label}
    </button>`;
  setMarkup(
    view,
    html`<div class="req-layout">
      <aside id="reqSidebar" class="req-sidebar"></aside>
      <div class="req-main">
        <div class="req-modes" role="tablist">
          ${modusBtn('vds', T('req.mode.vds', 'Anforderungen'))} ${modusBtn('nis2', T('req.mode.nis2', 'NIS-2'))}
          ${nist ? modusBtn('nist', T('req.mode.nist', 'NIST CSF 2.0')) : ''}
        </div>
        <div id="reqToolbar" class="req-toolbar">
          <span class="muted">${T('req.tb.label', 'Kapitel/Gruppen:')}</span>
          <button
            type="button"
            class="btn btn-small"
            data-action="req-collapse-all"
            data-flag="1"
            title="${T('req.tb.collapseTip', 'Alle Kapitel und Gruppen einklappen')}"
          >
            ${T('req.tb.collapse', 'Alle einklappen')}
          </button>
          <button
            type="button"
            class="btn btn-small"
            data-action="req-collapse-all"
            data-flag="0"
            title="${T('req.tb.expandTip', 'Alle Kapitel und Gruppen ausklappen')}"
          >
            ${T('req.tb.expand', 'Alle ausklappen')}
          </button>
          ${
            statusVorschlag
              ? html`<button
                  type="button"
                  class="btn btn-small lm-hide"
                  data-action="req-suggest"
                  title="${T(
                    'req.tb.suggestTip',
                    'Status aus dem Stand verknüpfter Dokumente/Register vorschlagen (schlägt vor, setzt nicht stillschweigend)',
                  )}"
                >
                  ${T('req.tb.suggest', 'Status-Vorschlag')}
                </button>`
              : ''
          }
        </div>
        <div id="reqKpi" class="req-kpi"></div>
        <div id="reqList" class="req-list"></div>
        ${nist ? html`<div id="reqNist" class="req-nist" hidden></div>` : ''}
      </div>
    </div>`,
  );
  buildSidebar();
  const feld = byId<HTMLInputElement>('reqSearch');
  if (feld) feld.value = String(s()['search'] ?? '');
  syncGroupSortButtons();
  renderRequirements();
  frischGezeichnet = true;
  queueMicrotask(() => (frischGezeichnet = false));
}

/** True while the view was drawn in the running task (entering the tab then reuses its cards as they are). */
let frischGezeichnet = false;

// ---- sidebar -------------------------------------------------------------------------------------

function filterKnopf(filter: string, wert: string, label: string, aktiv: boolean): Markup {
  return html`<button
    type="button"
    class="req-filter${aktiv ? ' active' : ''}"
    data-action="req-filter"
    data-filter="${filter}"
    data-wert="${wert}"
    aria-pressed="${String(aktiv)}"
  >
    <span class="req-filter-label">${label}</span><span class="req-cnt" data-cnt="${filter}:${wert}">0</span>
  </button>`;
}

const filterWert = (key: string): string => {
  const v = s()[key];
  return typeof v === 'string' && v !== '' ? v : 'alle';
};

/** Rebuilds the filter lists and their counts. */
export function buildSidebar(): void {
  const bar = byId('reqSidebar');
  if (!bar) return;
  const katalog = reqKatalog();
  const mitItact = katalogFuehrtItact(katalog);
  const suche = byId<HTMLInputElement>('reqSearch');
  const suchText = suche ? suche.value : String(s()['search'] ?? '');
  const gruppe = (titel: string, inhalt: Markup, tip = ''): Markup =>
    html`<div class="req-side-group">
      <h4>${titel}${tip ? html` <span class="req-info" title="${tip}">ⓘ</span>` : ''}</h4>
      ${inhalt}
    </div>`;
  setMarkup(
    bar,
    html`${gruppe(
        T('req.side.search', 'Suche'),
        html`<input
          id="reqSearch"
          type="search"
          autocomplete="off"
          data-input="req-search"
          placeholder="${T('req.side.searchPh', 'Volltextsuche...')}"
          value="${suchText}"
        />`,
      )}
      ${gruppe(
        T('req.side.grouping', 'Gruppierung'),
        html`<div class="req-toggle">
          <button type="button" class="req-group-mode" data-action="req-group" data-modus="vds">
            ${T('req.side.groupVds', 'NIS-2-Handlungsfelder (DVO 2024/2690)')}
          </button>
          ${
            mitItact
              ? html`<button type="button" class="req-group-mode" data-action="req-group" data-modus="nis2">
                  ${T('req.side.groupNis2', 'NIS2-Kategorien')}
                </button>`
              : ''
          }
          ${
            nistSchichtZeigen()
              ? html`<button type="button" class="req-group-mode" data-action="req-group" data-modus="nist">
                  ${T('req.mode.nist', 'NIST CSF 2.0')}
                </button>`
              : ''
          }
        </div>`,
      )}
      ${gruppe(
        T('req.side.sorting', 'Sortierung'),
        html`<div class="req-toggle">
          <button type="button" class="req-sort-mode" data-action="req-sort" data-modus="vds">
            ${T('req.side.sortVds', 'Verordnungsreihenfolge')}
          </button>
          ${
            mitItact
              ? html`<button type="button" class="req-sort-mode" data-action="req-sort" data-modus="nis2">
                  ${T('req.side.sortNis2', 'NIS-2 aufsteigend')}
                </button>`
              : ''
          }
        </div>`,
      )}
      ${gruppe(
        T('req.side.status', 'Status'),
        html`${filterKnopf('filterStatus', 'alle', T('req.side.all', 'Alle'), filterWert('filterStatus') === 'alle')}
        ${STATUS_OPTIONS.map((st) =>
          filterKnopf('filterStatus', st, etikett('status', st), filterWert('filterStatus') === st),
        )}`,
      )}
      ${
        mitItact
          ? gruppe(
              T('req.side.verb', 'Verbindlichkeit'),
              html`${filterKnopf('filterVerb', 'alle', T('req.side.all', 'Alle'), filterWert('filterVerb') === 'alle')}
              ${VERB_WERTE.map((v) =>
                filterKnopf('filterVerb', v, etikett('verbindlichkeit', v), filterWert('filterVerb') === v),
              )}`,
              glossarTipText('verbindlichkeit'),
            )
          : ''
      }
      ${
        mitItact
          ? gruppe(
              T('req.side.tier', 'Geltungsbereich / Stufe'),
              html`${filterKnopf('filterTier', 'alle', T('req.side.all', 'Alle'), filterWert('filterTier') === 'alle')}
              ${tierAuswahl(katalog).map((t) => filterKnopf('filterTier', t, t, filterWert('filterTier') === t))}`,
              glossarTipText('tier'),
            )
          : ''
      }
      <button type="button" id="filterReset" class="btn btn-small req-reset" data-action="req-filter-reset">
        ${T('req.side.reset', 'Filter zurücksetzen')}
      </button>`,
  );
  updateSidebarCounts();
  syncGroupSortButtons();
}

function glossarTipText(key: string): string {
  const t = LP<Record<string, unknown>>('GLOSSAR_TIPS', {})[key];
  return typeof t === 'string' ? t : '';
}

/** Counts per choice over the whole catalogue, not the filtered list. */
export function updateSidebarCounts(): void {
  const bar = byId('reqSidebar');
  if (!bar) return;
  const katalog = reqKatalog();
  const zaehler: Record<string, Map<string, number>> = {
    filterStatus: zaehleNach(katalog, (r) => reqStatus(r.id)),
    filterVerb: zaehleNach(katalog, (r) => String(r.verbindlichkeit ?? '')),
    filterTier: zaehleNach(katalog, (r) => String(r.tier ?? '')),
  };
  bar.querySelectorAll<HTMLElement>('[data-cnt]').forEach((el) => {
    const [filter = '', wert = ''] = (el.dataset['cnt'] ?? '').split(/:(.*)/s);
    const n = wert === 'alle' ? katalog.length : (zaehler[filter]?.get(wert) ?? 0);
    const t = String(n);
    if (el.textContent !== t) el.textContent = t;
  });
}

/** Marks the chosen value of each filter (after a filter change the counts stay as they are). */
function syncFilterButtons(): void {
  document.querySelectorAll<HTMLElement>('#reqSidebar [data-filter]').forEach((b) => {
    const aktiv = filterWert(b.dataset['filter'] ?? '') === b.dataset['wert'];
    b.classList.toggle('active', aktiv);
    b.setAttribute('aria-pressed', String(aktiv));
  });
}

function syncGroupSortButtons(): void {
  const katalog = reqKatalog();
  const gruppe = modus === 'nist' ? 'nist' : reqGroupAnzeige(s(), katalog);
  const sort = getReqSort(s(), katalog);
  document.querySelectorAll<HTMLElement>('#reqSidebar .req-group-mode').forEach((b) => {
    const aktiv = b.dataset['modus'] === gruppe;
    b.classList.toggle('active', aktiv);
    b.setAttribute('aria-pressed', String(aktiv));
  });
  document.querySelectorAll<HTMLElement>('#reqSidebar .req-sort-mode').forEach((b) => {
    const aktiv = b.dataset['modus'] === sort;
    b.classList.toggle('active', aktiv);
    b.setAttribute('aria-pressed', String(aktiv));
  });
}

// ---- KPI bar and list ----------------------------------------------------------------------------

function kpiHTML(list: readonly Anforderung[], gesamt: number): Markup {
  const z = kpiZahlen(list, reqStatus, pct);
  return html`<div class="req-kpi-tile">
      <div class="req-kpi-h">${T('req.kpi.compliance', 'Erfüllungsgrad (gefiltert)')}</div>
      <div class="req-kpi-v" data-kpi="quote">${z.quote}%</div>
      <div class="req-bar"><span style="width:${z.quote}%"></span></div>
      <div class="req-kpi-s">
        ${z.erfuellt + z.na} ${T('req.kpi.fulfilledNa', 'erfüllt/N.A.')} ${T('req.kpi.of', 'von')} ${z.gezeigt}
      </div>
    </div>
    <div class="req-kpi-tile">
      <div class="req-kpi-h">${T('req.kpi.shown', 'Angezeigte Anforderungen')}</div>
      <div class="req-kpi-v" data-kpi="shown">${z.gezeigt}</div>
      <div class="req-kpi-s">${T('req.kpi.total', 'von {n} gesamt', { n: gesamt })}</div>
    </div>
    <div class="req-kpi-tile blue">
      <div class="req-kpi-h">${T('req.kpi.inProgress', 'In Arbeit')}</div>
      <div class="req-kpi-v" data-kpi="progress">${z.inArbeit}</div>
      <div class="req-kpi-s amber">${z.teilweise} ${T('req.kpi.partial', 'teilweise')}</div>
    </div>
    <div class="req-kpi-tile red">
      <div class="req-kpi-h">${T('req.kpi.open', 'Offen / Nicht erfüllt')}</div>
      <div class="req-kpi-v" data-kpi="open">${z.offen + z.nichtErfuellt}</div>
      <div class="req-kpi-s">
        ${z.offen} ${T('req.kpi.openS', 'offen')},
        <span class="red">${z.nichtErfuellt} ${T('req.kpi.notFulfilled', 'nicht erfüllt')}</span>
      </div>
    </div>`;
}

function gruppeHTML(g: ReqGruppe): Markup {
  if (g.info) {
    return html`<section class="req-group info" data-gkey="${g.key}">
      <div class="req-group-head info" data-action="req-glossar" title="${T('req.info.tip', 'Zum Glossar springen')}">
        <span class="req-group-label">${g.label}</span> <span class="req-tag">Info</span>
        <span class="muted">→ ${T('req.info.glossar', 'Glossar')}</span>
      </div>
      <p class="req-info-note" data-action="req-glossar" title="${T('req.info.tip', 'Zum Glossar springen')}">
        ${g.note} → ${T('req.info.lookup', 'im Glossar nachschlagen')}
      </p>
    </section>`;
  }
  const zu = gruppeEingeklappt(g.key, s());
  const quote = gruppenQuote(
    g.items.map((r) => reqStatus(r.id)),
    pct,
  );
  return html`<section class="req-group" data-gkey="${g.key}">
    <button type="button" class="req-group-head" data-action="req-group-toggle" aria-expanded="${String(!zu)}">
      <span class="req-caret" aria-hidden="true"></span>
      <span class="req-group-label">${g.label}</span>
      <span class="req-group-count">${g.items.length}</span>
      <span class="req-bar"><span style="width:${quote}%"></span></span>
      <span class="req-group-pct">${quote}%</span>
    </button>
    <div class="req-group-body" ${zu ? html`hidden` : ''}></div>
  </section>`;
}

/** Ids of the requirements of each drawn group (the bodies of collapsed groups are filled when opened). */
let gruppenIds = new Map<string, readonly Anforderung[]>();

/** Puts the cards of a group into its body (once) and has their details built as they come into view. */
function gruppeFuellen(body: HTMLElement, items: readonly Anforderung[]): void {
  if (body.dataset['gefuellt'] === '1') return;
  body.dataset['gefuellt'] = '1';
  body.append(...kartenFuer(items));
}

/**
 * Redraws the KPI bar and the grouped list from the filters, reusing the cards already built:
 * only cards never drawn before are built, and only the bodies of expanded groups are filled.
 */
export function redrawRequirementList(): void {
  const k = kontext();
  const list = filteredRequirements(s(), k);
  setMarkup(byId('reqKpi'), kpiHTML(list, k.katalog.length));
  const ziel = byId('reqList');
  if (!ziel) return;
  gruppenIds = new Map();
  if (!list.length) {
    setMarkup(
      ziel,
      html`<div class="card empty-state req-empty">
        ${T('req.list.empty', 'Keine Anforderungen entsprechen den aktuellen Filtern.')}
      </div>`,
    );
    return;
  }
  const gruppen = groupRequirements(list, s(), k);
  setMarkup(ziel, html`${gruppen.map((g) => gruppeHTML(g))}`);
  const sektionen = ziel.querySelectorAll<HTMLElement>(':scope > .req-group');
  gruppen.forEach((g, i) => {
    if (g.info) return;
    gruppenIds.set(g.key, g.items);
    const body = sektionen[i]?.querySelector<HTMLElement>(':scope > .req-group-body');
    if (body && !body.hidden) gruppeFuellen(body, g.items);
  });
}

/** Rebuilds the KPI bar and the grouped list from the filters and the stored records. */
export function renderRequirements(): void {
  kartenVergessen();
  bildAdressenAufraeumen();
  redrawRequirementList();
}

/** The KPI bar over the current filtered list (after a status change). */
function refreshKpi(): void {
  const k = kontext();
  setMarkup(byId('reqKpi'), kpiHTML(filteredRequirements(s(), k), k.katalog.length));
}

/** Recomputes the visible group bars from the statuses of the requirements in each group. */
export function refreshGroupProgress(): void {
  document.querySelectorAll<HTMLElement>('#reqList .req-group:not(.info)').forEach((g) => {
    const items = gruppenIds.get(g.dataset['gkey'] ?? '') ?? [];
    const quote = gruppenQuote(
      items.map((r) => reqStatus(r.id)),
      pct,
    );
    const bar = g.querySelector<HTMLElement>('.req-group-head .req-bar > span');
    if (bar) bar.style.width = quote + '%';
    const p = g.querySelector('.req-group-pct');
    if (p) p.textContent = quote + '%';
  });
}

let statusRedrawTimer: ReturnType<typeof setTimeout> | null = null;
/** After a status change: counts and bars now; under a status filter the list 650 ms after the last change. */
function nachStatusAenderung(): void {
  updateSidebarCounts();
  refreshGroupProgress();
  refreshKpi();
  if (filterWert('filterStatus') === 'alle') return;
  if (statusRedrawTimer) clearTimeout(statusRedrawTimer);
  statusRedrawTimer = setTimeout(() => {
    statusRedrawTimer = null;
    redrawRequirementList();
  }, 650);
}
setNachStatusAenderung(nachStatusAenderung);

// ---- handlers ------------------------------------------------------------------------------------

const collapsed = (): Record<string, boolean> => {
  const m = s()['collapsedGroups'];
  if (typeof m === 'object' && m !== null && !Array.isArray(m)) return m as Record<string, boolean>;
  const neu: Record<string, boolean> = {};
  s()['collapsedGroups'] = neu;
  return neu;
};

/** Inverts the shown state of one group and stores it; the list is not rebuilt. */
export function toggleGroup(head: HTMLElement): void {
  const sec = head.closest<HTMLElement>('.req-group');
  const body = sec?.querySelector<HTMLElement>('.req-group-body');
  const key = sec?.dataset['gkey'];
  if (!sec || !body || key === undefined) return;
  const zu = !body.hidden;
  if (!zu) gruppeFuellen(body, gruppenIds.get(key) ?? []);
  body.hidden = zu;
  head.setAttribute('aria-expanded', String(!zu));
  collapsed()[key] = zu;
  ansichtSpeichern();
}

/** Stores the flag for every requirement group of the current filtered grouping, saves and redraws. */
export function setAllGroupsCollapsed(flag: boolean): void {
  const k = kontext();
  const map = collapsed();
  for (const g of groupRequirements(filteredRequirements(s(), k), s(), k)) if (!g.info) map[g.key] = flag;
  ansichtSpeichern();
  redrawRequirementList();
}

export function setFilter(filter: string, wert: string): void {
  if (!['filterStatus', 'filterVerb', 'filterTier'].includes(filter)) return;
  s()[filter] = wert || 'alle';
  ansichtSpeichern();
  syncFilterButtons();
  redrawRequirementList();
}

export function resetFilters(): void {
  const st = s();
  st['filterStatus'] = 'alle';
  st['filterVerb'] = 'alle';
  st['filterTier'] = 'alle';
  st['search'] = '';
  const feld = byId<HTMLInputElement>('reqSearch');
  if (feld) feld.value = '';
  syncFilterButtons();
  redrawRequirementList();
  ansichtSpeichern();
}

export function onSearchInput(el: HTMLElement): void {
  s()['search'] = (el as HTMLInputElement).value;
  suchRedraw();
}

export function setReqSort(m: string): void {
  s()['reqSort'] = m === 'nis2' ? 'nis2' : 'vds';
  ansichtSpeichern();
  syncGroupSortButtons();
  redrawRequirementList();
}

let nistZeichnen: ((el: HTMLElement) => void) | null = null;
/** The NIST view hands in its drawing function. */
export function setReqNistRender(fn: (el: HTMLElement) => void): void {
  nistZeichnen = fn;
}

/** The mode switch: "vds", "nis2" or "nist" ("nist" falls back to "vds" when that layer is off). */
export function applyReqMode(m: string): void {
  const ziel: ReqModus = m === 'nist' ? (nistSchichtZeigen() ? 'nist' : 'vds') : m === 'nis2' ? 'nis2' : 'vds';
  modus = ziel;
  document.querySelectorAll<HTMLElement>('#view-anforderungen .req-mode').forEach((b) => {
    const aktiv = b.dataset['modus'] === ziel;
    b.classList.toggle('active', aktiv);
    b.setAttribute('aria-selected', String(aktiv));
  });
  const nist = byId('reqNist');
  const teile = ['reqKpi', 'reqToolbar', 'reqList'].map((id) => byId(id));
  if (ziel === 'nist') {
    teile.forEach((el) => el && (el.hidden = true));
    if (nist) {
      nist.hidden = false;
      nistZeichnen?.(nist);
    }
    syncGroupSortButtons();
    return;
  }
  if (nist) nist.hidden = true;
  teile.forEach((el) => el && (el.hidden = false));
  // Switching to the view re-applies the mode; only a changed setting is worth a save of the whole document.
  if (s()['group'] !== ziel || s()['reqGroupBy'] !== ziel) {
    s()['group'] = ziel;
    s()['reqGroupBy'] = ziel;
    ansichtSpeichern();
  }
  syncGroupSortButtons();
  redrawRequirementList();
}

/** Entering the tab re-applies the mode of the active switch button, which redraws the list. */
export function refreshAnforderungen(): void {
  if (!byId('reqList')) renderAnforderungenView();
  // Other views may have changed what the cards show; a view drawn in this same task is current.
  if (!frischGezeichnet) kartenAuffrischen();
  applyReqMode(modus);
}

function hervorheben(card: Element | null | undefined): void {
  if (!card) return;
  card.scrollIntoView({ block: 'center' });
  card.classList.add('req-flash');
  setTimeout(() => card.classList.remove('req-flash'), 1600);
}

const cardSel = (id: string): string =>
  `#reqList .req-card[data-req="${typeof CSS !== 'undefined' && CSS.escape ? CSS.escape(id) : id}"]`;

/** Opens a requirement's card: filters cleared, its group expanded, scrolled to and highlighted. */
export function dashJumpToClause(id: string): void {
  const st = s();
  st['filterStatus'] = 'alle';
  st['filterVerb'] = 'alle';
  st['filterTier'] = 'alle';
  st['search'] = '';
  const req = reqById(id);
  if (req) collapsed()[reqGroupKey(req, reqGroupAnzeige(st, reqKatalog()), reqItactIndex())] = false;
  ansichtSpeichern();
  const feld = byId<HTMLInputElement>('reqSearch');
  if (feld) feld.value = '';
  syncFilterButtons();
  switchTab('anforderungen'); // entering the tab redraws the list
  karteHerstellen(id, 4);
  setTimeout(() => hervorheben(karteHerstellen(id, 4) ?? document.querySelector(cardSel(id))), 60);
}

/** Searches for a clause: filters cleared, the text as search, the first card highlighted. */
export function normJumpToClause(text: string): void {
  const klausel = String(text ?? '').trim();
  const st = s();
  st['filterStatus'] = 'alle';
  st['filterVerb'] = 'alle';
  st['filterTier'] = 'alle';
  st['search'] = klausel;
  ansichtSpeichern();
  const feld = byId<HTMLInputElement>('reqSearch');
  if (feld) feld.value = klausel;
  syncFilterButtons();
  switchTab('anforderungen'); // entering the tab redraws the list
  toast(T('req.jump.clause', 'NIS 2 {klausel}', { klausel }));
  const erste = (): Element | null => {
    const el = document.querySelector<HTMLElement>('#reqList .req-card[data-req]');
    return (el && karteHerstellen(el.dataset['req'] ?? '', 4)) ?? el;
  };
  setTimeout(() => hervorheben(erste()), 80);
}

/** The information groups lead to the glossary. */
export function zumGlossar(): void {
  document.getElementById('menuDrop')?.setAttribute('hidden', '');
  switchTab('glossar');
}
