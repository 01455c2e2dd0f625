// Status suggestions from evidence: a proposed status per requirement derived from the fulfilment
// status of its linked documents and register folders. Opening the panel only computes and shows;
// only "Apply selected" writes, and only the ticked rows.
import { html, type Markup } from '../core/html';
import { T, etikett } from '../core/texte';
import { state } from '../core/state';
import { setMarkup } from '../core/dom';
import { toast } from '../core/toast';
import { audit } from '../core/audit';
import { pushUndo } from '../core/undo';
import { saveState } from '../core/persist';
import { lesemodusWache } from '../core/lesemodus';
import { STATUS_OPTIONS, STATUS_COLORS, type Anforderung } from './katalog';
import { reqKatalog, reqNachweise } from './bewertung';
import { dokTitel, verweise } from './verweise';

export interface Beleg {
  label: string;
  status: string;
  kind: 'doc' | 'reg';
  file?: string;
}

export interface VorschlagZeile {
  id: string;
  noLabel: string;
  current: string;
  proposed: string;
  conflict: boolean;
  belege: Beleg[];
}

const IR_PREFIX = 'IR2024-2690-';
const noLabel = (id: string): string => (id.startsWith(IR_PREFIX) ? id.slice(IR_PREFIX.length) : id);
const isObj = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** The stored status without creating a record: "Offen" when there is none; an unknown token as stored. */
export function storedStatus(id: string): string {
  const rec = Object.prototype.hasOwnProperty.call(state.assessments, id) ? state.assessments[id] : undefined;
  const s = isObj(rec) ? rec['status'] : undefined;
  return typeof s === 'string' && s.trim() !== '' ? s : 'Offen';
}

/** The evidence items: resolved documents, then register folders (R8 read as R6; R1 left out). */
export function reqSuggestBelege(req: Anforderung): Beleg[] {
  const v = verweise();
  const out: Beleg[] = [];
  const seenDocs = new Set<string>();
  for (const wert of Array.isArray(req.dokumente) ? req.dokumente : []) {
    const file = v.resolveReqDoc(String(wert));
    const d = file ? v.docByFile(file) : null;
    if (!d || seenDocs.has(d.file)) continue;
    seenDocs.add(d.file);
    out.push({ label: dokTitel(d), status: v.docMetaStatusPeek(d.file), kind: 'doc', file: d.file });
  }
  const seenRegs = new Set<number>();
  for (const r of reqNachweise()[req.id]?.register ?? []) {
    if (typeof r.nr !== 'number' || r.nr === 1) continue;
    const nr = r.nr === 8 ? 6 : r.nr;
    if (seenRegs.has(nr)) continue;
    seenRegs.add(nr);
    const reg = v.registerByNr(nr);
    out.push({ label: 'R' + nr + ' · ' + (reg?.name ?? r.name), status: v.regMetaStatusPeek(nr), kind: 'reg' });
  }
  return out;
}

/** Rules in order: no items or any "Entwurf" → none; all N.A. → N.A.; the rest all fulfilled → Erfüllt; else Teilweise. */
export function reqSuggestStatus(req: Anforderung, belege: readonly Beleg[] = reqSuggestBelege(req)): string | null {
  if (belege.length === 0) return null;
  if (belege.some((b) => b.status === 'Entwurf')) return null;
  const rest = belege.filter((b) => b.status !== 'N.A.');
  const p = rest.length === 0 ? 'N.A.' : rest.every((b) => b.status === 'Erfüllt') ? 'Erfüllt' : 'Teilweise';
  return (STATUS_OPTIONS as readonly string[]).includes(p) ? p : null;
}

/** Every requirement whose proposal differs from its stored status, in catalogue order. */
export function reqSuggestCompute(katalog: readonly Anforderung[] = reqKatalog()): VorschlagZeile[] {
  const rows: VorschlagZeile[] = [];
  for (const req of katalog) {
    const belege = reqSuggestBelege(req);
    const proposed = reqSuggestStatus(req, belege);
    const current = storedStatus(req.id);
    if (!proposed || proposed === current) continue;
    rows.push({ id: req.id, noLabel: noLabel(req.id), current, proposed, conflict: current !== 'Offen', belege });
  }
  return rows;
}

/** n requirements held back by m distinct linked documents that are not yet tracked. */
export function reqSuggestGapInfo(katalog: readonly Anforderung[] = reqKatalog()): { n: number; m: number } {
  const v = verweise();
  const docs = new Set<string>();
  let n = 0;
  for (const req of katalog) {
    const offen = reqSuggestBelege(req).filter(
      (b) => b.kind === 'doc' && b.status === 'Entwurf' && b.file !== undefined && !v.docIsGefuehrt(b.file),
    );
    if (offen.length === 0) continue;
    n += 1;
    for (const b of offen) docs.add(b.file as string);
  }
  return { n, m: docs.size };
}

export function gapSatz({ n, m }: { n: number; m: number }): string {
  const key = 'req.sugg.gap.' + (n === 1 ? '1' : 'n') + (m === 1 ? '1' : 'n');
  return T(key, '', { n, m }) + ' ' + T('req.sugg.gap.tail', '');
}

export function reqSuggestDotHTML(status: string): Markup {
  const farbe = (STATUS_COLORS as Record<string, string>)[status] ?? '#94a3b8';
  return html`<span class="req-sugg-dot" style="${'background:' + farbe}"></span> ${etikett('status', status)}`;
}

// ---- panel ----

const panel = (): HTMLElement | null => document.getElementById('reqSuggest');

export function reqSuggestClose(): void {
  panel()?.remove();
}

function zaehlerAktualisieren(): void {
  const p = panel();
  if (!p) return;
  const n = p.querySelectorAll<HTMLInputElement>('input[data-sugg]:checked').length;
  const el = p.querySelector('.req-sugg-count');
  if (el) el.textContent = T('req.sugg.selected', '{n} ausgewählt', { n });
}

export function reqSuggestOpen(): void {
  if (lesemodusWache()) return;
  const rows = reqSuggestCompute();
  const gap = reqSuggestGapInfo();
  reqSuggestClose();
  const el = document.createElement('div');
  el.id = 'reqSuggest';
  el.className = 'qz-modal-backdrop req-sugg';
  el.dataset['action'] = 'req-sugg-backdrop';
  const tabelle = html`<div class="req-sugg-scroll">
    <table class="tbl req-sugg-tbl">
      <thead>
        <tr>
          <th></th>
          <th>${T('req.sugg.col.req', 'Anforderung')}</th>
          <th>${T('req.sugg.col.today', 'Heute')}</th>
          <th>${T('req.sugg.col.suggestion', 'Vorschlag')}</th>
          <th>${T('req.sugg.col.evidence', 'Nachweise')}</th>
        </tr>
      </thead>
      <tbody>
        ${rows.map(
          (r) =>
            html`<tr>
              <td>
                <input
                  type="checkbox"
                  data-sugg="${r.id}"
                  data-change="req-sugg-tick"
                  ${r.conflict ? '' : html`checked`}
                />
              </td>
              <td><strong>${r.noLabel}</strong></td>
              <td>${reqSuggestDotHTML(r.current)}</td>
              <td>${reqSuggestDotHTML(r.proposed)}</td>
              <td>
                ${r.belege.map((b) => html`<div>${b.label} ${reqSuggestDotHTML(b.status)}</div>`)}
                ${
                  r.conflict
                    ? html`<div class="req-sugg-conflict">
                        ${T('req.sugg.conflict', '', { status: etikett('status', r.current) })}
                      </div>`
                    : ''
                }
              </td>
            </tr>`,
        )}
      </tbody>
    </table>
  </div>`;
  setMarkup(
    el,
    html`<div class="qz-modal req-sugg-modal" role="dialog" aria-modal="true">
      <h3>${T('req.sugg.title', 'Status-Vorschlag aus Nachweisen')}</h3>
      <p class="muted">${T('req.sugg.intro', '')}</p>
      ${gap.n > 0 ? html`<p class="req-sugg-gap">${gapSatz(gap)}</p>` : ''}
      ${rows.length === 0 ? html`<p>${T('req.sugg.none', '')}</p>` : tabelle}
      <div class="qz-modal-actions">
        <span class="req-sugg-count"></span>
        <button type="button" class="btn" data-action="req-sugg-cancel">${T('req.sugg.cancel', 'Abbrechen')}</button>
        <button
          type="button"
          class="btn btn-primary"
          data-action="req-sugg-apply"
          ${rows.length === 0 ? html`disabled` : ''}
        >
          ${T('req.sugg.apply', 'Auswahl übernehmen')}
        </button>
      </div>
    </div>`,
  );
  document.body.append(el);
  zaehlerAktualisieren();
}

export const reqSuggestTick = (): void => zaehlerAktualisieren();

export function reqSuggestBackdrop(el: HTMLElement, ev: Event): void {
  if (ev.target === el) reqSuggestClose();
}

/** "Apply selected": the ticked ids, then the panel closes. */
export function reqSuggestApplyTicked(): void {
  const ids = [...(panel()?.querySelectorAll<HTMLInputElement>('input[data-sugg]:checked') ?? [])].map(
    (i) => i.dataset['sugg'] ?? '',
  );
  reqSuggestClose();
  reqSuggestApply(ids);
}

type Redraw = () => void;
let redraw: Redraw = () => undefined;
export function setReqSuggestRedraw(fn: Redraw): void {
  redraw = fn;
}

/** The detail of the audit entry: the ids joined, cut to 217 characters and "…" beyond 220. */
export function suggestAuditListe(ids: readonly string[]): string {
  const liste = ids.join(', ');
  return liste.length > 220 ? liste.slice(0, 217) + '…' : liste;
}

/** Applies the proposals of the given ids, each computed again now; one undo point when anything changes. */
export function reqSuggestApply(ids: readonly string[], katalog: readonly Anforderung[] = reqKatalog()): number {
  if (lesemodusWache()) return 0;
  const aenderungen: Array<{ req: Anforderung; proposed: string }> = [];
  for (const id of ids) {
    const req = katalog.find((r) => r.id === id);
    if (!req) continue;
    const proposed = reqSuggestStatus(req);
    if (!proposed || proposed === storedStatus(id)) continue;
    aenderungen.push({ req, proposed });
  }
  if (aenderungen.length === 0) {
    toast(T('req.sugg.noneSelected', 'Keine Zeile ausgewählt.'));
    return 0;
  }
  pushUndo();
  for (const { req, proposed } of aenderungen) {
    const rec = state.assessments[req.id];
    if (isObj(rec)) rec['status'] = proposed;
    else state.assessments[req.id] = { status: proposed, kommentar: '', evidenz: '', evAttach: [], evLinks: [] };
  }
  const n = aenderungen.length;
  audit(
    'Anforderungen',
    'Status-Vorschlag übernommen',
    n + ' requirement(s) updated: ' + suggestAuditListe(aenderungen.map((a) => a.req.id)),
  );
  saveState();
  redraw();
  toast(T('req.sugg.done', '{n} Anforderung(en) aktualisiert.', { n }));
  return n;
}
