// The Overview: one grid of cards drawn from the current state on every visit. Read-only; every
// tile leads by a click to the view where the matter is worked on.
import { TX, html, joinMarkup, type Markup } from '../core/html';
import { T, etikett, pct } from '../core/texte';
import { byId, setMarkup } from '../core/dom';
import { STATUS_COLORS, STATUS_OPTIONS, nis2SectionShortTitle, DATA_NIS2_KATALOG, nkFeld } from './katalog';
import { reqKatalog, getAssess } from './bewertung';
import { verweise } from './verweise';
import { zeigeDatum } from '../core/datum';
import {
  ampelColorForPct,
  bereitschaft,
  dokZahlen,
  fortschrittFarbe,
  fristQuelle,
  fristZahlen,
  hoheRisiken,
  kapitelFortschritt,
  kpiColIdx,
  kpiRegister,
  kpiWirksam,
  kpiZeilen,
  kuerzeTitel,
  nis2Abdeckung,
  offenePflicht,
  registerZahlen,
  statusZahlen,
  DOK_STATUS,
  type Ampel,
} from './dashboard-modell';

const IR_PREFIX = 'IR2024-2690-';
const nrLabel = (id: string): string => (id.startsWith(IR_PREFIX) ? id.slice(IR_PREFIX.length) : id);

/** The status colours as style variables, taken from the one colour table. */
export function statusFarbVariablen(root: HTMLElement = document.documentElement): void {
  const name: Record<string, string> = {
    Offen: 'offen',
    'In Arbeit': 'arbeit',
    Erfüllt: 'erfuellt',
    Teilweise: 'teil',
    'Nicht erfüllt': 'nicht',
    'N.A.': 'na',
  };
  for (const s of STATUS_OPTIONS) root.style.setProperty('--st-' + name[s], STATUS_COLORS[s]);
}

const AMPEL_FARBE: Record<Ampel, string> = {
  green: 'var(--st-erfuellt)',
  amber: 'var(--st-teil)',
  red: 'var(--danger)',
};
const farbeVon = (status: string): string =>
  (STATUS_COLORS as Record<string, string>)[status === 'Entwurf' ? 'Offen' : status] ?? 'var(--muted)';

const bar = (p: number, farbe: string): Markup =>
  html`<div class="dash-bar">
    <div class="dash-bar-fill" style="${'width:' + Math.max(0, Math.min(100, p)) + '%;background:' + farbe}"></div>
  </div>`;
const fortschrittBar = (p: number): Markup => bar(p, 'var(--st-' + fortschrittFarbe(p) + ')');

function karte(cls: string, titel: string, inhalt: Markup): Markup {
  return html`<section class="card dash-card ${cls}">
    <h3>${titel}</h3>
    ${inhalt}
  </section>`;
}

/** Donut of the given segments, clockwise from the top; a plain grey ring when all are zero. */
export function donutSVG(segments: ReadonlyArray<{ value: number; color: string }>, size = 150): Markup {
  const r = size / 2 - 12;
  const c = 2 * Math.PI * r;
  const total = segments.reduce((s, x) => s + x.value, 0);
  const mitte = size / 2;
  if (total === 0)
    return html`<svg class="dash-donut" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">
      <circle cx="${mitte}" cy="${mitte}" r="${r}" fill="none" stroke="#e2e8f0" stroke-width="20" />
    </svg>`;
  let offset = 0;
  const arcs = segments
    .filter((s) => s.value > 0)
    .map((s) => {
      const len = (s.value / total) * c;
      const m = html`<circle
        cx="${mitte}"
        cy="${mitte}"
        r="${r}"
        fill="none"
        stroke="${s.color}"
        stroke-width="20"
        stroke-dasharray="${len + ' ' + (c - len)}"
        stroke-dashoffset="${-offset}"
        transform="${'rotate(-90 ' + mitte + ' ' + mitte + ')'}"
      />`;
      offset += len;
      return m;
    });
  return html`<svg class="dash-donut" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">
    ${arcs}
    <text x="${mitte}" y="${mitte - 2}" text-anchor="middle" class="dash-donut-n">${total}</text>
    <text x="${mitte}" y="${mitte + 16}" text-anchor="middle" class="dash-donut-l">${T('dash.total', 'gesamt')}</text>
  </svg>`;
}

/** A ring of `p` per cent on a grey track, starting at the top. */
export function ringSVG(p: number, color: string, size = 120, stroke = 12): Markup {
  const r = (size - stroke) / 2;
  const c = 2 * Math.PI * r;
  const len = (Math.max(0, Math.min(100, p)) / 100) * c;
  const m = size / 2;
  return html`<svg class="dash-ring" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">
    <circle cx="${m}" cy="${m}" r="${r}" fill="none" stroke="#e2e8f0" stroke-width="${stroke}" />
    <circle
      cx="${m}"
      cy="${m}"
      r="${r}"
      fill="none"
      stroke="${color}"
      stroke-width="${stroke}"
      stroke-dasharray="${len + ' ' + (c - len)}"
      transform="${'rotate(-90 ' + m + ' ' + m + ')'}"
    />
    <text x="${m}" y="${m}" text-anchor="middle" class="dash-ring-p">${p}%</text>
    <text x="${m}" y="${m + 16}" text-anchor="middle" class="dash-ring-l">${T('dash.ring.fulfilled', 'erfüllt')}</text>
  </svg>`;
}

function statusKarte(z: ReturnType<typeof statusZahlen>): Markup {
  const legende = STATUS_OPTIONS.map(
    (s) =>
      html`<li>
        <span class="dash-swatch" style="${'background:' + STATUS_COLORS[s]}"></span>
        ${etikett('status', s)} <strong>${z.proStatus[s] ?? 0}</strong>
      </li>`,
  );
  return karte(
    'dash-status',
    T('dash.status.title', 'Bearbeitungsstand'),
    html`<div class="dash-row">
      ${donutSVG(STATUS_OPTIONS.map((s) => ({ value: z.proStatus[s] ?? 0, color: STATUS_COLORS[s] })))}
      <ul class="dash-legend">
        ${legende}
      </ul>
    </div>`,
  );
}

function erfuellungKarte(z: ReturnType<typeof statusZahlen>): Markup {
  return karte(
    'dash-compl',
    T('dash.compl.title', 'Gesamterfüllungsgrad'),
    html`<div class="dash-row">
      ${ringSVG(z.compl, AMPEL_FARBE[ampelColorForPct(z.compl)])}
      <div class="dash-grow">
        <div class="dash-big">${z.compl}${T('dash.compl.big', '% erfüllt / N.A.')}</div>
        <div>${T('dash.compl.processed', '{n} / {tot} bearbeitet', { n: z.processed, tot: z.total })}</div>
        ${bar(pct(z.processed, z.total), 'var(--st-arbeit)')}
        <p class="muted small">${T('dash.compl.note', '')}</p>
      </div>
    </div>`,
  );
}

function bereitschaftKarte(b: ReturnType<typeof bereitschaft>): Markup {
  const farbe = AMPEL_FARBE[b.ampel];
  const satz = T('dash.ready.' + b.ampel, '');
  return karte(
    'dash-ready',
    T('dash.ready.title', 'Zertifizierungsreife (Pflicht)'),
    html`<div class="dash-big" style="${'color:' + farbe}">
        <span class="dash-dot" style="${'background:' + farbe}"></span>${b.done}<span class="dash-of"
          >${T('dash.ready.of', ' / {tot} Pflicht erfüllt', { tot: b.total })}</span
        >
      </div>
      ${bar(b.p, farbe)}
      <div>${T('dash.ready.pct', '{p} % der Pflichtanforderungen erfüllt', { p: b.p })}</div>
      <p class="small">
        ${satz} ${TX(T('dash.ready.full', ''), { alle: html`<strong>${T('dash.ready.all', 'alle')}</strong>` })}
      </p>`,
  );
}

function topRisikenHTML(): Markup {
  const hoch = hoheRisiken();
  if (hoch.length === 0) return html``;
  const eintraege = hoch.slice(0, 5).map(
    (r) =>
      html`<li>
        <strong>${r.id || '—'}</strong>
        ${kuerzeTitel(r.bezeichnung ?? '', 62, 60) || T('dash.noTitle', '(ohne Titel)')}
      </li>`,
  );
  return html`<ul
      class="dash-list dash-click"
      data-action="dash-tab"
      data-view="risiko"
      title="${T('dash.risk.itemTip', '')}"
    >
      ${eintraege}
    </ul>
    ${hoch.length > 5 ? html`<div class="muted small">${T('dash.risk.more', '', { n: hoch.length - 5 })}</div>` : ''}`;
}

export const dashTopRisksHTML = topRisikenHTML;

function risikoKarte(): Markup {
  const st = verweise().computeRiskStats();
  return karte(
    'dash-risk',
    T('dash.risk.title', 'Restrisiken (hoch)'),
    html`<div
        class="dash-click dash-risk-counts"
        data-action="dash-tab"
        data-view="risiko"
        title="${T('dash.risk.tip', '')}"
      >
        <span class="dash-risk-n red"><strong>${st.hoch}</strong> ${etikett('stufe', 'hoch')}</span>
        <span class="dash-risk-n amber"><strong>${st.mittel}</strong> ${etikett('stufe', 'mittel')}</span>
        <span class="dash-risk-n green"><strong>${st.niedrig}</strong> ${etikett('stufe', 'niedrig')}</span>
      </div>
      ${topRisikenHTML()}
      <p class="muted small">${T('dash.risk.note', '')}</p>`,
  );
}

/** The first five due dates (overdue and oldest first). */
export function dashTopFristenHTML(z = fristZahlen()): Markup {
  if (z.top.length === 0) return html``;
  const v = verweise();
  const quelle = (q: string): string =>
    q === 'DOC' ? T('dash.due.docreg', 'Dokumentenregister') : q === 'BIA' ? 'BIA' : q;
  const eintraege = z.top.map((f) => {
    const datum = f.date ? zeigeDatum(f.date) : f.raw;
    const titel = kuerzeTitel(f.bezeichnung || f.eintrag || '', 46, 44) || T('dash.noTitle', '(ohne Titel)');
    return html`<li>
      <span class="${f.st?.key === 'overdue' ? 'red' : ''}">${datum}</span> ${titel}
      <span class="muted">· ${quelle(fristQuelle(f))}</span>
    </li>`;
  });
  return html`<ul
      class="dash-list dash-click"
      data-action="dash-tab"
      data-view="fristen"
      title="${T('dash.due.itemTip', '')}"
    >
      ${eintraege}
    </ul>
    ${z.alle > 5 ? html`<div class="muted small">${T('dash.due.more', '', { n: z.alle - 5 })}</div>` : ''}`;
}

function fristenKarte(): Markup {
  const z = fristZahlen();
  return karte(
    'dash-due',
    T('dash.due.title', 'Anstehende Fristen'),
    html`<div class="dash-click" data-action="dash-tab" data-view="fristen" title="${T('dash.due.tip', '')}">
        <div class="dash-big ${z.overdue > 0 ? 'red' : ''}">${z.overdue + z.soon}${T('dash.due.big', '')}</div>
        <div>
          <span class="${z.overdue > 0 ? 'red' : ''}">${z.overdue} ${T('dash.due.overdue', 'überfällig')}</span> ·
          ${z.soon} ${T('dash.due.soon', 'innerhalb ≤ 30 Tagen')}
        </div>
      </div>
      ${dashTopFristenHTML(z)}
      <p class="muted small">${T('dash.due.note', '')}</p>`,
  );
}

/** The indicator card, or nothing without an indicator register. */
export function kpiDashWidgetHTML(): Markup {
  const reg = kpiRegister();
  if (!reg) return html``;
  const r = reg.nr;
  const zeilen = kpiZeilen(r);
  const titel = T('dash.kpi.title', 'Kennzahlen / KPIs');
  if (zeilen.length === 0)
    return karte('dash-kpi', titel, html`<p class="muted">${T('dash.kpi.empty', '', { r, name: reg.name })}</p>`);
  const hatBewertung = kpiColIdx(r).bewertung >= 0;
  const hatIst = kpiColIdx(r).ist >= 0;
  const wirksam = zeilen.filter((z) => kpiWirksam(z.bewertung) === 'ja').length;
  const unwirksam = zeilen.filter((z) => kpiWirksam(z.bewertung) === 'nein').length;
  const zeile = (z: (typeof zeilen)[number]): Markup => {
    const w = kpiWirksam(z.bewertung);
    return html`<tr
      class="dash-click"
      data-action="dash-kpi-row"
      data-reg="${r}"
      data-kpi="${z.id}"
      title="${T('dash.kpi.rowTip', '', { r })}"
    >
      <td>${z.id || '—'}</td>
      <td>${z.bez || '—'}</td>
      ${hatIst ? html`<td>${z.ist || '—'}</td>` : ''}
      ${
        hatBewertung
          ? html`<td class="${w === 'ja' ? 'green' : w === 'nein' ? 'red' : ''}">
              ${z.bewertung ? etikett('janein', z.bewertung) : '—'}
            </td>`
          : ''
      }
    </tr>`;
  };
  return karte(
    'dash-kpi',
    titel,
    html`<div class="dash-click" data-action="dash-reg" data-reg="${r}" title="${T('dash.kpi.tip', '', { r })}">
        <strong>${zeilen.length}</strong> ${T('dash.kpi.count', 'Kennzahl(en)')}
        ${
          hatBewertung
            ? html` · <span class="green">${wirksam} ${T('dash.kpi.effective', 'wirksam')}</span> ·
                <span class="red">${unwirksam} ${T('dash.kpi.noteffective', 'nicht wirksam')}</span>`
            : ''
        }
      </div>
      <table class="tbl dash-kpi-tbl">
        <tbody>
          ${zeilen.slice(0, 6).map(zeile)}
        </tbody>
      </table>
      <p class="muted small">
        ${zeilen.length > 6 ? T('dash.kpi.more', '', { n: zeilen.length - 6, r }) : T('dash.kpi.source', '', { r })}
      </p>`,
  );
}

function zaehlZeile(proStatus: Record<string, number>, extra: Markup = html``): Markup {
  return html`${DOK_STATUS.map(
    (s) =>
      html`<span class="dash-count" style="${'color:' + farbeVon(s)}"
        ><strong>${proStatus[s] ?? 0}</strong> ${etikett('dokstatus', s)}</span
      >`,
  )}${extra}`;
}

/** Documents and register folders by their status. */
export function dashDocRegStatusHTML(): Markup {
  const v = verweise();
  const dok = v.docsAvailable() ? dokZahlen() : null;
  const reg = registerZahlen();
  return karte(
    'dash-docreg',
    T('dash.docreg.title', 'Dokumente und Register'),
    html`${
        dok
          ? html`<div class="dash-docreg-row">
              <div><strong>${T('dash.docreg.docs', 'Dokumente')}</strong></div>
              <div class="muted small" title="${T('dash.docreg.docsSubTip', '')}">
                ${T('dash.docreg.docsSub', '', { n: dok.gefuehrt, tot: dok.tot })}
              </div>
              <div
                class="dash-click"
                data-action="dash-tab"
                data-view="dokumente"
                title="${T('dash.docreg.docsTip', '')}"
              >
                ${zaehlZeile(
                  dok.proStatus,
                  html`<span class="dash-count muted"
                    ><strong>${dok.nichtUebernommen}</strong>
                    ${T('dash.docreg.notAdopted', 'noch nicht übernommen')}</span
                  >`,
                )}
              </div>
            </div>`
          : ''
      }
      <div class="dash-docreg-row">
        <div><strong>${T('dash.docreg.regs', 'Registerordner')}</strong></div>
        <div class="muted small">${T('dash.docreg.regsSub', '', { tot: reg.tot })}</div>
        <div class="dash-click" data-action="dash-tab" data-view="register" title="${T('dash.docreg.regsTip', '')}">
          ${zaehlZeile(reg.proStatus)}
        </div>
      </div>
      <p class="muted small">${T('dash.docreg.note', '')}</p>`,
  );
}

function kapitelKarte(): Markup {
  const zeilen = kapitelFortschritt().map(
    (k) =>
      html`<div class="dash-chapter">
        <div class="dash-chapter-h">
          <span>${k.nr}. ${k.titel}</span>
          <span class="muted">${k.done} / ${k.tot} · ${k.p}%</span>
        </div>
        ${fortschrittBar(k.p)}
      </div>`,
  );
  return karte('dash-chapters', T('dash.chapters.title', 'Fortschritt je Kapitel'), html`${zeilen}`);
}

function offenKarte(): Markup {
  const offen = offenePflicht();
  const gezeigt = offen.slice(0, 8);
  const inhalt =
    offen.length === 0
      ? html`<p class="muted">${T('dash.open.none', '')}</p>`
      : html`${
            offen.length > gezeigt.length
              ? html`<p class="muted small">${T('dash.open.note', '', { n: offen.length, m: gezeigt.length })}</p>`
              : ''
          }
          <ul class="dash-open">
            ${gezeigt.map((req) => {
              const status = getAssess(req.id).status;
              return html`<li
                class="dash-click"
                data-action="dash-req"
                data-req="${req.id}"
                title="${T('dash.open.tip', '')}"
              >
                <span class="dash-nr">${nrLabel(req.id)}</span>
                <span class="dash-open-text">${req.control || req.kapitel_titel || req.id}</span>
                <span class="dash-pill ${status === 'Nicht erfüllt' ? 'red' : 'grey'}"
                  >${etikett('status', status)}</span
                >
              </li>`;
            })}
          </ul>`;
  return karte('dash-open-card', T('dash.open.title', 'Offene Pflichtanforderungen'), inhalt);
}

/** Coverage of the 13 Annex areas, or nothing when the card does not apply. */
export function nis2CoverageCardHTML(): Markup {
  const zeilen = nis2Abdeckung();
  if (!zeilen) return html``;
  const rows = zeilen.map((z) => {
    const section = DATA_NIS2_KATALOG.sections.find((s) => s.nr === z.nr);
    return html`<div class="dash-chapter" title="${section ? nkFeld(section, 'titel') : ''}">
      <div class="dash-chapter-h">
        <span>${z.nr}. ${nis2SectionShortTitle(z.nr)}</span>
        <span class="muted">${T('dash.cov.row', '', { done: z.done, tot: z.tot, p: z.p })}</span>
      </div>
      ${fortschrittBar(z.p)}
    </div>`;
  });
  return karte(
    'dash-cov',
    T('dash.cov.title', 'NIS-2-Abdeckung (IR 2024/2690)'),
    html`${rows}
      <p class="muted small">${T('dash.cov.note', '')}</p>`,
  );
}

/** Rebuilds the whole Overview; drawn at start and on every switch to it. */
export function renderDashboard(): void {
  const root = byId('view-uebersicht');
  if (!root) return;
  const katalog = reqKatalog();
  const z = statusZahlen(katalog);
  const karten: Markup[] = [
    statusKarte(z),
    erfuellungKarte(z),
    bereitschaftKarte(bereitschaft(katalog)),
    risikoKarte(),
    fristenKarte(),
    kpiDashWidgetHTML(),
    dashDocRegStatusHTML(),
    html`<div class="dash-pair">${kapitelKarte()}${offenKarte()}</div>`,
    nis2CoverageCardHTML(),
  ];
  setMarkup(root, html`<div class="dash-grid">${joinMarkup(karten)}</div>`);
}
