// The date cell of a register table. The date shows as text in the edition's one format, typed or
// taken from the platform's date picker behind the 📅 button; a native date field alone would show
// the browser's locale format instead (01/31/2026 beside 2026-01-31). Displaying never changes the
// stored text: a value that is no date stays visible as written, with a warning.
import { html, type Markup } from '../core/html';
import { T } from '../core/texte';
import { action } from '../core/dispatch';
import { istLeseModus } from '../core/lesemodus';
import { pickerWert, reinesDatum } from './fristen-datum';
import type { RegisterEintrag } from './katalog';

export function datumZelleHTML(reg: RegisterEintrag, row: number, col: number, value: string, header: string): Markup {
  const { rein, iso } = reinesDatum(value);
  // A stored date shows in the one format whatever form it was written in; other text as it is.
  const hinweis = T(
    'reg.datum.bestehend',
    'Bestehender Wert (kein Datum, bleibt erhalten, bis Sie hier ein Datum wählen): ',
  );
  const ort = html`data-reg="${String(reg.nr)}" data-row="${String(row)}" data-col="${String(col)}"`;
  return html`<span class="reg-date"
    ><input
      type="text"
      class="reg-date-txt"
      data-change="reg-date"
      ${ort}
      data-lm-lock
      ${istLeseModus() ? html`disabled` : ''}
      spellcheck="false"
      aria-label="${header}"
      placeholder="${T('reg.datum.ph', 'JJJJ-MM-TT')}"
      value="${rein && iso ? pickerWert(iso) : value}"
    /><button
      type="button"
      class="reg-date-pick"
      data-action="reg-date-pick"
      data-lm-lock
      ${istLeseModus() ? html`disabled` : ''}
      title="${T('reg.datum.pick', 'Datum im Kalender wählen')}"
      aria-label="${T('reg.datum.pick', 'Datum im Kalender wählen')}"
    >
      📅</button
    ><input
      type="date"
      class="reg-date-in"
      data-change="reg-date"
      ${ort}
      data-lm-lock
      ${istLeseModus() ? html`disabled` : ''}
      tabindex="-1"
      aria-hidden="true"
      value="${iso}"
    />${
      rein
        ? ''
        : html`<button
            type="button"
            class="reg-warn"
            title="${hinweis + '"' + value + '"'}"
            aria-label="${hinweis + '"' + value + '"'}"
          >
            ⚠
          </button>`
    }</span
  >`;
}

/** The 📅 button opens the picker of the hidden date field beside it. */
export function installDatumZelle(): void {
  action('reg-date-pick', (el) => {
    if (istLeseModus()) return;
    const picker = el.parentElement?.querySelector<HTMLInputElement>('input[type="date"]');
    if (!picker) return;
    try {
      picker.showPicker();
    } catch {
      picker.focus();
      picker.click();
    }
  });
}
