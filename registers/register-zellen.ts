// Markup of register body rows: one editor per cell by column kind (select, date, text) and the
// delete button. Cells are addressed by row position and catalogue column index. Rows drawn while
// read mode is on are born locked.
import { html, type Markup } from '../core/html';
import { T, etikett } from '../core/texte';
import { istLeseModus } from '../core/lesemodus';
import { spaltenTyp, type RegisterEintrag } from './katalog';
import { getRegRows, zelle } from './zeilen';
import { getColOrder } from './anzeige';
import { datumZelleHTML } from './datum-zelle';

/** `disabled` for the editors of rows drawn in read mode. */
const sperre = (): Markup | '' => (istLeseModus() ? html`disabled` : '');

const cellData = (nr: number, row: number, col: number): Record<string, string> => ({
  reg: String(nr),
  row: String(row),
  col: String(col),
});

function auswahlHTML(reg: RegisterEintrag, row: number, col: number, value: string, header: string): Markup {
  const typ = spaltenTyp(reg, col);
  const optionen = typ?.optionen ?? [];
  const v = value.trim().toLowerCase();
  const treffer = v === '' ? '' : (optionen.find((o) => o.toLowerCase() === v) ?? null);
  const d = cellData(reg.nr, row, col);
  return html`<select
    class="reg-sel"
    data-change="reg-sel"
    data-reg="${d['reg']}"
    data-row="${d['row']}"
    data-col="${d['col']}"
    data-lm-lock
    ${sperre()}
    aria-label="${header}"
  >
    <option value="" ${value.trim() === '' ? html`selected` : ''}>${T('reg.sel.bitte', '— bitte wählen —')}</option>
    ${optionen.map(
      (o) =>
        html`<option value="${o}" ${treffer === o ? html`selected` : ''}>
          ${typ?.etikett ? etikett(typ.etikett, o) : o}
        </option>`,
    )}
    ${
      treffer === null
        ? html`<option value="${value}" selected>${value} ${T('reg.sel.bestehend', '(bestehend)')}</option>`
        : ''
    }
  </select>`;
}

function textHTML(nr: number, row: number, col: number, value: string, header: string): Markup {
  const d = cellData(nr, row, col);
  // The newline after the opening tag keeps a leading line break of the value (the parser drops the first one).
  return html`<textarea
    class="reg-cell"
    rows="1"
    spellcheck="false"
    data-input="reg-cell"
    data-focus="reg-cell"
    data-blur="reg-cell"
    data-reg="${d['reg']}"
    data-row="${d['row']}"
    data-col="${d['col']}"
    data-burst
    data-lm-lock
    ${sperre()}
    aria-label="${header}"
  >
${value}</textarea>`;
}

export function zelleHTML(reg: RegisterEintrag, row: number, col: number, value: string): Markup {
  const header = reg.spalten[col] ?? T('reg.spalte', 'Spalte {n}', { n: col + 1 });
  const typ = spaltenTyp(reg, col);
  if (typ?.art === 'auswahl') return auswahlHTML(reg, row, col, value, header);
  if (typ?.art === 'datum') return datumZelleHTML(reg, row, col, value, header);
  return textHTML(reg.nr, row, col, value, header);
}

/** Cells of one body row in display order, then the delete button. */
export function zeileInnenHTML(
  reg: RegisterEintrag,
  rowIdx: number,
  row: readonly unknown[],
  order: readonly number[],
): Markup {
  return html`${order.map((c) => html`<td data-col="${c}">${zelleHTML(reg, rowIdx, c, zelle(row, c))}</td>`)}
    <td class="reg-act">
      <button
        type="button"
        class="reg-del lm-hide"
        data-action="reg-del"
        data-reg="${reg.nr}"
        data-row="${rowIdx}"
        title="${T('reg.zeile.loeschen', 'Zeile löschen')}"
        aria-label="${T('reg.zeile.loeschen', 'Zeile löschen')}"
      >
        ×
      </button>
    </td>`;
}

/** One body row: the stored row `rowIdx` with its cells in display order. */
export const zeileHTML = (
  reg: RegisterEintrag,
  rowIdx: number,
  row: readonly unknown[],
  order: readonly number[],
): Markup =>
  html`<tr data-row="${rowIdx}">
    ${zeileInnenHTML(reg, rowIdx, row, order)}
  </tr>`;

/** Body rows of the stored row indices `indizes`, in the order given (indices beyond the rows are skipped). */
export function zeilenHTML(reg: RegisterEintrag, indizes: Iterable<number>, order = getColOrder(reg)): Markup {
  const rows = getRegRows(reg);
  const out: Markup[] = [];
  for (const i of indizes) if (i >= 0 && i < rows.length) out.push(zeileHTML(reg, i, rows[i] ?? [], order));
  return html`${out}`;
}
