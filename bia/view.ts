// The BIA view: head, counters, the derived restart order and the table with one row per process.
// Built on every visit and after changes that alter what it shows; typing never redraws it.
import { html, joinMarkup, type Markup } from '../core/html';
import { T, TD, etikett } from '../core/texte';
import { byId, setMarkup } from '../core/dom';
import {
  SCHADEN_DIMENSIONEN,
  SCHADEN_STUFEN,
  biaIsHoch,
  biaIsZentral,
  biaProcessList,
  biaRestartOrder,
  biaRtoUeberMto,
  biaUnvollstaendig,
  ensureBia,
  type BiaProzess,
  type BiaRecord,
  type BiaRessource,
  type SchadenDimension,
} from './modell';

const SCHADEN_KURZ: Record<SchadenDimension, () => [string, string]> = {
  finanz: () => [T('bia.dmg.f', 'F'), T('bia.dmg.f.tip', 'Finanzieller Schaden')],
  recht: () => [T('bia.dmg.r', 'R'), T('bia.dmg.r.tip', 'Rechtlicher/vertraglicher Schaden')],
  reputation: () => [T('bia.dmg.rep', 'Rep'), T('bia.dmg.rep.tip', 'Reputationsschaden')],
  betrieb: () => [T('bia.dmg.b', 'B'), T('bia.dmg.b.tip', 'Betriebs-/Leistungsschaden')],
};

function einstufungBadge(einstufung: string): Markup {
  if (!einstufung) return html`—`;
  const art = biaIsZentral(einstufung) ? 'zentral' : biaIsHoch(einstufung) ? 'hoch' : 'normal';
  return html`<span class="bia-badge bia-${art}">${etikett('einstufungProzess', einstufung)}</span>`;
}

function jumpButton(p: BiaProzess): Markup {
  return html`<button
    type="button"
    class="bia-id"
    data-action="bia-jump-r5"
    data-proc="${p.id}"
    title="${T('bia.jump.r5', 'Im Prozessregister (R5) anzeigen')}"
  >
    ${p.id}
  </button>`;
}

function textFeld(p: BiaProzess, feld: string, wert: string, placeholder: string, extra = ''): Markup {
  return html`<input
    type="text"
    class="bia-in bia-${feld}"
    data-input="bia-field"
    data-proc="${p.id}"
    data-field="${feld}"
    value="${wert}"
    placeholder="${placeholder}"
    ${extra === 'numeric' ? html`inputmode="numeric"` : ''}
    data-lm-lock
  />`;
}

function prozessZelle(p: BiaProzess, rec: BiaRecord): Markup {
  if (!p.manuell)
    return html`${jumpButton(p)}
      <div class="bia-name">${p.name}</div>`;
  return html`${textFeld(p, 'name', rec.name ?? '', T('bia.ph.name', 'Prozessname'))}
    <div>${jumpButton(p)} <span class="bia-manuell">${T('bia.manual', 'manuell')}</span></div>`;
}

function schadenZelle(p: BiaProzess, rec: BiaRecord): Markup {
  const selects = SCHADEN_DIMENSIONEN.map((d) => {
    const wert = rec.impact[d];
    const [kurz, tip] = SCHADEN_KURZ[d]();
    const fremd = wert && !(SCHADEN_STUFEN as readonly string[]).includes(wert);
    return html`<label class="bia-dmg" title="${tip}"
      ><span>${kurz}</span>
      <select
        class="bia-dmg-sel bia-lvl-${wert || 'leer'}"
        data-change="bia-impact"
        data-proc="${p.id}"
        data-dim="${d}"
        data-lm-lock
      >
        <option value="" ${wert ? '' : html`selected`}>–</option>
        ${SCHADEN_STUFEN.map(
          (s) => html`<option value="${s}" ${wert === s ? html`selected` : ''}>${etikett('stufe', s)}</option>`,
        )}
        ${fremd ? html`<option value="${wert}" selected>${wert}</option>` : ''}
      </select></label
    >`;
  });
  return html`<div class="bia-dmgs">${selects}</div>`;
}

function chip(p: BiaProzess, r: BiaRessource, i: number): Markup {
  const label = r.id && r.name ? r.id + ' – ' + r.name : r.id || r.name || T('bia.res.unnamed', '(Ressource)');
  const tip =
    r.reg !== null
      ? T('bia.res.jump', 'Im Register R{nr} anzeigen', { nr: r.reg })
      : T('bia.res.free', 'Freitext-Eintrag aus R5 übernommen');
  const body =
    r.reg !== null
      ? html`<button type="button" class="bia-chip-go" data-action="bia-res-jump" data-proc="${p.id}" data-idx="${i}">
          <span class="bia-chip-reg">R${r.reg}</span> ${label}
        </button>`
      : html`<span>${label}</span>`;
  return html`<span class="bia-chip" title="${tip}"
    >${body}<button
      type="button"
      class="bia-chip-x lm-hide"
      data-action="bia-res-remove"
      data-proc="${p.id}"
      data-idx="${i}"
      title="${T('bia.res.remove', 'Verknüpfung entfernen')}"
      data-lm-lock
    >
      ×
    </button></span
  >`;
}

function ressourcenZelle(p: BiaProzess, rec: BiaRecord): Markup {
  const chips = rec.ressourcen.length ? joinMarkup(rec.ressourcen.map((r, i) => chip(p, r, i))) : html`—`;
  // The options are filled when the selection is first focused: a table of hundreds of processes
  // must not carry a copy of every linkable resource per row.
  return html`<div class="bia-chips">${chips}</div>
    <select class="bia-res-sel" data-focus="bia-res-fill" data-change="bia-res-add" data-proc="${p.id}" data-lm-lock>
      <option value="">${T('bia.res.add', '+ Ressource verknüpfen …')}</option>
    </select>
    ${
      p.depText
        ? html`<button
            type="button"
            class="btn btn-small lm-hide"
            data-action="bia-adopt-r5"
            data-proc="${p.id}"
            data-lm-lock
          >
            ${T('bia.adopt', 'aus R5 übernehmen (Prozesse)')}
          </button>`
        : ''
    }`;
}

function zeile(p: BiaProzess, rec: BiaRecord): Markup {
  const unvollstaendig = biaUnvollstaendig(p, rec);
  const ueber = biaRtoUeberMto(rec.rto, p.mta);
  return html`<tr class="${unvollstaendig ? 'bia-incomplete' : ''}" data-proc="${p.id}">
    <td>${prozessZelle(p, rec)}</td>
    <td>${einstufungBadge(p.einstufung)}</td>
    <td>${p.mta || '—'}</td>
    <td class="${ueber ? 'bia-rto-over' : ''}" title="${ueber ? T('bia.rto.over', '') : ''}">
      ${textFeld(p, 'rto', rec.rto, T('bia.ph.rto', 'z. B. 4 h'))}
    </td>
    <td>${textFeld(p, 'rpo', rec.rpo, T('bia.ph.rpo', 'z. B. 24 h'))}</td>
    <td>${schadenZelle(p, rec)}</td>
    <td class="bia-res">${ressourcenZelle(p, rec)}</td>
    <td>${textFeld(p, 'prio', rec.prio, '#', 'numeric')}</td>
    <td>
      ${
        p.manuell
          ? textFeld(p, 'verantwortlich', rec.verantwortlich ?? '', T('bia.ph.resp', 'Verantwortlich'))
          : p.verantwortlich || '—'
      }
    </td>
    <td>${textFeld(p, 'review', rec.review, T('bia.ph.review', 'TT.MM.JJJJ'))}</td>
  </tr>`;
}

const SPALTEN: ReadonlyArray<[string, string, string]> = [
  ['bia.col.proc', 'Prozess', 'bia.col.proc.tip'],
  ['bia.col.class', 'Einstufung', 'bia.col.class.tip'],
  ['bia.col.mto', 'MTA', 'bia.col.mto.tip'],
  ['bia.col.rto', 'RTO', 'bia.col.rto.tip'],
  ['bia.col.rpo', 'RPO', 'bia.col.rpo.tip'],
  ['bia.col.dmg', 'Schaden (F / R / Rep / B)', 'bia.col.dmg.tip'],
  ['bia.col.res', 'Benötigte Ressourcen / Systeme', 'bia.col.res.tip'],
  ['bia.col.rank', 'Rang', ''],
  ['bia.col.resp', 'Verantwortlich', 'bia.col.resp.tip'],
  ['bia.col.review', 'Nächste Prüfung', 'bia.col.review.tip'],
];

function zaehler(list: readonly BiaProzess[], recs: ReadonlyMap<string, BiaRecord>): Markup {
  const rec = (p: BiaProzess): BiaRecord => recs.get(p.id) as BiaRecord;
  const werte: Array<[string, string, number]> = [
    ['bia.kpi.total', 'Prozesse gesamt', list.length],
    ['bia.kpi.central', 'als zentral eingestuft', list.filter((p) => biaIsZentral(p.einstufung)).length],
    ['bia.kpi.high', 'hohes Schadenpotenzial', list.filter((p) => biaIsHoch(p.einstufung)).length],
    ['bia.kpi.rtorpo', 'mit RTO + RPO', list.filter((p) => rec(p).rto.trim() && rec(p).rpo.trim()).length],
    ['bia.kpi.res', 'mit verknüpften Ressourcen', list.filter((p) => rec(p).ressourcen.length > 0).length],
  ];
  return html`<div class="bia-kpis">
    ${werte.map(
      ([key, de, n]) =>
        html`<div class="bia-kpi" data-kpi="${key}">
          <div class="bia-kpi-v">${n}</div>
          <div class="bia-kpi-h">${T(key, de)}</div>
        </div>`,
    )}
  </div>`;
}

function reihenfolge(list: readonly BiaProzess[], recs: ReadonlyMap<string, BiaRecord>): Markup {
  const order = biaRestartOrder(list, (id) => recs.get(id) as BiaRecord);
  const eintraege = order.map((p, i) => {
    const rto = (recs.get(p.id) as BiaRecord).rto.trim();
    const wert = rto || (p.mta ? p.mta + ' ' + T('bia.order.mto', '(MTA)') : '—');
    return html`<li>
      <span class="bia-rank">${i + 1}</span>
      ${biaIsZentral(p.einstufung) ? html`<span class="bia-badge bia-zentral">${T('bia.central', 'zentral')}</span>` : ''}
      <strong>${p.id}</strong> ${p.name || p.id} · ${T('bia.order.rto', 'RTO/MTA: ')}${wert}
    </li>`;
  });
  return html`<details class="card bia-order" open>
    <summary>
      <strong>${T('bia.order.title', 'Abgeleitete Wiederanlauf-Reihenfolge')}</strong>
      <span class="muted">${T('bia.order.hint', '(zentral zuerst, dann aufsteigend nach RTO bzw. MTA)')}</span>
    </summary>
    <ol class="bia-order-list">
      ${eintraege}
    </ol>
  </details>`;
}

function kopf(): Markup {
  return html`<div class="card bia-head">
    <div class="bia-head-row">
      <h2>${T('bia.title', 'Business Impact Analyse (BIA)')}</h2>
      <button type="button" class="btn" data-action="bia-export">${T('bia.export', 'CSV exportieren')}</button>
    </div>
    <p class="muted">${T('bia.intro', '')}</p>
  </div>`;
}

const addButton = (): Markup =>
  html`<button type="button" class="btn btn-primary lm-hide" data-action="bia-add" data-lm-lock>
    ${T('bia.add', '+ Prozess (manuell)')}
  </button>`;

/** Rows drawn with the view; the rest join in batches of this size, one batch per frame. */
const ERSTE_ZEILEN = 40;
let zeichnung = 0;
let biaZeilenSoll = 0;

function restNachreichen(nr: number, rest: readonly BiaProzess[], recs: ReadonlyMap<string, BiaRecord>): void {
  if (rest.length === 0) return;
  requestAnimationFrame(() => {
    const body = document.querySelector<HTMLTableSectionElement>('#view-bia .bia-tbl tbody');
    if (nr !== zeichnung || !body) return;
    const batch = document.createElement('tbody');
    setMarkup(batch, html`${rest.slice(0, ERSTE_ZEILEN).map((p) => zeile(p, recs.get(p.id) as BiaRecord))}`);
    body.append(...Array.from(batch.rows));
    restNachreichen(nr, rest.slice(ERSTE_ZEILEN), recs);
  });
}

/** Resolves once every row of the last drawing is in the page. */
export function biaZeichnungFertig(): Promise<void> {
  const nr = zeichnung;
  return new Promise((resolve) => {
    const check = (): void => {
      const body = document.querySelector('#view-bia .bia-tbl tbody');
      if (nr !== zeichnung || !body || body.children.length >= biaZeilenSoll) resolve();
      else requestAnimationFrame(check);
    };
    check();
  });
}
/** Builds the whole view from the state; a long table draws its first rows at once, the rest frame by frame. */
export function renderBIA(): void {
  const root = byId('view-bia');
  if (!root) return;
  zeichnung += 1;
  const list = biaProcessList();
  const recs = new Map<string, BiaRecord>(list.map((p) => [p.id, ensureBia(p.id)]));
  biaZeilenSoll = list.length;
  if (list.length === 0) {
    setMarkup(
      root,
      html`${kopf()}${zaehler(list, recs)}
        <div class="card empty-state bia-empty">
          <p>${TD('bia.empty')}</p>
          ${addButton()}
        </div>`,
    );
    return;
  }
  setMarkup(
    root,
    html`${kopf()}${zaehler(list, recs)}${reihenfolge(list, recs)}
      <div class="card bia-table-card">
        <div class="bia-scroll">
          <table class="tbl bia-tbl">
            <thead>
              <tr>
                ${SPALTEN.map(([key, de, tip]) => html`<th title="${tip ? T(tip, '') : ''}">${T(key, de)}</th>`)}
              </tr>
            </thead>
            <tbody>
              ${list.slice(0, ERSTE_ZEILEN).map((p) => zeile(p, recs.get(p.id) as BiaRecord))}
            </tbody>
          </table>
        </div>
        <div class="bia-foot">
          ${addButton()}
          <span class="muted">${T('bia.foot', '')}</span>
        </div>
      </div>`,
  );
  restNachreichen(zeichnung, list.slice(ERSTE_ZEILEN), recs);
}

/** A damage selection changed: only its colour follows (counters, order and marks do not depend on it). */
export function biaSchadenFarbe(sel: HTMLSelectElement): void {
  sel.className = sel.className.replace(/\bbia-lvl-\S+/, 'bia-lvl-' + (sel.value || 'leer'));
}
