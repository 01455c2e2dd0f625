// The compliance report and the statement of applicability.
import { html, type Markup } from '../core/html';
import { T, etikett, pct } from '../core/texte';
import { STATUS_COLORS, STATUS_LABELS_REP, getAssess, reqKatalog } from '../requirements';
import { abschnitt, kpiKachel, reportDateiname, reportHTML, repTabelle } from './rahmen';
import { computeReportStats, kapitelText, nachKapitel, type Paar } from './statistik';
import { nachweisZelle, soaShortText } from './kurztexte';
import { printReport } from './druck';

const statusLabel = (s: string): string => etikett('status', s);
const punkt = (s: string): Markup =>
  html`<span
    class="rep-dot"
    style="${'background:' + ((STATUS_COLORS as Record<string, string>)[s] ?? '#94a3b8')}"
  ></span>`;

function verteilung(
  kopf: string,
  order: readonly string[],
  map: Record<string, Paar>,
  label: (k: string) => string,
): Markup {
  return html`${repTabelle(
    [kopf, T('rep.c.total', 'Gesamt'), T('rep.c.done', 'Erfüllt / N.A.'), T('rep.c.level', 'Erfüllungsgrad')],
    order.map((k) => {
      const p = map[k] as Paar;
      return html`<tr>
        <td>${label(k)}</td>
        <td>${p.total}</td>
        <td>${p.done}</td>
        <td>${pct(p.done, p.total)} %</td>
      </tr>`;
    }),
  )}`;
}

const KAPITEL_SPALTEN = ['Erfüllt', 'Teilweise', 'In Arbeit', 'Nicht erfüllt', 'Offen', 'N.A.'] as const;

export function complianceReportHTML(): Markup {
  const st = computeReportStats();
  const anzahl = (s: string): number => st.stCount[s] ?? 0;
  const kennzahlen = html`<div class="rep-kpis">
    ${kpiKachel(
      T('rep.c.kpi.level', 'Gesamt-Erfüllungsgrad'),
      st.compl + ' %',
      T('rep.c.kpi.levelSub', '{done} von {total} erfüllt / N.A.', { done: st.done, total: st.total }),
      st.compl,
    )}
    ${kpiKachel(
      T('rep.c.kpi.total', 'Anforderungen gesamt'),
      st.total,
      T('rep.c.kpi.processed', '{n} bearbeitet', { n: st.bearbeitet }),
    )}
    ${kpiKachel(T('rep.c.kpi.open', 'Offen'), anzahl('Offen'), T('rep.c.kpi.openSub', 'noch nicht begonnen'))}
    ${kpiKachel(T('rep.c.kpi.notMet', 'Nicht erfüllt'), anzahl('Nicht erfüllt'), T('rep.c.kpi.notMetSub', 'Handlungsbedarf'))}
  </div>`;
  const proStatus = html`${repTabelle(
    [T('rep.c.status', 'Status'), T('rep.c.number', 'Anzahl'), T('rep.c.share', 'Anteil')],
    STATUS_LABELS_REP.map(
      (s) =>
        html`<tr>
          <td>${punkt(s)} ${statusLabel(s)}</td>
          <td>${anzahl(s)}</td>
          <td>${pct(anzahl(s), st.total)} %</td>
        </tr>`,
    ),
  )}`;
  const kapitel = html`${repTabelle(
    [
      T('rep.c.chapter', 'Kapitel'),
      T('rep.c.req', 'Anf.'),
      T('rep.c.fulfilled', 'Erfüllt'),
      T('rep.c.partly', 'Teilweise'),
      T('rep.c.inProgress', 'In Arbeit'),
      T('rep.c.notFulf', 'Nicht erf.'),
      T('rep.c.openCol', 'Offen'),
      T('rep.c.na', 'N.A.'),
      T('rep.c.compl', 'Erf.'),
    ],
    nachKapitel().map((k) => {
      const z: Record<string, number> = Object.fromEntries(KAPITEL_SPALTEN.map((s) => [s, 0]));
      for (const r of k.reqs) {
        const s = getAssess(r.id).status;
        const spalte = (KAPITEL_SPALTEN as readonly string[]).includes(s) ? s : 'Offen';
        z[spalte] = (z[spalte] ?? 0) + 1;
      }
      return html`<tr>
        <td>${kapitelText(k)}</td>
        <td>${k.reqs.length}</td>
        ${KAPITEL_SPALTEN.map((s) => html`<td>${z[s] ?? 0}</td>`)}
        <td>${pct((z['Erfüllt'] ?? 0) + (z['N.A.'] ?? 0), k.reqs.length)} %</td>
      </tr>`;
    }),
  )}`;
  const titel = T('rep.compliance.titel', 'NIS 2 – Compliance-Bericht');
  return reportHTML(
    titel,
    T('rep.c.sub', ''),
    html`${abschnitt(T('rep.c.metrics', 'Compliance-Kennzahlen'), kennzahlen)}
    ${abschnitt(T('rep.c.byStatus', 'Anzahl nach Status'), proStatus)}
    ${abschnitt(
      T('rep.c.byObligation', 'Verteilung nach Verbindlichkeit'),
      verteilung(T('rep.c.obligation', 'Verbindlichkeit'), st.verbOrder, st.verb, (k) => etikett('verbindlichkeit', k)),
    )}
    ${abschnitt(
      T('rep.c.byTier', 'Verteilung nach Geltungsbereich / Stufe'),
      verteilung(T('rep.c.tier', 'Stufe'), st.tierOrder, st.tier, (k) => k),
    )}
    ${abschnitt(T('rep.c.byChapter', 'Statusübersicht nach Kapitel'), kapitel)}`,
  );
}

export function buildComplianceReport(): void {
  printReport(complianceReportHTML(), reportDateiname('Compliance-Report'));
}

export function soaReportHTML(): Markup {
  const kapitel = nachKapitel(reqKatalog()).map((k) => {
    const zeilen = k.reqs.map((r) => {
      const a = getAssess(r.id);
      const status = a.status || 'Offen';
      const na = status === 'N.A.';
      return html`<tr>
        <td class="nowrap">${r.id}</td>
        <td>${soaShortText(r)}</td>
        <td>${etikett('verbindlichkeit', String(r.verbindlichkeit ?? ''))}</td>
        <td class="${na ? 'rep-red' : 'rep-green'}">${na ? T('rep.soa.no', 'Nein') : T('rep.soa.yes', 'Ja')}</td>
        <td>${statusLabel(status)}</td>
        <td>${nachweisZelle(r, a)}</td>
      </tr>`;
    });
    return html`<div class="rep-chapterbar">
        ${kapitelText(k)} · ${T('rep.soa.count', '{itemsAnzahl} Anforderungen', { itemsAnzahl: k.reqs.length })}
      </div>
      ${repTabelle([T('rep.soa.clause', 'Klausel-Nr.'), T('rep.soa.req', 'Anforderung'), T('rep.soa.obl', 'Verb.'), T('rep.soa.applicable', 'Anwendbar'), T('rep.soa.impl', 'Umsetzung'), T('rep.soa.evidence', 'Verknüpfte Dokumente / Nachweise')], zeilen)}`;
  });
  const titel = T('rep.soa.titel', 'Erklärung zur Anwendbarkeit (SoA) – NIS 2');
  return reportHTML(
    titel,
    T('rep.soa.sub', ''),
    html`<p class="rep-legend">
        <strong>${T('rep.soa.legend', 'Anwendbar:')}</strong> ${T('rep.soa.legendYes', '')};
        ${T('rep.soa.legendNo', '')}
      </p>
      ${kapitel}`,
  );
}

export function buildSoAReport(): void {
  printReport(soaReportHTML(), reportDateiname('Anwendbarkeitserklaerung'));
}
