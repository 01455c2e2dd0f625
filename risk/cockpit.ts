// The risk cockpit: filter bar, one collapsible card per risk and the four blocks of an open card.
// Closed cards carry only their summary; a card's body is built when it is opened.
import { html, type Markup } from '../core/html';
import { T, etikett } from '../core/texte';
import { NIS2_ART21, NIS2_ART21_ORDER } from '../core/art21';
import { CK_OPT_BEHANDLUNG, CK_OPT_STATUS, CK_OPT_STUFE } from '../registers/index';
import { UNBEWERTET, riskScale, stufeVonWert } from './skala';
import type { RiskRecord } from './modell';
import { effRiskNis2, rnHatOverride } from './umsetzung';
import { chipXHTML, rcZellenHTML, resetButtonHTML } from './chips';
import { rcResetButtonHTML } from './umsetzung-view';
import { riskKi } from './ki';

export interface CkFilter {
  stufe: string;
  status: string;
  kategorie: string;
  sort: 'stufe' | 'status' | 'kategorie';
}

/** The cockpit filter and the open cards, kept in memory only. */
export const ckFilter: CkFilter = { stufe: 'alle', status: 'alle', kategorie: 'alle', sort: 'stufe' };
export const ckOffen = new Set<string>();

const RANG: Readonly<Record<string, number>> = { hoch: 0, mittel: 1, niedrig: 2, [UNBEWERTET]: 3 };

/** Status of a risk: R10 status, else R9 status (trimmed). */
export const ckStatus = (r: RiskRecord): string => (r.status10.trim() || r.status9).trim();

const codeVergleich = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

/** Records that pass the filter, sorted by the chosen key and then by ID (plain character-code order). */
export function ckApplyFilterSort(records: readonly RiskRecord[], f: CkFilter = ckFilter): RiskRecord[] {
  const out = records.filter(
    (r) =>
      (f.stufe === 'alle' || r.stufe === f.stufe) &&
      (f.status === 'alle' || ckStatus(r) === f.status) &&
      (f.kategorie === 'alle' || r.kategorie.trim() === f.kategorie),
  );
  const schluessel = (r: RiskRecord): number | string =>
    f.sort === 'status' ? ckStatus(r) : f.sort === 'kategorie' ? r.kategorie.trim() : (RANG[r.stufe] ?? 3);
  return out.sort((a, b) => {
    const ka = schluessel(a);
    const kb = schluessel(b);
    const c = typeof ka === 'number' && typeof kb === 'number' ? ka - kb : codeVergleich(String(ka), String(kb));
    return c !== 0 ? c : codeVergleich(a.id, b.id);
  });
}

const verschieden = (werte: Iterable<string>): string[] =>
  [...new Set([...werte].filter((v) => v !== ''))].sort(codeVergleich);

function filterSelectHTML(feld: keyof CkFilter, label: string, optionen: readonly [string, string][]): Markup {
  const wert = ckFilter[feld];
  const liste = optionen.some(([v]) => v === wert) ? optionen : [...optionen, [wert, wert] as [string, string]];
  return html`<label class="ck-filter"
    >${label}
    <select data-change="ck-filter" data-feld="${feld}">
      ${liste.map(([v, l]) => html`<option value="${v}" ${v === wert ? html`selected` : ''}>${l}</option>`)}
    </select></label
  >`;
}

export function ckFilterBarHTML(records: readonly RiskRecord[], gezeigt: number): Markup {
  const alle: [string, string] = ['alle', T('risk.ck.all', 'Alle')];
  return html`<div class="ck-filterbar">
    <b>${T('risk.ck.filter', 'Filter:')}</b>
    ${filterSelectHTML('stufe', T('risk.ck.level', 'Risikostufe'), [
      alle,
      ...['hoch', 'mittel', 'niedrig'].map((s): [string, string] => [s, etikett('stufe', s)]),
      [UNBEWERTET, UNBEWERTET],
    ])}
    ${filterSelectHTML('status', T('risk.ck.status', 'Status'), [
      alle,
      ...verschieden(records.map(ckStatus)).map((s): [string, string] => [s, etikett('regstatus', s)]),
    ])}
    ${filterSelectHTML('kategorie', T('risk.ck.category', 'Kategorie'), [
      alle,
      ...verschieden(records.map((r) => r.kategorie.trim())).map((s): [string, string] => [s, s]),
    ])}
    ${filterSelectHTML('sort', T('risk.ck.sort', 'Sortieren nach'), [
      ['stufe', T('risk.ck.level', 'Risikostufe')],
      ['status', T('risk.ck.status', 'Status')],
      ['kategorie', T('risk.ck.category', 'Kategorie')],
    ])}
    <span class="ck-count muted"
      >${T('risk.ck.count', '{p1} von {p2} Risiken', { p1: gezeigt, p2: records.length })}</span
    >
  </div>`;
}

// ---- level marks ----

const stufeLabel = (s: string): string => (s === UNBEWERTET ? T('risk.unrated', 'unbewertet') : etikett('stufe', s));

/** Residual level of a risk: R9 residual, else R10 residual; its token for colouring and its label. */
export function ckRestStufe(r: RiskRecord): { token: string; label: string } {
  const text = r.restrisiko9.trim() || r.restrisiko10.trim();
  if (!text) return { token: 'na', label: T('risk.na', 'k. A.') };
  const token = stufeVonWert(riskScale(text));
  return token ? { token, label: etikett('stufe', token) } : { token: UNBEWERTET, label: text };
}

const markHTML = (token: string, text: string, tip = ''): Markup =>
  html`<span class="${'ck-mark risk-lvl-' + token}" data-stufe="${token}" title="${tip || false}">${text}</span>`;

// ---- fields ----

interface Feld {
  reg: 9 | 10;
  key: string;
  label: string;
}

const feldData = (r: RiskRecord, f: Feld): Record<string, string> => ({
  id: r.id,
  reg: String(f.reg),
  key: f.key,
});

function textFeldHTML(r: RiskRecord, f: Feld, wert: string, platzhalter: string, mehrzeilig = false): Markup {
  const d = feldData(r, f);
  const attrs = html`class="ck-text" data-input="ck-text" data-focus="ck-text" data-blur="ck-text" data-burst
  data-lm-lock data-ck-id="${d['id']}" data-ck-reg="${d['reg']}" data-ck-key="${d['key']}" placeholder="${platzhalter}"
  aria-label="${f.label}"`;
  return html`<label class="ck-field"
    ><span>${f.label}</span>${
      mehrzeilig
        ? html`<textarea rows="2" ${attrs}>${wert}</textarea>`
        : html`<input type="text" ${attrs} value="${wert}" />`
    }</label
  >`;
}

function selectFeldHTML(r: RiskRecord, f: Feld, wert: string, optionen: readonly string[], gruppe: string): Markup {
  const d = feldData(r, f);
  const v = wert.trim().toLowerCase();
  const treffer = v === '' ? '' : (optionen.find((o) => o.toLowerCase() === v) ?? null);
  return html`<label class="ck-field"
    ><span>${f.label}</span
    ><select
      class="ck-sel"
      data-change="ck-sel"
      data-lm-lock
      data-ck-id="${d['id']}"
      data-ck-reg="${d['reg']}"
      data-ck-key="${d['key']}"
      aria-label="${f.label}"
    >
      <option value="" ${wert.trim() === '' ? html`selected` : ''}>${T('reg.sel.bitte', '— bitte wählen —')}</option>
      ${optionen.map(
        (o) => html`<option value="${o}" ${treffer === o ? html`selected` : ''}>${etikett(gruppe, o)}</option>`,
      )}
      ${
        treffer === null
          ? html`<option value="${wert}" selected>${wert} ${T('reg.sel.bestehend', '(bestehend)')}</option>`
          : ''
      }
    </select></label
  >`;
}

function bewertungHTML(r: RiskRecord): Markup {
  const stufe = (f: Feld, wert: string): Markup => selectFeldHTML(r, f, wert, CK_OPT_STUFE, 'stufe');
  const wertText = (text: string): string => {
    const t = stufeVonWert(riskScale(text));
    return t ? etikett('stufe', t) : text.trim() || '—';
  };
  const produkt = r.ewIdx && r.auswIdx ? String(r.ewIdx * r.auswIdx) : '—';
  const rest = ckRestStufe(r);
  return html`<section class="ck-block">
    <h4>${T('risk.ck.b1', 'Bewertung (R9)')}</h4>
    <div class="ck-grid">
      ${textFeldHTML(r, { reg: 9, key: 'bezeichnung', label: T('risk.ck.bez', 'Bezeichnung') }, r.bezeichnung, T('risk.ck.bezPh', 'Name des Risikos'))}
      ${textFeldHTML(r, { reg: 9, key: 'kategorie', label: T('risk.ck.kat', 'Kategorie (Asset/Prozess)') }, r.kategorie, T('risk.ck.katPh', 'z. B. Fileserver'))}
      ${stufe({ reg: 9, key: 'ew', label: T('risk.ck.ew', 'Eintrittswahrscheinlichkeit') }, r.ew)}
      ${stufe({ reg: 9, key: 'ausw', label: T('risk.ck.ausw', 'Auswirkung / Schadenshöhe') }, r.ausw)}
      ${stufe({ reg: 9, key: 'restrisiko', label: T('risk.ck.rest', 'Restrisiko') }, r.restrisiko9)}
    </div>
    <p class="ck-line">
      ${T('risk.ck.initial', 'Ausgangsrisiko')}: ${wertText(r.ew)} × ${wertText(r.ausw)} = ${produkt}
      ${markHTML(r.stufe, stufeLabel(r.stufe))} · ${T('risk.ck.rest', 'Restrisiko')}:
      ${markHTML(rest.token, rest.label)}
    </p>
  </section>`;
}

function behandlungHTML(r: RiskRecord): Markup {
  return html`<section class="ck-block">
    <h4>${T('risk.ck.b2', 'Behandlung (R10)')}</h4>
    <div class="ck-grid">
      ${selectFeldHTML(r, { reg: 9, key: 'behandlungsopt', label: T('risk.ck.opt', 'Behandlungsoption') }, r.behandlungsopt9, CK_OPT_BEHANDLUNG, 'behandlung')}
      ${textFeldHTML(r, { reg: 10, key: 'massnahme', label: T('risk.ck.mass', 'Maßnahme') }, r.massnahme10.trim() ? r.massnahme10 : r.massnahme9, T('risk.ck.massPh', 'konkrete Maßnahme(n)'), true)}
      ${textFeldHTML(r, { reg: 10, key: 'verantwortlich', label: T('risk.ck.verantw', 'Verantwortlich') }, r.verantwortlich, T('risk.ck.verantwPh', 'Rolle/Person'))}
      ${textFeldHTML(r, { reg: 10, key: 'termin', label: T('risk.ck.termin', 'Termin / Fälligkeit') }, r.termin, T('risk.ck.terminPh', 'Datum/Frist'))}
      ${selectFeldHTML(r, { reg: 10, key: 'status', label: T('risk.ck.status', 'Status') }, r.status10.trim() ? r.status10 : r.status9, CK_OPT_STATUS, 'regstatus')}
    </div>
  </section>`;
}

function umsetzungHTML(r: RiskRecord): Markup {
  const [docs, regs] = rcZellenHTML(r.id, r.docs, r.regs);
  return html`<section class="ck-block">
    <h4>${T('risk.ck.b3', 'Umsetzung: Dokumente & Register')}</h4>
    <div class="ck-impl">
      <span class="ck-impl-l">${T('risk.impl.docs', 'Dokumente / Richtlinien')}</span>${docs}
      <span class="ck-impl-l">${T('risk.ck.regs', 'Register')}</span>${regs}
    </div>
    ${rcResetButtonHTML(r.id)}
  </section>`;
}

function nis2HTML(r: RiskRecord): Markup {
  const eff = effRiskNis2(r.id);
  const frei = NIS2_ART21_ORDER.filter((l) => !eff.includes(l));
  const ki = riskKi();
  return html`<section class="ck-block">
    <h4>${T('risk.ck.b4', 'NIS-2-Bezug (Art. 21 Abs. 2)')}</h4>
    <p class="muted small">
      ${T(
        'risk.rn.intro',
        'Welche Bereiche von NIS-2 Art. 21 Abs. 2 (Buchstaben a–j) die Maßnahmen zu diesem Risiko abdecken. Der Chip ist der zugeordnete Buchstabe (Tooltip = Bedeutung); hinzufügen über das Auswahlfeld, entfernen mit ×, „↺ Standard“ stellt die ausgelieferte Zuordnung wieder her.',
      )}
    </p>
    <div class="risk-chips">
      ${
        eff.length
          ? eff.map(
              (l) =>
                html`<span
                  class="risk-chip risk-chip-art21"
                  data-letter="${l}"
                  title="${T('risk.rn.chipTip', 'Art. 21 Abs. 2') + '(' + l + ') ' + NIS2_ART21[l]}"
                  ><b>${l}</b> ${NIS2_ART21[l]}
                  ${chipXHTML('rn-del', r.id, l, T('risk.rn.del', 'Art.-21-Zuordnung entfernen'))}</span
                >`,
            )
          : html`<span class="muted">${T('risk.rn.none', '— noch keine Art.-21-Zuordnung —')}</span>`
      }
      <select
        class="risk-add"
        data-change="rn-add"
        data-risk="${r.id}"
        data-lm-lock
        title="${T('risk.rn.addTip', 'Art.-21-Buchstaben zuordnen')}"
        aria-label="${T('risk.rn.addTip', 'Art.-21-Buchstaben zuordnen')}"
      >
        <option value="">${T('risk.rn.add', '+ Art. 21 (a–j)…')}</option>
        ${frei.map((l) => html`<option value="${l}">${l}) ${NIS2_ART21[l]}</option>`)}
      </select>
      ${
        rnHatOverride(r.id)
          ? resetButtonHTML(
              'rn-reset',
              r.id,
              T('risk.rn.resetTip', 'NIS-2-Zuordnung dieses Risikos auf die Auslieferung zurücksetzen'),
            )
          : ''
      }
      ${ki ? ki.nis2HTML(r.id) : ''}
    </div>
  </section>`;
}

/** The four blocks of an open card. */
export function ckBodyHTML(r: RiskRecord): Markup {
  return html`${bewertungHTML(r)} ${behandlungHTML(r)} ${umsetzungHTML(r)} ${nis2HTML(r)}`;
}

/** One card: the summary always, the body only when the card is open. */
export function ckCardHTML(r: RiskRecord): Markup {
  const offen = ckOffen.has(r.key);
  const rest = ckRestStufe(r);
  const status = ckStatus(r);
  return html`<details
    class="${'ck-card risk-lvl-' + r.stufe}"
    data-ck="${r.key}"
    data-stufe="${r.stufe}"
    ${offen ? html`open` : ''}
  >
    <summary>
      <span class="ck-id">${r.id || T('risk.ck.noId', '(ohne ID)')}</span>
      <span class="ck-name">${r.bezeichnung.trim() || T('risk.ck.noName', '(ohne Bezeichnung)')}</span>
      ${markHTML(r.stufe, T('risk.ck.initialShort', 'Ausgang') + ': ' + stufeLabel(r.stufe), T('risk.ck.initialTip', 'Ausgangsrisiko (vor Maßnahmen)'))}
      ${markHTML(rest.token, T('risk.ck.restShort', 'Rest') + ': ' + rest.label, T('risk.ck.restTip', 'Restrisiko (nach Maßnahmen)'))}
      ${status ? html`<span class="ck-status" data-status="${status}">${etikett('regstatus', status)}</span>` : ''}
    </summary>
    <div class="ck-body">${offen ? ckBodyHTML(r) : ''}</div>
  </details>`;
}

/** Cards drawn at first and added per block; the next block joins when the list's end comes into view. */
export const CK_BLOCK = 100;

/** Cards `von` … `bis` − 1 of the filtered list and, when cards remain, the element that brings the next block. */
export function ckKartenHTML(gezeigt: readonly RiskRecord[], von: number, bis: number): Markup {
  const rest = gezeigt.length - bis;
  return html`${gezeigt.slice(von, bis).map(ckCardHTML)}
  ${
    rest > 0
      ? html`<div class="ck-more" data-bis="${bis}">
          <button type="button" class="btn btn-small" data-action="ck-more">
            ${T('risk.impl.more', 'Weitere {n} Risiken anzeigen', { n: Math.min(rest, CK_BLOCK) })}
          </button>
        </div>`
      : ''
  }`;
}

/** The cockpit: filter bar and the first `bis` cards, or the empty-state text. */
export function ckListeHTML(records: readonly RiskRecord[], bis = CK_BLOCK): Markup {
  const gezeigt = ckApplyFilterSort(records);
  return html`${ckFilterBarHTML(records, gezeigt.length)}
  ${
    gezeigt.length
      ? html`<div class="ck-list">${ckKartenHTML(gezeigt, 0, Math.max(bis, CK_BLOCK))}</div>`
      : html`<div class="ck-empty muted">
          <p>${T('risk.ck.none', 'Keine Risiken entsprechen der aktuellen Filterauswahl.')}</p>
          <p>
            ${
              records.length
                ? T('risk.ck.noneFilter', 'Filter zurücksetzen oder anpassen.')
                : T('risk.ck.noneAtAll', 'Im Risikoregister (R9) sind noch keine Risiken erfasst.')
            }
          </p>
        </div>`
  }`;
}
