// The one entry point of the registers feature for the rest of the page: the row store and
// column identity, the register card, CSV, deadlines and the register jump.
import { registerExampleRemover } from '../core/beispiele';
import { REG_BEISPIEL_ENTFERNER } from './beispiele-entfernen';
import { installDatumZelle } from './datum-zelle';
import { registerView, setAfterSwitch } from '../core/views';
import { action, onBlur, onChange, onFocus, onInput } from '../core/dispatch';
import { registerInitialSettings, registerMigration, registerSettingsRepair } from '../core/state';
import { registerSearchGroup } from '../core/search';
import { registerMenuEntry } from '../core/shell';
import { T } from '../core/texte';
import { normRegZoom } from './anzeige';
import { migrateDataset, migrateScrmOwnerRow } from './migration';
import { renderRegisters, regTocScroll } from './register-view';
import { measureAllRegHeads } from './register-karte';
import {
  onCellBlur,
  onCellFocus,
  onCellInput,
  onDateChange,
  onExtInput,
  onFilterInput,
  onSelectChange,
  onStatusChange,
  regAddRow,
  regDeleteRow,
  regExtOpen,
  regFilterClear,
  regRestoreExamples,
  regZoomStep,
} from './register-edit';
import { exportRegisterCSV, importRegisterCSV } from './register-csv';
import { installSpaltenGesten } from './spalten-gesten';
import { installFenster } from './register-fenster';
import { REG_SUCHGRUPPE } from './suche';
import {
  applyFristFilters,
  fristFilter,
  fristFilterReset,
  fristShowAllSetzen,
  fristSortBy,
  renderFristen,
  type FristSpalte,
} from './fristen-view';
import { fristErledigtVonKey, resetAllFristen, setFristRedraw } from './fristen-aktionen';
import { fristIcsAllDownload, fristIcsFromKey } from './fristen-ics';
import { fristJumpToRegister } from './fristen-sprung';

export {
  DATA_REGISTER_BEISPIELE,
  CK_OPT_STUFE,
  CK_OPT_BEHANDLUNG,
  CK_OPT_STATUS,
  registerByNr,
  regKey,
  spaltenKeys,
  spaltenIdx,
  rollenIdx,
  spaltenTyp,
  istFristSpalte,
  isRiskRegNr,
  isLieferantRegNr,
  isMergedAwayRegNr,
  mergedRegCarrier,
  mergedRegEinstufung,
  type RegisterEintrag,
  type SpaltenTyp,
} from './katalog';
export {
  getRegRows,
  regRowsByEinstufung,
  einstufungColIdx,
  regRowLabel,
  ensureRegMeta,
  regMetaStatusPeek,
  regMetaSet,
  getRegExt,
  zelle,
  setZelle,
  REG_META_STATUS,
  type RegMetaStatus,
} from './zeilen';
export { normName, tokens, safeFileName } from './namen';
export { toCSV, parseCSV } from './csv';
export {
  regCardHTML,
  regZoomBarHTML,
  refreshRegTable,
  rebuildRegTable,
  applyRegFilters,
  measureAllRegHeads,
} from './register-karte';
export { applyRegZoom, getRegZoom } from './anzeige';
export { onRegRowsChanged } from './hooks';
export { fristJumpToRegister, kpiJumpToRow, onRegSprung } from './fristen-sprung';
export { parseFristDate, fristStatus, fmtFristDate, type FristStatus } from './fristen-datum';
export {
  collectFristen,
  registerFristProvider,
  type FristItem,
  type FristEingabe,
  type FristProvider,
} from './fristen-sammeln';
export { fristIcs } from './fristen-ics';
export { renderFristen } from './fristen-view';

/** Registers the feature's views, actions, search group, menu entry and loader hooks. */
export function register(): void {
  registerInitialSettings((s) => {
    s['fristShowAll'] = false;
    s['regZoom'] = 100;
  });
  registerSettingsRepair((s) => {
    s['regZoom'] = normRegZoom(s['regZoom']);
    if (typeof s['fristShowAll'] !== 'boolean') s['fristShowAll'] = false;
  });
  registerMigration(10, migrateDataset);
  registerMigration(20, migrateScrmOwnerRow);

  registerView('register', renderRegisters);
  registerView('fristen', renderFristen, renderFristen);
  setAfterSwitch(measureAllRegHeads);
  setFristRedraw(renderFristen);
  registerSearchGroup(REG_SUCHGRUPPE);
  registerExampleRemover(REG_BEISPIEL_ENTFERNER);
  registerMenuEntry({
    id: 'frist-reset-all',
    order: 40,
    section: 1,
    label: () => T('frist.reset.menu', '📅 Alle Fristen zurücksetzen (heute + 1 Jahr)'),
    run: () => resetAllFristen(),
    mutating: true,
    title: () => T('frist.reset.tip', ''),
  });

  const nr = (el: HTMLElement): string => el.dataset['reg'] ?? '';
  onFocus('reg-cell', onCellFocus);
  onInput('reg-cell', onCellInput);
  onBlur('reg-cell', onCellBlur);
  onChange('reg-sel', onSelectChange);
  onChange('reg-date', onDateChange);
  installDatumZelle();
  onChange('reg-status', onStatusChange);
  onInput('reg-ext', onExtInput);
  onInput('reg-filter', onFilterInput);
  action('reg-ext-open', (el) => regExtOpen(nr(el)));
  action('reg-add', (el) => regAddRow(nr(el)));
  action('reg-del', (el) => regDeleteRow(nr(el), Number(el.dataset['row'])));
  action('reg-restore', (el) => regRestoreExamples(nr(el)));
  action('reg-filter-clear', (el) => regFilterClear(nr(el)));
  action('reg-zoom', (el) => regZoomStep(Number(el.dataset['delta'] ?? 0)));
  action('reg-toc', (el) => regTocScroll(nr(el)));
  action('reg-export', (el) => exportRegisterCSV(nr(el)));
  action('reg-import', (el) => el.closest('.reg-tools')?.querySelector<HTMLInputElement>('.reg-import-file')?.click());
  onChange('reg-import-file', (el) => {
    const input = el as HTMLInputElement;
    const file = input.files?.[0];
    input.value = '';
    if (file) void importRegisterCSV(nr(el), file);
  });

  action('frist-sort', (el) => fristSortBy(el.dataset['col'] as FristSpalte));
  action('frist-jump', (el) => {
    const row = Number(el.dataset['row']);
    fristJumpToRegister(nr(el), row >= 0 ? row : undefined);
  });
  action('frist-done', (el) => fristErledigtVonKey(el.dataset['fristKey'] ?? ''));
  action('frist-ics', (el) => fristIcsFromKey(el.dataset['fristKey'] ?? ''));
  action('frist-ics-all', () => fristIcsAllDownload());
  action('frist-filter-reset', () => fristFilterReset());
  onChange('frist-show-all', (el) => fristShowAllSetzen((el as HTMLInputElement).checked));
  onInput('frist-filter', (el) => {
    const col = el.dataset['col'] as FristSpalte;
    if (!(col in fristFilter)) return;
    fristFilter[col] = (el as HTMLInputElement).value;
    applyFristFilters();
  });

  if (typeof document !== 'undefined') {
    installSpaltenGesten(document);
    installFenster(document);
    document.addEventListener('keydown', (ev) => {
      const th = ev.target instanceof Element ? ev.target.closest<HTMLElement>('th[data-action="frist-sort"]') : null;
      if (!th || (ev.key !== 'Enter' && ev.key !== ' ')) return;
      ev.preventDefault();
      fristSortBy(th.dataset['col'] as FristSpalte);
    });
  }
}
