// The risk tile: three stat buttons, the 3×3 matrix and the notes; initial or residual risk.
// Used by the risk view and the dashboard. Every button and cell jumps to register R9.
import { html, type Markup } from '../core/html';
import { T, etikett } from '../core/texte';
import { RISK_STUFEN, RISK_ZELLEN_STUFE, computeRiskStats, type RiskStats, type RiskStufe } from './skala';

const ABSTEIGEND: readonly RiskStufe[] = ['hoch', 'mittel', 'niedrig'];
const STUFE_WERT: Readonly<Record<RiskStufe, number>> = { niedrig: 1, mittel: 2, hoch: 3 };

const sprungTip = (): string => T('risk.tile.jumpTip', 'Risiken im Register R9 anzeigen');

function statButtonHTML(stufe: RiskStufe, n: number): Markup {
  return html`<button
    type="button"
    class="${'risk-stat risk-lvl-' + stufe}"
    data-action="risk-jump-r9"
    title="${sprungTip()}"
  >
    <b class="risk-stat-n">${n}</b> <span>${etikett('stufe', stufe)}</span>
  </button>`;
}

function zelleHTML(stats: RiskStats, a: number, w: number): Markup {
  const n = stats.matrix[a - 1]?.[w - 1] ?? 0;
  const stufe = RISK_ZELLEN_STUFE[a - 1]?.[w - 1] ?? 'mittel';
  return html`<td>
    <button
      type="button"
      class="${'risk-cell risk-lvl-' + stufe + (n === 0 ? ' risk-cell-leer' : '')}"
      data-action="risk-jump-r9"
      data-n="${n}"
      title="${sprungTip()}"
    >
      <b>${n}</b><span class="risk-tag">${etikett('stufe', stufe)}</span>
    </button>
  </td>`;
}

function matrixHTML(stats: RiskStats, rest: boolean): Markup {
  const spalten = [1, 2, 3];
  return html`<table class="risk-matrix">
    <thead>
      <tr>
        <th class="risk-corner" colspan="2">
          ${
            rest
              ? T('risk.matrix.cornerRest', 'Restrisiko ↓ / Eintrittswahrscheinlichkeit →')
              : T('risk.matrix.corner', 'Auswirkung ↓ / Eintrittswahrscheinlichkeit →')
          }
        </th>
        <th colspan="3">${T('risk.matrix.ew', 'Eintrittswahrscheinlichkeit')}</th>
      </tr>
      <tr>
        <th colspan="2"></th>
        ${spalten.map((w) => html`<th>${etikett('stufe', RISK_STUFEN[w - 1] ?? '')}</th>`)}
      </tr>
    </thead>
    <tbody>
      ${ABSTEIGEND.map(
        (stufe, i) =>
          html`<tr>
            ${
              i === 0
                ? html`<th rowspan="3" class="risk-vert">
                    <span
                      >${
                        rest
                          ? T('risk.matrix.rowRest', 'Restrisiko-Stufe')
                          : T('risk.matrix.row', 'Auswirkung / Schadenshöhe')
                      }</span
                    >
                  </th>`
                : ''
            }
            <th>${etikett('stufe', stufe)}</th>
            ${spalten.map((w) => zelleHTML(stats, STUFE_WERT[stufe], w))}
          </tr>`,
      )}
    </tbody>
  </table>`;
}

/** The risk tile of mode "rest" (residual risk) or of the initial risk (any other mode). */
export function riskModuleHTML(mode?: string): Markup {
  const rest = mode === 'rest';
  const stats = computeRiskStats(mode);
  const titel = rest
    ? T('risk.tile.titleRest', 'Restrisiken (nach Maßnahmen, R9)')
    : T('risk.tile.title', 'Risiken – Ausgangsrisiko (R9)');
  let inhalt: Markup;
  if (!stats.hasReg) {
    inhalt = html`<p class="muted">${T('risk.tile.noReg', 'Kein Risikoregister (R9) gefunden.')}</p>`;
  } else if (stats.total === 0) {
    inhalt = html`<p class="muted">${T('risk.tile.empty', 'Im Risikoregister sind noch keine Risiken erfasst.')}</p>
      <button type="button" class="btn btn-small" data-action="risk-jump-r9">
        ${T('risk.tile.toR9', 'Zum Risikoregister R9')}
      </button>`;
  } else {
    inhalt = html`<div class="risk-stats">${ABSTEIGEND.map((s) => statButtonHTML(s, stats[s]))}</div>
      ${matrixHTML(stats, rest)}
      ${
        stats.unbewertet > 0
          ? html`<p class="risk-note risk-unrated">
              ${
                rest
                  ? T(
                      'risk.tile.unratedRest',
                      '{p1} Risiko/Risiken ohne erfasstes Restrisiko – bitte im Risikoregister R9 ergänzen (Spalte „Restrisiko“) (niedrig/mittel/hoch).',
                      { p1: stats.unbewertet },
                    )
                  : T(
                      'risk.tile.unrated',
                      '{p1} Risiko/Risiken ohne (eindeutige) Bewertung von Eintrittswahrscheinlichkeit/Auswirkung – bitte im Risikoregister R9 ergänzen (niedrig/mittel/hoch oder 1–3).',
                      { p1: stats.unbewertet },
                    )
              }
            </p>`
          : ''
      }
      <p class="risk-note muted small">
        ${
          rest
            ? T(
                'risk.tile.methodRest',
                'Restrisiko-Matrix: Eintrittswahrscheinlichkeit (unverändert) × erfasste Restrisiko-Stufe (nach Maßnahmen) als Auswirkungsachse. Quelle: Register R9, Spalte „Restrisiko“ (live).',
              )
            : T(
                'risk.tile.method',
                'Methodik: 3×3-Matrix, Risikowert = Eintrittswahrscheinlichkeit × Auswirkung. Stufen: 1–2 niedrig, 3–4 mittel, 6–9 hoch. Quelle: Register R9 (live). Details siehe Vorlage „Verfahren Risikomanagement“.',
              )
        }
      </p>`;
  }
  return html`<div
    class="${'card risk-tile' + (rest ? ' risk-tile-rest' : '')}"
    data-risk-mode="${rest ? 'rest' : 'initial'}"
  >
    <h3>${titel}</h3>
    ${inhalt}
  </div>`;
}
