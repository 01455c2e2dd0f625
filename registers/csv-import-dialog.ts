// The preview of a register CSV import: what was read from the file and what would be stored,
// with "Replace all rows", "Append rows" and "Cancel". Only the first rows are drawn.
import { html, type Markup } from '../core/html';
import { setMarkup } from '../core/dom';
import { T } from '../core/texte';
import type { RegisterEintrag } from './katalog';
import type { CsvPlan, CsvPlanErgebnis } from './csv-import';

export type CsvImportModus = 'ersetzen' | 'anhaengen';

const VORSCHAU_ZEILEN = 5;
const VORSCHAU_SPALTEN = 8;
const LISTE_MAX = 12;

let offen: HTMLElement | null = null;

function schliessen(): void {
  offen?.remove();
  offen = null;
}

/** A list of texts, cut after a dozen entries with "… and n more". */
function liste(items: readonly string[]): string {
  if (items.length <= LISTE_MAX) return items.join(', ');
  return (
    items.slice(0, LISTE_MAX).join(', ') +
    ' ' +
    T('reg.csv.imp.more', '… und {n} weitere', { n: items.length - LISTE_MAX })
  );
}

const spaltenName = (reg: RegisterEintrag, j: number): string => reg.spalten[j] || 'Spalte ' + (j + 1);

function kodierungText(plan: CsvPlan): string {
  if (plan.kodierung === 'utf-8-bom') return T('reg.csv.imp.enc.bom', 'UTF-8 mit Byte-Order-Mark');
  if (plan.kodierung === 'utf-16') return T('reg.csv.imp.enc.utf16', 'UTF-16 (mit Byte-Order-Mark)');
  if (plan.kodierung === 'windows-1252')
    return T(
      'reg.csv.imp.enc.1252',
      'Windows-1252 (die Datei ist kein UTF-8; ihre Zeichen wurden als Windows-1252 gelesen)',
    );
  return T('reg.csv.imp.enc.utf8', 'UTF-8');
}

function trennerText(plan: CsvPlan): string {
  if (plan.trenner === ',') return T('reg.csv.imp.sep.comma', 'Komma (,)');
  if (plan.trenner === '\t') return T('reg.csv.imp.sep.tab', 'Tabulator');
  return T('reg.csv.imp.sep.semi', 'Semikolon (;)');
}

/** Lines describing how the file's columns meet the register's columns. */
function spaltenZeilen(reg: RegisterEintrag, plan: CsvPlan): string[] {
  const n = reg.spalten.length;
  const out: string[] = [];
  if (plan.zuordnung === 'name') {
    out.push(
      T('reg.csv.imp.byName', 'nach Spaltennamen zugeordnet: {m} von {n} Registerspalten', {
        m: n - plan.fehlend.length,
        n,
      }),
    );
    if (plan.fehlend.length > 0)
      out.push(
        T('reg.csv.imp.missing', 'Nicht in der Datei (bleiben leer): {list}', {
          list: liste(plan.fehlend.map((j) => spaltenName(reg, j))),
        }),
      );
    if (plan.unbekannt.length > 0)
      out.push(
        T('reg.csv.imp.unknown', 'Nicht in diesem Register (werden ignoriert): {list}', {
          list: liste(plan.unbekannt),
        }),
      );
  } else if (plan.zuordnung === 'vermutet') {
    out.push(
      T(
        'reg.csv.imp.guess',
        'keine Kopfzeile erkannt: nach Position zugeordnet; die erste Zeile sieht wie eine Kopfzeile aus und wird als Zeile importiert (löschen Sie sie, falls sie eine ist)',
      ),
    );
  } else {
    out.push(T('reg.csv.imp.byPos', 'keine Kopfzeile: nach Position zugeordnet (Spalte 1 bis {n})', { n }));
  }
  if (plan.ueberzaehlig > 0)
    out.push(
      T('reg.csv.imp.extra', 'Zellen nach Spalte {n} werden ignoriert (bis zu {k} je Zeile)', {
        n,
        k: plan.ueberzaehlig,
      }),
    );
  if (plan.etiketten.length > 0)
    out.push(
      T('reg.csv.imp.labels', 'Auswahlbezeichnungen als gespeicherte Werte übernommen: {list}', {
        list: liste(plan.etiketten.map((e) => `“${e.von}” → “${e.zu}” (${e.anzahl}×)`)),
      }),
    );
  if (plan.fremdwerte.length > 0)
    out.push(
      T('reg.csv.imp.foreign', 'Werte außerhalb der Auswahl (bleiben wie geschrieben): {list}', {
        list: liste(plan.fremdwerte.map((f) => `${spaltenName(reg, f.spalte)}: “${f.wert}” (${f.anzahl}×)`)),
      }),
    );
  return out;
}

/** The first rows, limited to the register columns that hold data in them. */
function vorschauHTML(reg: RegisterEintrag, plan: CsvPlan): Markup {
  const zeilen = plan.rows.slice(0, VORSCHAU_ZEILEN);
  const mitDaten = reg.spalten.map((_, j) => j).filter((j) => zeilen.some((r) => (r[j] ?? '').trim() !== ''));
  const spalten = mitDaten.slice(0, VORSCHAU_SPALTEN);
  return html`<div class="csv-imp-vorschau">
    <div class="csv-imp-label">
      ${T('reg.csv.imp.first', 'Erste {k} von {n} Zeile(n)', { k: zeilen.length, n: plan.rows.length })}${
        mitDaten.length > spalten.length
          ? ' ' + T('reg.csv.imp.firstCols', '(die ersten {k} Spalten mit Inhalt)', { k: spalten.length })
          : ''
      }
    </div>
    <div class="csv-imp-table-wrap">
      <table class="csv-imp-table">
        <thead>
          <tr>
            ${spalten.map((j) => html`<th>${spaltenName(reg, j)}</th>`)}
          </tr>
        </thead>
        <tbody>
          ${zeilen.map(
            (r) =>
              html`<tr>
                ${spalten.map((j) => html`<td>${r[j] ?? ''}</td>`)}
              </tr>`,
          )}
        </tbody>
      </table>
    </div>
  </div>`;
}

function feldHTML(label: string, wert: string | Markup): Markup {
  return html`<div class="csv-imp-row"><span class="csv-imp-label">${label}</span><span>${wert}</span></div>`;
}

function inhaltHTML(reg: RegisterEintrag, datei: string, ergebnis: CsvPlanErgebnis, vorhanden: number): Markup {
  const kopf = feldHTML(T('reg.csv.imp.file', 'Datei'), datei);
  if (!ergebnis.ok) {
    return html`${kopf}
      <p class="csv-imp-fehler" data-role="csv-refused">
        ${
          ergebnis.grund === 'binaer'
            ? T(
                'reg.csv.imp.binary',
                'Keine CSV-Datei: die Datei enthält Binärdaten (Null-Bytes). Es wird nichts geändert.',
              )
            : T(
                'reg.csv.imp.control',
                'Keine CSV-Datei: die Datei besteht überwiegend aus Steuerzeichen. Es wird nichts geändert.',
              )
        }
      </p>`;
  }
  const plan = ergebnis.plan;
  const spalten = spaltenZeilen(reg, plan);
  return html`${kopf} ${feldHTML(T('reg.csv.imp.encoding', 'Zeichenkodierung'), kodierungText(plan))}
  ${feldHTML(T('reg.csv.imp.sep', 'Trennzeichen'), trennerText(plan))}
  ${feldHTML(
    T('reg.csv.imp.cols', 'Spalten'),
    html`<span class="csv-imp-lines">${spalten.map((s) => html`<span>${s}</span>`)}</span>`,
  )}
  ${
    plan.rows.length === 0
      ? html`<p class="csv-imp-fehler" data-role="csv-empty">
          ${T('reg.csv.imp.none', 'Die Datei enthält keine Datenzeilen. Es wird nichts geändert.')}
        </p>`
      : html`${feldHTML(
          T('reg.csv.imp.rows', 'Zeilen'),
          T(
            'reg.csv.imp.counts',
            '{k} Zeile(n) in der Datei. Ersetzen: die {m} Zeile(n) des Registers werden ersetzt. Anhängen: nach den {m} vorhandenen Zeile(n) angefügt.',
            { k: plan.rows.length, m: vorhanden },
          ),
        )}
        ${vorschauHTML(reg, plan)}`
  }`;
}

/**
 * Shows the preview. `entscheiden` runs with the chosen mode after "Replace all rows" or
 * "Append rows"; Cancel, Escape and a click beside the dialog close it and change nothing.
 */
export function csvImportDialog(
  reg: RegisterEintrag,
  datei: string,
  ergebnis: CsvPlanErgebnis,
  vorhanden: number,
  entscheiden: (modus: CsvImportModus, plan: CsvPlan) => void,
): void {
  schliessen();
  const plan = ergebnis.ok && ergebnis.plan.rows.length > 0 ? ergebnis.plan : null;
  const overlay = document.createElement('div');
  overlay.className = 'qz-modal-backdrop';
  overlay.id = 'csvImportDialog';
  setMarkup(
    overlay,
    html`<div
      class="qz-modal csv-imp-modal"
      role="dialog"
      aria-modal="true"
      aria-labelledby="csvImportTitle"
      tabindex="-1"
    >
      <h3 id="csvImportTitle">
        ${T('reg.csv.imp.title', 'CSV in R{nr} importieren: {name}', { nr: reg.nr, name: reg.name })}
      </h3>
      <div class="qz-modal-msg csv-imp-body">${inhaltHTML(reg, datei, ergebnis, vorhanden)}</div>
      <div class="qz-modal-actions">
        <button type="button" class="btn" data-role="cancel">
          ${plan ? T('confirm.cancel', 'Abbrechen') : T('reg.csv.imp.close', 'Schließen')}
        </button>
        ${
          plan
            ? html`<button type="button" class="btn btn-primary" data-role="append">
                  ${T('reg.csv.imp.append', 'Zeilen anhängen')}
                </button>
                <button type="button" class="btn btn-danger" data-role="replace">
                  ${T('reg.csv.imp.replace', 'Alle Zeilen ersetzen')}
                </button>`
            : ''
        }
      </div>
    </div>`,
  );
  const waehlen = (modus: CsvImportModus): void => {
    schliessen();
    if (plan) entscheiden(modus, plan);
  };
  overlay.addEventListener('click', (ev) => {
    const t = ev.target as HTMLElement;
    if (t === overlay || t.closest('[data-role="cancel"]')) schliessen();
    else if (t.closest('[data-role="replace"]')) waehlen('ersetzen');
    else if (t.closest('[data-role="append"]')) waehlen('anhaengen');
  });
  overlay.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') {
      ev.preventDefault();
      ev.stopPropagation();
      schliessen();
    } else if (ev.key === 'Enter') {
      // Enter never decides by itself.
      ev.preventDefault();
      ev.stopPropagation();
    }
  });
  document.body.appendChild(overlay);
  offen = overlay;
  overlay.querySelector<HTMLElement>('[data-role="cancel"]')?.focus();
}

export const csvImportDialogOffen = (): boolean => offen !== null;
