// Edits of the BIA view. None of them writes audit entries or undo steps; every one is refused in
// read mode. Typed fields save debounced without a redraw; the others save and redraw.
import { html, joinMarkup } from '../core/html';
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { setMarkup } from '../core/dom';
import { debounceSave, saveState } from '../core/persist';
import { lesemodusWache } from '../core/lesemodus';
import { downloadFile } from '../core/download';
import { fristJumpToRegister, registerByNr, rollenIdx, getRegRows, toCSV } from './register-port';
import {
  SCHADEN_DIMENSIONEN,
  biaDepTeile,
  biaNextManualId,
  biaProcessList,
  biaRessourcenGruppen,
  biaUsedIds,
  ensureBia,
  parseRessourceWert,
  ressourceCsvText,
  ressourceWert,
  ressourceZeile,
  type SchadenDimension,
} from './modell';
import { biaSchadenFarbe, renderBIA } from './view';

const TEXT_FELDER = new Set(['rto', 'rpo', 'prio', 'review', 'name', 'verantwortlich']);
const proc = (el: HTMLElement): string => el.dataset['proc'] ?? '';

/** A typed field: written on each keystroke, saved debounced, no redraw. */
export function biaFieldInput(el: HTMLElement): void {
  const field = el.dataset['field'] ?? '';
  if (!TEXT_FELDER.has(field)) return;
  if (lesemodusWache()) return;
  const rec = ensureBia(proc(el));
  if ((field === 'name' || field === 'verantwortlich') && rec.manuell !== true) return;
  rec[field] = (el as HTMLInputElement).value;
  debounceSave();
}

export function biaImpactChange(el: HTMLElement): void {
  const dim = el.dataset['dim'] as SchadenDimension;
  if (!(SCHADEN_DIMENSIONEN as readonly string[]).includes(dim)) return;
  if (lesemodusWache()) return;
  ensureBia(proc(el)).impact[dim] = (el as HTMLSelectElement).value;
  saveState();
  biaSchadenFarbe(el as HTMLSelectElement);
}

/** Fills a resource selection with the linkable resources when it is first used. */
export function biaResFill(el: HTMLElement): void {
  const sel = el as HTMLSelectElement;
  if (sel.dataset['filled'] === '1') return;
  sel.dataset['filled'] = '1';
  const groups = biaRessourcenGruppen().map(
    (g) =>
      html`<optgroup label="${g.label}">
        ${g.eintraege.map(
          (e) =>
            html`<option value="${ressourceWert(g.reg, e.id, e.name)}">
              ${e.id && e.name ? e.id + ' – ' + e.name : e.id || e.name}
            </option>`,
        )}
      </optgroup>`,
  );
  setMarkup(
    sel,
    html`<option value="">${T('bia.res.add', '+ Ressource verknüpfen …')}</option>
      ${joinMarkup(groups)}`,
  );
}

export function biaResAdd(el: HTMLElement): void {
  const sel = el as HTMLSelectElement;
  const res = parseRessourceWert(sel.value);
  if (!res) return;
  if (lesemodusWache()) {
    sel.value = '';
    return;
  }
  const rec = ensureBia(proc(el));
  if (rec.ressourcen.some((r) => r.reg === res.reg && r.id === res.id && r.name === res.name)) {
    sel.value = '';
    toast(T('bia.res.dup', 'Ressource bereits verknüpft'));
    return;
  }
  rec.ressourcen.push(res);
  saveState();
  renderBIA();
}

export function biaResRemove(el: HTMLElement): void {
  if (lesemodusWache()) return;
  const rec = ensureBia(proc(el));
  const idx = Number(el.dataset['idx']);
  if (!Number.isInteger(idx) || idx < 0 || idx >= rec.ressourcen.length) return;
  rec.ressourcen.splice(idx, 1);
  saveState();
  renderBIA();
}

/** A register chip jumps to its register (R8 rows live in R6) with the row highlighted. */
export function biaResJump(el: HTMLElement): void {
  const r = ensureBia(proc(el)).ressourcen[Number(el.dataset['idx'])];
  if (!r || r.reg === null) return;
  const row = ressourceZeile(r);
  fristJumpToRegister(r.reg, row >= 0 ? row : undefined);
}

/** The process ID button jumps to its row in the process register. */
export function biaJumpR5(el: HTMLElement): void {
  const id = proc(el);
  const reg = registerByNr(5);
  const idCol = rollenIdx(reg, 'bia5', 'id');
  const row = id.startsWith('__row')
    ? Number(id.slice(5))
    : getRegRows(reg).findIndex((r) => String(r[idCol] ?? '').trim() === id);
  fristJumpToRegister(5, Number.isInteger(row) && row >= 0 ? row : undefined);
}

/** Takes the parts of R5's dependency text over as free-text chips. */
export function biaImportFromR5(procId: string): void {
  if (lesemodusWache()) return;
  const p = biaProcessList().find((x) => x.id === procId);
  const teile = p ? biaDepTeile(p.depText) : [];
  if (teile.length === 0) {
    toast(T('bia.adopt.none', 'Keine R5-Ressourcen für diesen Prozess'));
    return;
  }
  const rec = ensureBia(procId);
  let added = 0;
  for (const name of teile) {
    if (rec.ressourcen.some((r) => r.reg === null && r.name === name)) continue;
    rec.ressourcen.push({ reg: null, id: '', name });
    added += 1;
  }
  if (added === 0) {
    toast(T('bia.adopt.already', 'Bereits übernommen'));
    return;
  }
  saveState();
  renderBIA();
  toast(T('bia.adopt.done', '{added} Ressource(n) aus R5 übernommen', { added }));
}

export function biaAddProcess(): void {
  if (lesemodusWache()) return;
  const id = biaNextManualId(biaUsedIds());
  const rec = ensureBia(id);
  rec.manuell = true;
  rec.name = '';
  rec.verantwortlich = '';
  saveState();
  renderBIA();
  toast(T('bia.added', 'Manueller Prozess {id} angelegt', { id }));
}

export const BIA_CSV_KOPF = [
  'Prozess-ID',
  'Prozessbezeichnung',
  'Einstufung',
  'MTA (R5)',
  'RTO',
  'RPO',
  'Schaden finanziell',
  'Schaden rechtlich',
  'Schaden Reputation',
  'Schaden Betrieb',
  'Benötigte Ressourcen/Systeme',
  'Wiederanlauf-Rang',
  'Verantwortlich',
  'Nächste Prüfung',
] as const;

/** The CSV rows of the BIA in process list order (records completed as the view does). */
export function biaCsvZeilen(): string[][] {
  return biaProcessList().map((p) => {
    const rec = ensureBia(p.id);
    return [
      p.id,
      p.manuell ? (rec.name ?? '') : p.name,
      p.einstufung,
      p.mta,
      rec.rto,
      rec.rpo,
      ...SCHADEN_DIMENSIONEN.map((d) => rec.impact[d]),
      rec.ressourcen.map(ressourceCsvText).join(' | '),
      rec.prio,
      p.manuell ? (rec.verantwortlich ?? '') : p.verantwortlich,
      rec.review,
    ];
  });
}

const isoHeute = (now: Date): string =>
  now.getFullYear() + '-' + String(now.getMonth() + 1).padStart(2, '0') + '-' + String(now.getDate()).padStart(2, '0');

export function exportBIACSV(now: Date = new Date()): void {
  const csv = toCSV(BIA_CSV_KOPF, biaCsvZeilen());
  void downloadFile('RIV2-Ozeduza_BIA_' + isoHeute(now) + '.csv', csv, 'text/csv;charset=utf-8').then((e) => {
    // In the host the save itself names the file written; the browser download gets this message.
    if (e.art === 'browser') toast(T('bia.exported', 'BIA als CSV exportiert'));
  });
}
