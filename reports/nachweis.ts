// The documentation-evidence report: every requirement in regulation order with its evidence;
// a requirement without evidence counts as not demonstrated.
import { html, type Markup } from '../core/html';
import { T, etikett, pct } from '../core/texte';
import {
  euNis2RefLabel,
  getAssess,
  katalogFuehrtItact,
  nis2ShortLabels,
  reqItactIndex,
  reqKatalog,
  sortRequirementsByNis2,
  type Anforderung,
} from '../requirements';
import { abschnitt, kpiKachel, reportDateiname, reportHTML, repTabelle } from './rahmen';
import { nachweisZelle, nwHasNachweis, nwShortText } from './kurztexte';
import { printReport } from './druck';

function referenz(req: Anforderung, euKatalog: boolean): Markup {
  const labels = nis2ShortLabels(req, reqItactIndex());
  if (labels.length) return html`${labels.join(', ')}`;
  const eu = euKatalog ? euNis2RefLabel(req) : '';
  return eu ? html`${eu}` : html`<span class="rep-grey">${T('rep.nw.noRef', 'ohne direkten NIS-2-Bezug')}</span>`;
}

export function nachweisReportHTML(): Markup {
  const katalog = reqKatalog();
  const euKatalog = !katalogFuehrtItact(katalog);
  const reqs = sortRequirementsByNis2(katalog);
  const total = reqs.length;
  const dok = reqs.filter((r) => nwHasNachweis(getAssess(r.id))).length;
  const anteil = pct(dok, total);
  const kacheln = html`<div class="rep-kpis">
    ${kpiKachel(T('rep.nw.kpi.doc', 'Dokumentiert'), dok + ' / ' + total, anteil + T('rep.nw.kpi.docSub', ' % mit Nachweis'), anteil)}
    ${kpiKachel(T('rep.nw.kpi.notDoc', 'Nicht dokumentiert'), total - dok, T('rep.nw.kpi.notDocSub', ''))}
    ${kpiKachel(T('rep.nw.kpi.total', 'Anforderungen gesamt'), total, T('rep.nw.kpi.totalSub', 'NIS 2'))}
    ${kpiKachel(T('rep.nw.kpi.sort', 'Sortierung'), T('rep.nw.kpi.sortV', ''), T('rep.nw.kpi.sortSub', ''))}
  </div>`;
  const zeilen = reqs.map((r) => {
    const a = getAssess(r.id);
    const hat = nwHasNachweis(a);
    return html`<tr class="${hat ? '' : 'rep-row-red'}">
      <td>${referenz(r, euKatalog)}</td>
      <td class="nowrap">${r.id}</td>
      <td>${nwShortText(r)}</td>
      <td>${etikett('status', a.status || 'Offen')}</td>
      <td class="${hat ? 'rep-green' : 'rep-red'}">${hat ? T('rep.nw.yes', 'Ja') : T('rep.nw.no', '')}</td>
      <td>${nachweisZelle(r, a)}</td>
    </tr>`;
  });
  const tabelle = repTabelle(
    [
      T('rep.nw.col.ref', 'NIS-2-Bezug'),
      T('rep.nw.col.clause', 'Klausel'),
      T('rep.nw.col.req', 'Anforderung'),
      T('rep.nw.col.status', 'Status'),
      T('rep.nw.col.doc', 'Dokumentiert?'),
      T('rep.nw.col.evidence', 'Verknüpfte Dokumente / Nachweise'),
    ],
    zeilen,
  );
  const titel = T('rep.nw.titel', 'Dokumentationsnachweis je Pflicht — sortiert nach NIS 2');
  return reportHTML(
    titel,
    T('rep.nw.sub', ''),
    html`${abschnitt(T('rep.nw.rate', 'Dokumentationsquote'), kacheln)}
      ${abschnitt(T('rep.nw.table', 'Nachweisstatus je Anforderung (sortiert nach NIS 2)'), tabelle)}
      <p class="rep-note"><strong>${T('rep.nw.readingAid', 'Lesehilfe.')}</strong> ${T('rep.nw.readingText', '')}</p>`,
  );
}

export function buildNachweisReport(): void {
  printReport(nachweisReportHTML(), reportDateiname('Nachweis-NIS2'));
}
