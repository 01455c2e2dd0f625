// The "Organisation data" view: the master-data form and the customer logo. Typing stores
// each value as typed and saves debounced; the form is not redrawn while typing so the
// cursor stays where it is.
import { html } from '../core/html';
import { setMarkup, byId, setText } from '../core/dom';
import { T, TD } from '../core/texte';
import { lesemodusWache } from '../core/lesemodus';
import { debounceSave } from '../core/persist';
import { burstCommit } from '../core/undo';
import { auditStammField } from '../core/audit';
import { ensureKunde, kundeHatLogo, kundeLogoSrc, type KundeField } from './kunde';

export interface StammFeld {
  /** Section heading text. */
  sec?: string;
  key?: KundeField;
  label?: string;
  /** Input type; text when absent. */
  type?: string;
  full?: boolean;
  area?: boolean;
}

const sec = (id: string, de: string): StammFeld => ({ sec: T('ui.stamm.sec.' + id, de) });
const feld = (key: KundeField, de: string, more: Omit<StammFeld, 'key' | 'label'> = {}): StammFeld => ({
  key,
  label: T('ui.stamm.label.' + key, de),
  ...more,
});

/** The form, in order: section headings and fields. */
export const STAMM_FIELDS: readonly StammFeld[] = Object.freeze([
  sec('organisation', 'Organisation'),
  feld('organisation', 'Organisation / Firma', { full: true }),
  feld('strasse', 'Straße & Hausnummer'),
  feld('plz', 'PLZ'),
  feld('ort', 'Ort'),
  feld('land', 'Land'),
  feld('branche', 'Branche (optional)'),
  feld('mitarbeiter', 'Mitarbeitende (optional)'),
  sec('kontakt', 'Ansprechpartner'),
  feld('ansprechpartner', 'Ansprechpartner'),
  feld('rolle', 'Rolle / Funktion'),
  feld('email', 'E-Mail', { type: 'email' }),
  feld('telefon', 'Telefon', { type: 'tel' }),
  feld('isb', 'Informationssicherheitsbeauftragter (ISB)'),
  sec('scope', 'Geltungsbereich'),
  feld('geltungsbereich', 'Geltungsbereich (ISMS-Scope)', { full: true, area: true }),
]);

const STAMM_KEYS = new Set<string>(STAMM_FIELDS.flatMap((f) => (f.key ? [f.key] : [])));

/** Refreshes the client label in the header: the trimmed organisation name, or the empty label. */
export function updateHdrMandant(): void {
  const raw = ensureKunde().organisation;
  const org = (typeof raw === 'string' ? raw : '').trim();
  const el = byId('hdrClient');
  setText(el, org ? T('hdr.client', 'Mandant: {org}', { org }) : T('mk.hdrMandant', 'Mandant: –'));
  el?.classList.toggle('empty', !org);
}

/** Stores one typed value as typed (untrimmed), logs it coalesced and saves debounced. */
export function commitStammField(key: KundeField, value: string): void {
  if (lesemodusWache()) return;
  ensureKunde()[key] = value;
  auditStammField(key, undefined, T('ui.stamm.label.' + key, key));
  debounceSave();
  updateHdrMandant();
}

/** Input handler of the form fields: one undo point per focused field, then the commit. */
export function onStammInput(el: HTMLElement): void {
  const key = el.dataset['stamm'] ?? '';
  if (!STAMM_KEYS.has(key)) return;
  if (lesemodusWache()) return;
  burstCommit();
  commitStammField(key as KundeField, (el as HTMLInputElement).value);
}

function fieldHTML(f: StammFeld, value: string) {
  const key = f.key as KundeField;
  const id = 'stamm-' + key;
  const input = f.area
    ? html`<textarea
        id="${id}"
        rows="3"
        data-stamm="${key}"
        data-input="stamm"
        data-burst
        data-lm-lock
        placeholder="${T('ui.stamm.ph.' + key, '')}"
      >
${value}</textarea>`
    : html`<input
        id="${id}"
        type="${f.type ?? 'text'}"
        data-stamm="${key}"
        data-input="stamm"
        data-burst
        data-lm-lock
        value="${value}"
      />`;
  return html`<label class="form-field${f.full ? ' full' : ''}" for="${id}"><span>${f.label}</span>${input}</label>`;
}

function logoHTML() {
  const k = ensureKunde();
  const src = kundeLogoSrc(k);
  const hasLogo = kundeHatLogo(k);
  return html`<div class="card stamm-logo">
    <h3>${T('ui.stamm.logo.title', 'Kundenlogo (optional)')}</h3>
    <div class="stamm-logo-row">
      <div class="stamm-logo-preview" id="stammLogoPreview">
        ${
          src
            ? html`<img src="${src}" alt="${T('ui.stamm.logo.alt', 'Kundenlogo')}" />`
            : html`<span class="muted">${T('ui.stamm.logo.none', 'kein Logo')}</span>`
        }
      </div>
      <div class="stamm-logo-actions">
        <input type="file" id="stammLogoFile" accept="image/*" hidden data-change="stamm-logo-file" data-lm-lock />
        <button type="button" class="btn" id="stammLogoSelect" data-action="stamm-logo-select" data-lm-lock>
          ${T('ui.stamm.logo.select', 'Logo auswählen')}
        </button>
        <button
          type="button"
          class="btn lm-hide"
          id="stammLogoRemove"
          data-action="stamm-logo-remove"
          ${hasLogo ? '' : html`disabled`}
        >
          ${T('ui.stamm.logo.remove', 'Logo entfernen')}
        </button>
      </div>
    </div>
    <p class="muted">${T('ui.stamm.logo.note', '')}</p>
    <p class="muted">${TD('v.renderStammdaten.dbHinweis', '')}</p>
  </div>`;
}

export function renderStammdaten(): void {
  const k = ensureKunde();
  const fields = STAMM_FIELDS.map((f) =>
    f.sec !== undefined
      ? html`<h3 class="form-sec">${f.sec}</h3>`
      : fieldHTML(f, typeof k[f.key as KundeField] === 'string' ? (k[f.key as KundeField] as string) : ''),
  );
  setMarkup(
    byId('view-stammdaten'),
    html`<div class="card">
        <h2>${T('ui.stamm.title', 'Stammdaten / Kundendaten')}</h2>
        <p class="muted">${TD('v.renderStammdaten.2.1', '')}</p>
        <div class="form-grid">${fields}</div>
      </div>
      ${logoHTML()}`,
  );
  updateHdrMandant();
}
