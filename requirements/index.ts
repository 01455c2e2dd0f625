// The one entry point of this feature for the rest of the page.
import { registerCatalogue } from '../core/texte';
import { registerView, switchTab } from '../core/views';
import { action, onChange, onInput } from '../core/dispatch';
import { registerSearchGroup } from '../core/search';
import { REQ_SUCHGRUPPE } from './suche';
import { registerEscapeHandler } from '../core/keyboard';
import { registerStartStep } from '../core/boot';
import { setDebounceRenderHook } from '../core/persist';
import {
  DATA_ANFORDERUNGEN,
  DATA_GAPDETAILS,
  DATA_ITACT,
  DATA_NACHWEISE,
  DATA_NIS2_KATALOG,
  DATA_NORM_PROFILE,
  NIS2_ITEM_KURZTITEL,
  vdsSchichtZeigen,
} from './katalog';
import { cycleStatus, getAssess, reqKatalog } from './bewertung';
import {
  applyReqMode,
  dashJumpToClause,
  onSearchInput,
  refreshAnforderungen,
  renderAnforderungenView,
  redrawRequirementList,
  refreshGroupProgress,
  renderRequirements,
  resetFilters,
  setAllGroupsCollapsed,
  setFilter,
  setReqSort,
  setReqSuggestOpen,
  toggleGroup,
  updateSidebarCounts,
  zumGlossar,
} from './liste-view';
import { fillEvidenz, onReqTextInput, toggleCardDetail, updateCardStatus } from './karte';
import {
  addEvidenzImage,
  addEvidenzLink,
  closeLightbox,
  evLinkOeffnen,
  installEvPasteAndDrop,
  openLightbox,
  removeEvidenzImage,
  removeEvidenzLink,
} from './anhaenge';
import { verweise, type DokAnsicht } from './verweise';
import { renderDashboard, statusFarbVariablen } from './dashboard';
import {
  reqSuggestApplyTicked,
  reqSuggestBackdrop,
  reqSuggestClose,
  reqSuggestOpen,
  reqSuggestTick,
  setReqSuggestRedraw,
} from './vorschlag';

export { getAssess, statusComplete, cycleStatus, pct, reqKatalog, reqStatus } from './bewertung';
export {
  STATUS_OPTIONS,
  STATUS_COLORS,
  STATUS_LABELS_REP,
  DATA_NIS2_KATALOG,
  NIS2_ITEM_KURZTITEL,
  katalogFuehrtItact,
  nkFeld,
  nis2ItemTitle,
  nis2SectionShortTitle,
  nistSchichtZeigen,
  vdsSchichtZeigen,
  datumsformatIso,
} from './katalog';
export { LOCALE } from './locale';
export type { Anforderung, Nis2Katalog } from './katalog';
export { dashJumpToClause, normJumpToClause, applyReqMode, setReqSuggestOpen, setReqNistRender } from './liste-view';
export {
  renderRequirements,
  buildSidebar,
  updateSidebarCounts,
  refreshGroupProgress,
  setAllGroupsCollapsed,
} from './liste-view';
export { reqCardHTML, updateCardStatus, fillEvidenz } from './karte';
export { evAttachHTML, refreshEvAttach } from './anhaenge';
export { compressImage } from './bild';
export { nachweisSuggestion, resolveReqDoc, dokAnzeigeName } from './dokumente';
export { setReqVerweise, type ReqVerweise } from './verweise';
export {
  reqSuggestBelege,
  reqSuggestStatus,
  reqSuggestCompute,
  reqSuggestGapInfo,
  reqSuggestOpen,
  reqSuggestApply,
  reqSuggestDotHTML,
} from './vorschlag';
export {
  renderDashboard,
  kpiDashWidgetHTML,
  dashTopRisksHTML,
  dashTopFristenHTML,
  dashDocRegStatusHTML,
  nis2CoverageCardHTML,
  ringSVG,
  donutSVG,
} from './dashboard';
export { ampelColorForPct, kpiRegister, kpiColIdx } from './dashboard-modell';
export { nis2ShortLabels, nis2SortKey, nis2ParseRefKey, nis2Categories } from './liste-modell';
export { euNis2RefLabel, sortRequirementsByNis2, reqArt21Letters } from './art21';
export { reqItactIndex } from './bewertung';

const EMPTY_PROFILE = Object.freeze({ profil: '', stand: '', by_section: {}, by_id: {} });

/** Registers the catalogues, the view, the actions, the search group and the start-up work. */
export function register(): void {
  registerCatalogue('DATA_ANFORDERUNGEN', DATA_ANFORDERUNGEN);
  registerCatalogue('DATA_NACHWEISE', DATA_NACHWEISE);
  registerCatalogue('DATA_GAPDETAILS', DATA_GAPDETAILS);
  registerCatalogue('DATA_ITACT', DATA_ITACT);
  registerCatalogue('NIS2_ITEM_KURZTITEL', NIS2_ITEM_KURZTITEL);
  registerCatalogue('DATA_NIS2_KATALOG', DATA_NIS2_KATALOG);
  // Without the guideline layer no mapping profile may name ids outside the loaded catalogue.
  registerCatalogue('DATA_NORM_PROFILE', vdsSchichtZeigen() ? DATA_NORM_PROFILE : EMPTY_PROFILE);

  registerView('anforderungen', renderAnforderungenView, refreshAnforderungen);
  registerView('uebersicht', renderDashboard, renderDashboard);
  setReqSuggestOpen(reqSuggestOpen);
  setReqSuggestRedraw(() => {
    renderRequirements();
    updateSidebarCounts();
    refreshGroupProgress();
  });
  action('req-suggest', () => reqSuggestOpen());
  action('req-sugg-cancel', () => reqSuggestClose());
  action('req-sugg-apply', () => reqSuggestApplyTicked());
  action('req-sugg-backdrop', reqSuggestBackdrop);
  onChange('req-sugg-tick', () => reqSuggestTick());
  registerEscapeHandler(() => {
    if (!document.getElementById('reqSuggest')) return false;
    reqSuggestClose();
    return true;
  });
  if (typeof document !== 'undefined') statusFarbVariablen();
  action('dash-tab', (el) => switchTab(el.dataset['view'] ?? 'uebersicht'));
  action('dash-reg', (el) => verweise().fristJumpToRegister(el.dataset['reg'] ?? ''));
  action('dash-kpi-row', (el) => verweise().kpiJumpToRow(el.dataset['reg'] ?? '', el.dataset['kpi'] ?? ''));
  action('dash-req', (el) => dashJumpToClause(el.dataset['req'] ?? ''));
  setDebounceRenderHook(redrawRequirementList);
  // Every catalogue id has its record from the first start on.
  registerStartStep(() => {
    for (const req of reqKatalog()) getAssess(req.id);
  });

  // list and sidebar
  onInput('req-search', (el) => onSearchInput(el));
  action('req-filter', (el) => setFilter(el.dataset['filter'] ?? '', el.dataset['wert'] ?? 'alle'));
  action('req-filter-reset', () => resetFilters());
  action('req-group', (el) => applyReqMode(el.dataset['modus'] ?? 'vds'));
  action('req-sort', (el) => setReqSort(el.dataset['modus'] ?? 'vds'));
  action('req-mode', (el) => applyReqMode(el.dataset['modus'] ?? 'vds'));
  action('req-group-toggle', (el) => toggleGroup(el));
  action('req-collapse-all', (el) => setAllGroupsCollapsed(el.dataset['flag'] === '1'));
  action('req-glossar', () => zumGlossar());

  // card
  const card = (el: HTMLElement): HTMLElement | null => el.closest<HTMLElement>('.req-card[data-req]');
  action('req-cycle', (el) => {
    const c = card(el);
    if (c) updateCardStatus(c, cycleStatus(getAssess(c.dataset['req'] ?? '').status));
  });
  onChange('req-status', (el) => {
    const c = card(el);
    if (c) updateCardStatus(c, (el as HTMLSelectElement).value);
  });
  action('req-detail', (el) => toggleCardDetail(el));
  onInput('req-text', (el) => onReqTextInput(el));
  action('req-fill-evidenz', (el) => fillEvidenz(el.dataset['req'] ?? '', card(el)));
  action('req-doc-view', (el) =>
    verweise().openDocView(
      el.dataset['file'] ?? '',
      (el.dataset['mode'] === 'beispiel' ? 'beispiel' : 'leer') as DokAnsicht,
    ),
  );
  action('req-reg-jump', (el) => verweise().fristJumpToRegister(el.dataset['nr'] ?? ''));

  // evidence attachments
  onChange('req-ev-file', (el) => {
    const input = el as HTMLInputElement;
    const file = input.files?.[0];
    const id = input.dataset['req'] ?? '';
    input.value = ''; // the same file can be chosen again
    if (file && id) void addEvidenzImage(id, file);
  });
  action('req-ev-link-add', (el) => addEvidenzLink(el.dataset['req'] ?? ''));
  action('req-ev-img-del', (el, ev) => {
    ev.stopPropagation();
    removeEvidenzImage(el.dataset['req'] ?? '', Number(el.dataset['idx']));
  });
  action('req-ev-link-del', (el) => removeEvidenzLink(el.dataset['req'] ?? '', Number(el.dataset['idx'])));
  action('req-ev-link-open', (el) => evLinkOeffnen(el.dataset['url'] ?? ''));
  action('req-ev-zoom', (el) => {
    const bild = getAssess(el.dataset['req'] ?? '').evAttach[Number(el.dataset['idx'])];
    openLightbox(typeof bild?.data === 'string' ? bild.data : '');
  });
  registerEscapeHandler(() => closeLightbox());
  installEvPasteAndDrop();

  registerSearchGroup(REQ_SUCHGRUPPE);
}
