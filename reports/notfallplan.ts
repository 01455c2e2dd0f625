// The emergency plan: first aid, reporting deadlines, authority and own contacts, the restart order
// from the business impact analysis, the critical registers and the adopted playbooks. Country
// data come from the country pack, each value with a fallback.
import { Markup, html } from '../core/html';
import { T, LP } from '../core/texte';
import { state } from '../core/state';
import { biaHours, biaIsZentral, biaProcessList, ensureBia } from '../bia';
import { docKategorie, docListGefuehrt, docByFile, docTitle, getDocWork, sanitizeDocHtml } from '../documents';
import { abschnitt, reportDateiname, reportHTML, repTabelle } from './rahmen';
import { repRegisterBlock } from './register-block';
import { printReport } from './druck';

type Pack = Record<string, unknown>;
const isObj = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const txt = (v: unknown): string => (typeof v === 'string' ? v.trim() : typeof v === 'number' ? String(v) : '');

function pack(): Pack {
  const p = LP<unknown>('DATA_COUNTRY_PACK', null);
  return isObj(p) ? p : {};
}

/** A value of the pack (`gruppe` → `feld`), or the fallback. */
function packWert(p: Pack, gruppe: string, feld: string, fallback: string): string {
  const g = p[gruppe];
  return (isObj(g) ? txt(g[feld]) : '') || fallback;
}

/** A web address as a bare domain: no scheme, no leading "www.", no trailing slash. */
export function bareDomain(url: string): string {
  return url
    .trim()
    .replace(/^[a-z][a-z0-9+.-]*:\/\//i, '')
    .replace(/^www\./i, '')
    .replace(/\/$/, '');
}
const hostOf = (url: string): string => bareDomain(url).split('/')[0]?.toLowerCase() ?? '';

export interface LandDaten {
  gesetz: string;
  behoerde: string;
  portal: string;
  portalName: string;
  fruehwarnung: string;
  meldung: string;
  abschluss: string;
  dsName: string;
  dsHinweis: string;
  dsWeb: string;
  polName: string;
  polHinweis: string;
  polWeb: string;
  notruf: string;
  csirtName: string;
  csirtWeb: string;
  behoerdeWeb: string;
}

export function landDaten(p: Pack = pack()): LandDaten {
  return {
    gesetz: packWert(p, 'gesetz', 'kurz', 'BSIG'),
    behoerde: packWert(p, 'nis2_behoerde', 'kurz', 'BSI'),
    portal: packWert(p, 'nis2_behoerde', 'meldeportal', 'https://mip2.bsi.bund.de'),
    portalName: packWert(p, 'nis2_behoerde', 'meldeportal_name', 'BSI Melde- und Informationsportal (MIP)'),
    behoerdeWeb: packWert(
      p,
      'nis2_behoerde',
      'web',
      packWert(p, 'nis2_behoerde', 'meldeportal', 'https://www.bsi.bund.de'),
    ),
    fruehwarnung: packWert(p, 'fristen', 'fruehwarnung_h', '24'),
    meldung: packWert(p, 'fristen', 'meldung_h', '72'),
    abschluss: packWert(p, 'fristen', 'abschlussbericht', '1 Monat'),
    dsName: packWert(
      p,
      'datenschutz_behoerde',
      'name',
      'Landesdatenschutzbehörde des Bundeslandes (bzw. BfDI für Bund/TK/Post)',
    ),
    dsHinweis: packWert(
      p,
      'datenschutz_behoerde',
      'hinweis',
      'Parallelmeldung nach Art. 33 DSGVO binnen 72 h, falls personenbezogene Daten betroffen sind.',
    ),
    dsWeb: packWert(p, 'datenschutz_behoerde', 'web', 'https://www.bfdi.bund.de'),
    polName: packWert(p, 'polizei', 'name', 'ZAC / Polizei'),
    polHinweis: packWert(
      p,
      'polizei',
      'hinweis',
      'Zentrale Ansprechstelle Cybercrime des LKA; bei akuter Gefahr Notruf',
    ),
    polWeb: packWert(p, 'polizei', 'web', 'https://www.polizei.de'),
    notruf: packWert(p, 'polizei', 'notruf', '110'),
    csirtName: packWert(p, 'csirt', 'name', ''),
    csirtWeb: packWert(p, 'csirt', 'web', ''),
  };
}

/** "NIS2" when the law's short name is NIS2 itself, else "NIS2 / " + the short name. */
export const regimeName = (gesetz: string): string => (/^nis ?2$/i.test(gesetz.trim()) ? 'NIS2' : 'NIS2 / ' + gesetz);

/** A CSIRT row only when the pack names one whose domain differs from the reporting portal's. */
export const csirtZeigen = (d: LandDaten): boolean =>
  d.csirtWeb !== '' && hostOf(d.csirtWeb) !== '' && hostOf(d.csirtWeb) !== hostOf(d.portal);

const NOTFALL_ROLLEN = ['gf', 'isb', 'dsb', 'it', 'cyberins', 'forensik', 'presse'] as const;

/** The restart order: central first, then by the hours of the RTO (else R5's MTO), no number last. */
export function notfallReihenfolge(): Array<{ p: ReturnType<typeof biaProcessList>[number]; rang: number }> {
  const list = biaProcessList();
  return list
    .map((p, i) => {
      const rto = ensureBia(p.id).rto.trim();
      return { p, i, z: biaIsZentral(p.einstufung) ? 0 : 1, h: biaHours(rto || p.mta) };
    })
    .sort((a, b) => a.z - b.z || (a.h === b.h ? 0 : a.h < b.h ? -1 : 1) || a.i - b.i)
    .map((x, k) => ({ p: x.p, rang: k + 1 }));
}

function sofortmassnahmen(d: LandDaten): Markup {
  const punkte = Array.from({ length: 12 }, (_, i) =>
    T('v.buildNotfallplanReport.5.' + (i + 1), '', { behoerde: d.behoerde }),
  );
  return html`<div class="rep-alert">
      <strong>${T('rep.nf.speed', 'Geschwindigkeit vor Vollständigkeit.')}</strong> ${T('rep.nf.speedText', '')}
    </div>
    <ol class="rep-steps">
      ${punkte.map((p) => html`<li>${p}</li>`)}
    </ol>`;
}

function meldefristen(d: LandDaten): Markup {
  const regime = regimeName(d.gesetz);
  const h = (n: string): string => n + ' ' + T('rep.nf.hours', 'Stunden');
  const zeilen: Array<[string, string, string]> = [
    [
      regime + ' ' + T('rep.nf.early', 'Frühwarnung'),
      h(d.fruehwarnung),
      T('rep.nf.earlyWhat', '', { behoerde: d.behoerde }),
    ],
    [regime + ' ' + T('rep.nf.notif', 'Meldung'), h(d.meldung), T('rep.nf.notifWhat', '')],
    [
      regime + ' ' + T('rep.nf.final', 'Abschlussbericht'),
      d.abschluss,
      T('rep.nf.finalWhat', '', { meldung: d.meldung, portal: d.portalName, domain: bareDomain(d.portal) }),
    ],
    [
      T('rep.nf.gdpr33', 'DSGVO Art. 33 (Aufsichtsbehörde)'),
      '72 ' + T('rep.nf.hours', 'Stunden'),
      T('rep.nf.gdpr33What', ''),
    ],
    [T('rep.nf.gdpr34', 'DSGVO Art. 34 (Betroffene)'), T('rep.nf.undue', 'unverzüglich'), T('rep.nf.gdpr34What', '')],
  ];
  return html`${repTabelle(
      [T('rep.nf.regime', 'Regime'), T('rep.nf.deadline', 'Frist'), T('rep.nf.what', 'Was')],
      zeilen.map(
        ([a, b, c]) =>
          html`<tr>
            <td>${a}</td>
            <td class="nowrap">${b}</td>
            <td>${c}</td>
          </tr>`,
      ),
    )}
    <p class="rep-note">${T('rep.nf.deadlineNote', '', { portal: d.portalName, domain: bareDomain(d.portal) })}</p>`;
}

function behoerden(d: LandDaten): Markup {
  const zeilen: Array<[string, string, string]> = [
    [d.behoerde + ' – ' + d.portalName, T('rep.nf.portalPurpose', ''), bareDomain(d.portal)],
  ];
  if (csirtZeigen(d)) zeilen.push([d.csirtName || 'CSIRT', T('rep.nf.csirtPurpose', ''), bareDomain(d.csirtWeb)]);
  zeilen.push([d.dsName, d.dsHinweis, bareDomain(d.dsWeb)]);
  const polizei = d.polName.replace(/^Polizei\s*[-–]\s*/i, '');
  zeilen.push([
    polizei,
    d.polHinweis,
    bareDomain(d.polWeb) + ' · ' + T('rep.nf.emergencyNo', 'Notruf') + ' ' + d.notruf,
  ]);
  return html`${repTabelle(
      [T('rep.nf.position', 'Stelle'), T('rep.nf.purpose', 'Zweck'), T('rep.nf.contact', 'Kontakt / Web')],
      zeilen.map(
        ([a, b, c]) =>
          html`<tr>
            <td>${a}</td>
            <td>${b}</td>
            <td>${c}</td>
          </tr>`,
      ),
    )}
    <p class="rep-note">${T('rep.nf.authorityNote', '', { domain: bareDomain(d.behoerdeWeb) })}</p>`;
}

function eigeneKontakte(): Markup {
  const notfall = isObj(state.settings['notfall']) ? state.settings['notfall'] : {};
  const zeilen = NOTFALL_ROLLEN.flatMap((rolle) => {
    const c = Object.prototype.hasOwnProperty.call(notfall, rolle) ? notfall[rolle] : null;
    if (!isObj(c)) return [];
    const [name, tel, mail] = [txt(c['name']), txt(c['tel']), txt(c['mail'])];
    if (!name && !tel && !mail) return [];
    return [
      html`<tr>
        <td>${T('rep.nf.role.' + rolle, rolle)}</td>
        <td>${name || '—'}</td>
        <td>${tel || '—'}</td>
        <td>${mail || '—'}</td>
      </tr>`,
    ];
  });
  if (zeilen.length === 0) return html`<p class="rep-note">${T('rep.nf.noContacts', '')}</p>`;
  return repTabelle(
    [
      T('rep.nf.role', 'Rolle'),
      T('rep.nf.name', 'Name / Funktion'),
      T('rep.nf.phone', 'Telefon'),
      T('rep.nf.mail', 'E-Mail'),
    ],
    zeilen,
  );
}

function biaAuszug(): Markup {
  const order = notfallReihenfolge();
  if (order.length === 0) return html`<p class="rep-note">${T('rep.nf.noBia', '')}</p>`;
  const zeilen = order.map(({ p, rang }) => {
    const rec = ensureBia(p.id);
    const zentral = biaIsZentral(p.einstufung);
    const verantwortlich = p.manuell ? (rec.verantwortlich ?? '') : p.verantwortlich;
    return html`<tr>
      <td>${rang}${zentral ? html` <strong>(zentral)</strong>` : ''}</td>
      <td><strong>${p.id}</strong> ${p.name || p.id}</td>
      <td>${p.einstufung || '—'}</td>
      <td>${rec.rto || '—'}</td>
      <td>${rec.rpo || '—'}</td>
      <td>${p.mta || '—'}</td>
      <td>${rec.prio || '—'}</td>
      <td>${verantwortlich || '—'}</td>
    </tr>`;
  });
  return html`${repTabelle([T('rep.nf.rank', 'Rang'), T('rep.nf.process', 'Prozess'), T('rep.nf.class', 'Einstufung'), 'RTO', 'RPO', T('rep.nf.mto', 'MTA (R5)'), T('rep.nf.ownRank', 'Eigener Rang'), T('rep.nf.resp', 'Verantwortlich')], zeilen)}
    <p class="rep-note">${T('rep.nf.orderNote', '')}</p>`;
}

function playbooks(): Markup {
  const liste = docListGefuehrt().filter((k) => {
    const d = docByFile(k);
    return d !== null && docKategorie(d) === 'Playbooks';
  });
  if (liste.length === 0) return html`<p class="rep-note">${T('rep.nf.noPlaybooks', '')}</p>`;
  const n = liste.length;
  return html`<p class="rep-note">
      ${T('rep.nf.playbookCount', '{_pbUsedAnzahl} Playbook{s}', { _pbUsedAnzahl: n, s: n === 1 ? '' : 's' })}
    </p>
    ${liste.map((k, i) => {
      const d = docByFile(k);
      const inhalt = getDocWork(k)?.html ?? '';
      return html`<div class="${i > 0 ? 'rep-pagebreak' : ''}">
        <div class="rep-chapterbar">${d ? docTitle(d) : k}</div>
        ${inhalt.trim() ? Markup.fromTrusted(sanitizeDocHtml(inhalt)) : html`<p class="rep-note">${T('rep.nf.emptyPlaybook', '')}</p>`}
      </div>`;
    })}`;
}

export function notfallplanReportHTML(): Markup {
  const d = landDaten();
  const titel = T('rep.nf.titel', 'Notfallplan – Erste Hilfe bei IT-Sicherheitsvorfällen');
  return reportHTML(
    titel,
    T('rep.nf.sub', '', { gesetz: d.gesetz }),
    html`${abschnitt(T('rep.nf.s1', '1. Sofortmaßnahmen (Erste Hilfe)'), sofortmassnahmen(d))}
      ${abschnitt(T('rep.nf.s2', '2. Meldefristen'), meldefristen(d))}
      ${abschnitt(T('rep.nf.s3', '3. Behörden / Notfallkontakte'), behoerden(d))}
      ${abschnitt(T('rep.nf.s4', '4. Eigene Notfallkontakte'), eigeneKontakte())}
      ${abschnitt(T('rep.nf.s5', '5. BIA-Auszug – Wiederanlaufreihenfolge'), biaAuszug())}
      ${abschnitt(
        T('rep.nf.s6', '6. Kritische Prozesse & Systeme'),
        html`${repRegisterBlock(5, '')}${repRegisterBlock(6)}${repRegisterBlock(8)}${repRegisterBlock(3)}`,
      )}
      ${abschnitt(T('rep.nf.s7', '7. Wiederherstellung'), html`${repRegisterBlock(29)}${repRegisterBlock(26)}`)}
      ${abschnitt(
        T('rep.nf.s8', '8. Kontakte & Dienstleister'),
        html`${repRegisterBlock(2)}${repRegisterBlock(23)}${repRegisterBlock(27)}`,
      )}
      ${abschnitt(T('rep.nf.s9', '9. Übernommene Playbooks / Reaktionspläne'), playbooks())}
      <div class="rep-disclaimer">${T('rep.nf.disclaimer', '')}</div>`,
  );
}

export function buildNotfallplanReport(): void {
  printReport(notfallplanReportHTML(), reportDateiname('Notfallplan'));
}
