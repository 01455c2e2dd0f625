// The common frame of every report: head with word mark and client block, the organisation box,
// the footer, key-figure tiles and the document names. Every value goes through the html tag.
import { html, safeUrl, type Markup } from '../core/html';
import { T } from '../core/texte';
import { APP_VERSION } from '../core/state';
import { ensureKunde, kundeAddrLines, kundeLogoSrc, type Kunde } from '../masterdata';
import { zeigeDatum } from '../core/datum';

const WERKZEUG = 'QUORVEX RIV2 Ozeduza';
const text = (v: unknown): string => (typeof v === 'string' ? v.trim() : '');

/** "RIV2-Ozeduza_" + report name + "_" + today's UTC date (YYYY-MM-DD). */
export function reportDateiname(name: string, now: Date = new Date()): string {
  return 'RIV2-Ozeduza_' + name + '_' + now.toISOString().slice(0, 10);
}

/** The publisher's word mark: a small drawn mark and the product name. */
function wortmarke(): Markup {
  return html`<span class="rep-mark"
    ><svg width="22" height="22" viewBox="0 0 22 22" aria-hidden="true">
      <rect width="22" height="22" rx="5" fill="#158463" />
      <text x="11" y="16" text-anchor="middle" font-size="14" font-weight="700" fill="#fff">Q</text>
    </svg>
    <span>${WERKZEUG}</span></span
  >`;
}

function kundenBlock(k: Kunde): Markup {
  const zeilen: Markup[] = [];
  if (text(k.organisation)) zeilen.push(html`<div><strong>${text(k.organisation)}</strong></div>`);
  for (const z of kundeAddrLines(k)) zeilen.push(html`<div>${z}</div>`);
  if (text(k.ansprechpartner))
    zeilen.push(html`<div>${text(k.ansprechpartner)}${text(k.rolle) ? ' · ' + text(k.rolle) : ''}</div>`);
  if (text(k.email)) zeilen.push(html`<div>${text(k.email)}</div>`);
  if (text(k.telefon)) zeilen.push(html`<div>${text(k.telefon)}</div>`);
  const logo = safeLogo(k);
  if (logo) zeilen.push(html`<div><img class="rep-logo" src="${logo}" alt="" /></div>`);
  if (zeilen.length === 0)
    return html`<div class="rep-none">${T('rep.head.none', 'Keine Organisationsdaten hinterlegt')}</div>`;
  return html`${zeilen}`;
}

/** The customer logo only as a stored image data address; anything else is not shown. */
function safeLogo(k: Kunde): string {
  const src = kundeLogoSrc(k);
  return src.startsWith('data:image/') ? src : safeUrl(src);
}

/** The scope line: the scope, else the organisation name and "(entire organisation)". */
export function repScopeText(k: Kunde = ensureKunde()): string {
  const scope = text(k.geltungsbereich);
  if (scope) return scope;
  const org = text(k.organisation);
  return (org ? org + ' ' : '') + T('rep.head.whole', '(gesamte Organisation)');
}

export function repHeadHTML(titel: string): Markup {
  const k = ensureKunde();
  return html`<div class="rep-head">
    <div class="rep-head-row">
      ${wortmarke()}
      <div class="rep-client">${kundenBlock(k)}</div>
    </div>
    <h1 class="rep-title">${titel}</h1>
    <div class="rep-scope"><strong>${T('rep.head.scope', 'Geltungsbereich:')}</strong> ${repScopeText(k)}</div>
  </div>`;
}

export function repMetaBoxHTML(now: Date = new Date()): Markup {
  const k = ensureKunde();
  const kontakt = text(k.ansprechpartner)
    ? text(k.ansprechpartner) + (text(k.rolle) ? ' (' + text(k.rolle) + ')' : '')
    : '';
  const zeilen: Array<[string, string, boolean]> = [
    [T('rep.meta.org', 'Organisation'), text(k.organisation) || '—', true],
    [T('rep.meta.scope', 'Geltungsbereich'), text(k.geltungsbereich), false],
    [T('rep.meta.contact', 'Ansprechpartner'), kontakt, false],
    [T('rep.meta.isb', 'Informationssicherheitsbeauftragter'), text(k.isb), false],
    [T('rep.meta.address', 'Adresse'), kundeAddrLines(k).join(', '), false],
    [T('rep.meta.sector', 'Branche'), text(k.branche), false],
    [T('rep.meta.staff', 'Mitarbeiterzahl'), text(k.mitarbeiter), false],
    [T('rep.meta.created', 'Erstellt am'), zeigeDatum(now), true],
  ];
  return html`<div class="rep-meta">
    ${zeilen
      .filter(([, wert, immer]) => immer || wert.trim() !== '')
      .map(
        ([label, wert]) =>
          html`<div class="rep-meta-l">${label}</div>
            <div class="rep-meta-v">${wert}</div>`,
      )}
  </div>`;
}

export function repFootHTML(titel: string, now: Date = new Date()): Markup {
  const heute = zeigeDatum(now);
  return html`<div class="rep-foot">
    <div class="rep-foot-row">
      <span>${T('rep.foot.erstelltMit', 'erstellt mit dem QUORVEX RIV2 Ozeduza')} · ${heute}</span>
      <span>${titel}</span>
    </div>
    <div class="rep-foot-row rep-foot-small">
      <span
        >${T('rep.foot.klassifizierung', 'Klassifizierung: intern')} · ${T('ui.rep.werkzeugName', WERKZEUG)}
        v${APP_VERSION}</span
      >
      <span>${heute}</span>
    </div>
  </div>`;
}

/** A whole report: head, sub-title, organisation box, body and footer. */
export function reportHTML(titel: string, untertitel: string | Markup, body: Markup): Markup {
  return html`<div class="report">
    ${repHeadHTML(titel)}
    <p class="rep-sub">${untertitel}</p>
    ${repMetaBoxHTML()} ${body} ${repFootHTML(titel)}
  </div>`;
}

/** A key-figure tile: label, large value, optional bar and a small line. */
export function kpiKachel(label: string, wert: string | number, klein: string, balken?: number): Markup {
  return html`<div class="rep-kpi">
    <div class="rep-kpi-l">${label}</div>
    <div class="rep-kpi-v">${wert}</div>
    ${
      balken === undefined
        ? ''
        : html`<div class="rep-bar"><div style="${'width:' + Math.max(0, Math.min(100, balken)) + '%'}"></div></div>`
    }
    <div class="rep-kpi-s">${klein}</div>
  </div>`;
}

export const abschnitt = (titel: string, inhalt: Markup): Markup =>
  html`<section class="rep-sec">
    <h2>${titel}</h2>
    ${inhalt}
  </section>`;

/** A report table: one header row, then the given rows. */
export function repTabelle(kopf: readonly (string | Markup)[], zeilen: readonly Markup[]): Markup {
  return html`<table class="rep-tbl">
    <thead>
      <tr>
        ${kopf.map((k) => html`<th>${k}</th>`)}
      </tr>
    </thead>
    <tbody>
      ${zeilen}
    </tbody>
  </table>`;
}
