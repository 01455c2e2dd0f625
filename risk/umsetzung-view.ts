// The implementation table: one row per risk of R9 with its documents and registers. A long table
// shows its rows in blocks; the next block joins when the end of the table comes into view.
import { html, type Markup } from '../core/html';
import { T } from '../core/texte';
import { getRegRows, registerByNr, zelle } from '../registers/index';
import { effRiskControls, rcHatOverride } from './umsetzung';
import { rcZellenHTML, resetButtonHTML } from './chips';
import { riskKi } from './ki';

/** Distinct non-blank IDs (column 0) of R9 in row order, with the row's label (column 2, else 1). */
export function umsetzungZeilen(): { id: string; label: string }[] {
  const out: { id: string; label: string }[] = [];
  const seen = new Set<string>();
  for (const row of getRegRows(registerByNr(9))) {
    if (!Array.isArray(row)) continue;
    const id = zelle(row, 0).trim();
    if (!id || seen.has(id)) continue;
    seen.add(id);
    out.push({ id, label: zelle(row, 2).trim() || zelle(row, 1).trim() });
  }
  return out;
}

export function rcResetButtonHTML(riskId: string): Markup {
  return rcHatOverride(riskId)
    ? resetButtonHTML('rc-reset', riskId, T('risk.rc.resetTip', 'Diese Zeile auf die Auslieferung zurücksetzen'))
    : html``;
}

/** Rows drawn at first and added per block. */
export const IMPL_BLOCK = 50;

export function umsetzungZeileHTML(id: string, label: string): Markup {
  const eff = effRiskControls(id);
  const [docs, regs] = rcZellenHTML(id, eff.docs, eff.regs);
  const ki = riskKi();
  return html`<tr data-risk-row="${id}">
    <td class="risk-impl-id">
      <b>${id}</b>
      <div class="small">${label}</div>
      ${rcResetButtonHTML(id)}
    </td>
    <td>${docs}</td>
    <td>${regs}</td>
    ${ki ? html`<td>${ki.umsetzungHTML(id)}</td>` : ''}
  </tr>`;
}

/** Rows `von` … `bis` − 1 and, when rows remain, the row that brings the next block. */
export function umsetzungBlockHTML(zeilen: readonly { id: string; label: string }[], von: number, bis: number): Markup {
  const rest = zeilen.length - bis;
  return html`${zeilen.slice(von, bis).map((z) => umsetzungZeileHTML(z.id, z.label))}
  ${
    rest > 0
      ? html`<tr class="risk-impl-more" data-bis="${bis}">
          <td colspan="4">
            <button type="button" class="btn btn-small" data-action="risk-impl-more">
              ${T('risk.impl.more', 'Weitere {n} Risiken anzeigen', { n: Math.min(rest, IMPL_BLOCK) })}
            </button>
          </td>
        </tr>`
      : ''
  }`;
}

/** The implementation table of register `nr` (R9), with its first `bis` rows. */
export function riskControlsHTML(nr: number | string = 9, bis = IMPL_BLOCK): Markup {
  if (String(nr) !== '9') return html``;
  const zeilen = umsetzungZeilen();
  const ki = riskKi();
  return html`<details class="card risk-impl" id="riskImpl" open>
    <summary>
      <h3>
        ${T('risk.impl.title', 'Umsetzung: Risiko → gelieferte Dokumente & Register ({idsAnzahl})', {
          idsAnzahl: zeilen.length,
        })}
      </h3>
    </summary>
    <p class="muted small">
      ${T(
        'risk.impl.intro',
        'Jedes Risiko verweist auf die gelieferten Richtlinien, Verfahren und Register, die seine Behandlung umsetzen. Ein Klick öffnet das betreffende Dokument oder Register. Über die Auswahlfelder ergänzen Sie Zuordnungen, mit × entfernen Sie sie; neue Risiken aus R9 erscheinen hier automatisch.',
      )}
    </p>
    <table class="risk-impl-table">
      <thead>
        <tr>
          <th>${T('risk.impl.risk', 'Risiko')}</th>
          <th>${T('risk.impl.docs', 'Dokumente / Richtlinien')}</th>
          <th>${T('risk.impl.regs', 'Register')}</th>
          ${ki ? html`<th>${T('risk.impl.ki', 'KI-Vorschlag')}</th>` : ''}
        </tr>
      </thead>
      <tbody>
        ${umsetzungBlockHTML(zeilen, 0, Math.max(bis, IMPL_BLOCK))}
      </tbody>
    </table>
  </details>`;
}
