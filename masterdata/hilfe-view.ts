// The "Help & info" view: quick start, operating tips per area, product and version, the
// publisher's web site and support address, the update check, the data-protection notice,
// the disclaimer and the legal notice. Texts with markup come from the shipped language
// pack; the publisher's details come from the build-time configuration and are escaped.
import { html, safeUrl, type Markup } from '../core/html';
import { byId, setMarkup } from '../core/dom';
import { T, TD } from '../core/texte';
import { APP_VERSION } from '../core/state';
import { PUBLISHER, type Publisher } from './katalog';

export const PRODUKTNAME = 'QUORVEX RIV2 Ozeduza';

/** The areas of the operating tips, in order. */
export const HILFE_TIPP_BEREICHE = [
  'anforderungen',
  'register',
  'risiko',
  'bia',
  'fristen',
  'dokumente',
  'uebersicht',
  'suche',
  'daten',
  'verschluesselung',
] as const;

const SCHNELLSTART_SCHRITTE = 10;

/** One row of the operating tips: the area in bold, the text (pack markup) beside it. */
export function hilfeTip(bereich: string, text: Markup | string): Markup {
  return html`<div class="hilfe-tip">
    <b class="hilfe-tip-bereich">${bereich}</b>
    <div class="hilfe-tip-text">${text}</div>
  </div>`;
}

// ---- update check: the checker plugs in here ----

let updateCheck: (() => void) | null = null;
/** The update check fills the status area `updateStatus` itself; null removes it. */
export function setUpdateCheck(fn: (() => void) | null): void {
  updateCheck = fn;
}

export function startUpdateCheck(): void {
  if (updateCheck) {
    updateCheck();
    return;
  }
  setMarkup(
    byId('updateStatus'),
    html`<span class="muted"
      >${T('ui.hilfe.updateSpaeter', 'Die Update-Prüfung ist in dieser Version noch nicht verfügbar.')}</span
    >`,
  );
}

// ---- sections ----

const abschnitt = (id: string, titel: Markup | string, inhalt: Markup): Markup =>
  html`<section class="card hilfe-sec" data-hilfe="${id}">
    <h3>${titel}</h3>
    ${inhalt}
  </section>`;

const kopierKnopf = (wert: string): Markup =>
  html`<button type="button" class="btn btn-small" data-action="copy" data-copy="${wert}">
    ${T('ui.hilfe.kopieren', 'kopieren')}
  </button>`;

function websiteHTML(p: Publisher): Markup {
  const url = safeUrl(p.website);
  if (!url) return html`<p class="muted">${T('ui.hilfe.keineAngabe', '—')}</p>`;
  return html`<p class="hilfe-link-row">
    <a href="${url}" data-action="hilfe-link" data-url="${url}" rel="noopener noreferrer">${url}</a>
    ${kopierKnopf(url)}
  </p>`;
}

function supportHTML(p: Publisher): Markup {
  const mail = p.supportEmail;
  const href = mail && !/[\s<>"]/.test(mail) ? safeUrl('mailto:' + mail) : '';
  if (!href) return html`<p class="muted">${T('ui.hilfe.keineAngabe', '—')}</p>`;
  return html`<p class="hilfe-link-row">
    <a href="${href}" data-action="hilfe-link" data-url="${href}">${mail}</a>
    ${kopierKnopf(mail)}
  </p>`;
}

function impressumHTML(p: Publisher): Markup {
  const i = p.impressum;
  const zeile = (key: string, de: string, wert: string): Markup =>
    wert
      ? html`<tr>
          <th scope="row">${T('ui.hilfe.imp.' + key, de)}</th>
          <td>${wert}</td>
        </tr>`
      : html``;
  return html`${i.firma ? html`<p><b>${i.firma}</b></p>` : ''}
    <p>${[i.strasse, i.ort, i.land].filter(Boolean).map((z, n) => html`${n ? html`<br />` : ''}${z}`)}</p>
    <table class="hilfe-impressum">
      ${zeile('gf', 'Geschäftsführung', i.geschaeftsfuehrung)} ${zeile('tel', 'Telefon', i.telefon)}
      ${zeile('mail', 'E-Mail', i.email)} ${zeile('gericht', 'Registergericht', i.registergericht)}
      ${zeile('nummer', 'Registernummer', i.registernummer)} ${zeile('ust', 'USt-IdNr.', i.ustId)}
      ${zeile('verantwortlich', 'Verantwortlich für den Inhalt', i.verantwortlich)}
    </table>`;
}

export function hilfeHTML(p: Publisher = PUBLISHER): Markup {
  const schritte = Array.from({ length: SCHNELLSTART_SCHRITTE }, (_, n) => n + 1);
  return html`<section class="card hilfe-sec" data-hilfe="kopf">
      <h2>${TD('v.renderHilfe.titel', 'Hilfe &amp; Info')}</h2>
      <p class="muted">${TD('v.renderHilfe.intro')}</p>
    </section>
    ${abschnitt(
      'schnellstart',
      TD('v.renderHilfe.schnellstart.titel', 'Schnellstart – in dieser Reihenfolge ausfüllen'),
      html`<ol class="hilfe-schritte">
        ${schritte.map((n) => html`<li>${TD('v.renderHilfe.schnellstart.' + n)}</li>`)}
      </ol>`,
    )}
    ${abschnitt(
      'tipps',
      TD('v.renderHilfe.tipps.titel', 'Bedienhinweise je Bereich'),
      html`<div class="hilfe-tips">
        ${HILFE_TIPP_BEREICHE.map((b) => hilfeTip(T('ui.hilfe.bereich.' + b, b), TD('v.renderHilfe.tipp.' + b)))}
      </div>`,
    )}
    ${abschnitt(
      'about',
      TD('v.renderHilfe.about.titel', 'Über'),
      html`<p><b>${PRODUKTNAME}</b></p>
        <p>${T('ui.hilfe.version', 'Version: ')}${APP_VERSION}</p>
        <p>${T('ui.hilfe.buildStand', 'Build-Stand: ')}${APP_VERSION}</p>`,
    )}
    ${abschnitt('website', TD('v.renderHilfe.website.titel', 'Meine Website'), websiteHTML(p))}
    ${abschnitt('support', TD('v.renderHilfe.support.titel', 'Support'), supportHTML(p))}
    ${abschnitt(
      'update',
      TD('v.renderHilfe.update.titel', 'Update'),
      html`<p>
          <button type="button" class="btn" id="btnUpdateCheck" data-action="hilfe-update-check">
            ${T('ui.hilfe.updateKnopf', 'Nach Updates suchen')}
          </button>
        </p>
        <div id="updateStatus" class="hilfe-update-status" aria-live="polite"></div>`,
    )}
    ${abschnitt('datenschutz', TD('v.renderHilfe.datenschutz.titel', 'Datenschutzhinweis'), TD('v.renderHilfe.datenschutz'))}
    ${abschnitt('haftung', TD('v.renderHilfe.haftung.titel', 'Haftungsausschluss'), TD('v.renderHilfe.haftung'))}
    ${abschnitt('impressum', TD('v.renderHilfe.impressum.titel', 'Impressum'), impressumHTML(p))}`;
}

export function renderHilfe(): void {
  setMarkup(byId('view-hilfe'), hilfeHTML());
}
