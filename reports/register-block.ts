// A register printed as a table, optionally filtered to a classification (R6 "wichtig"; R8, printed
// from its carrier R6, "kritisch").
import { html, type Markup } from '../core/html';
import { repTabelle } from './rahmen';
import { T, etikett } from '../core/texte';
import { isMergedAwayRegNr, mergedRegCarrier, registerByNr, regRowsByEinstufung } from '../registers';

const STANDARD_EINSTUFUNG: Record<string, string> = { '6': 'wichtig', '8': 'kritisch' };

const zelle = (v: unknown): string => (v === undefined || v === null ? '' : String(v));

/** The table alone (header and the filtered non-blank rows), or the empty-state note. */
export function repRegisterTable(nr: number | string, einstufung?: string): Markup {
  const filter = einstufung ?? STANDARD_EINSTUFUNG[String(nr)] ?? '';
  const traeger = registerByNr(isMergedAwayRegNr(nr) ? mergedRegCarrier(nr) : nr);
  if (!traeger) return html`<p class="rep-note">${T('rep.reg.missing', 'Register R{nr} nicht verfügbar.', { nr })}</p>`;
  const rows = regRowsByEinstufung(traeger, filter).filter(
    (r) => Array.isArray(r) && r.some((c) => zelle(c).trim() !== ''),
  );
  if (rows.length === 0)
    return html`<p class="rep-note">${T('ui.rep.registerLeer', '', { nr: traeger.nr, name: traeger.name })}</p>`;
  return repTabelle(
    traeger.spalten,
    rows.map(
      (r) =>
        html`<tr>
          ${traeger.spalten.map((_, i) => html`<td>${zelle(r[i]).trim() || '—'}</td>`)}
        </tr>`,
    ),
  );
}

/** Heading "R{nr} · name" (with " – Classification: label" when filtered) and the table. */
export function repRegisterBlock(nr: number | string, einstufung?: string): Markup {
  const filter = einstufung ?? STANDARD_EINSTUFUNG[String(nr)] ?? '';
  const traeger = registerByNr(isMergedAwayRegNr(nr) ? mergedRegCarrier(nr) : nr);
  if (!traeger) return repRegisterTable(nr, einstufung);
  const kopf =
    'R' +
    nr +
    ' · ' +
    traeger.name +
    (filter ? ' – ' + T('rep.reg.class', 'Einstufung') + ': ' + etikett('schutzkategorie', filter) : '');
  return html`<div class="rep-regblock">
    <h3>${kopf}</h3>
    ${repRegisterTable(nr, einstufung)}
  </div>`;
}
