// The "Organisation data" view: the master-data form. Typing stores each value as typed
// and saves debounced; the form is not redrawn while typing so the cursor stays.
import { html } from '../core/html';
import { setMarkup, byId } from '../core/dom';
import { T } from '../core/texte';
import { lesemodusWache } from '../core/lesemodus';
import { debounceSave } from '../core/persist';
import { setClientName } from '../core/shell';
import { ensureKunde, type KundeField } from './kunde';

interface FieldDef {
  key?: KundeField;
  sec?: string;
  type?: string;
  full?: boolean;
  area?: boolean;
}

export const STAMM_FIELDS: readonly FieldDef[] = [
  { sec: 'organisation' },
  { key: 'organisation', full: true },
  { key: 'strasse' },
  { key: 'plz' },
  { key: 'ort' },
  { key: 'land' },
  { key: 'branche' },
  { key: 'mitarbeiter' },
  { sec: 'kontakt' },
  { key: 'ansprechpartner' },
  { key: 'rolle' },
  { key: 'email', type: 'email' },
  { key: 'telefon', type: 'tel' },
  { key: 'isb' },
  { sec: 'scope' },
  { key: 'geltungsbereich', full: true, area: true },
];

/** Refreshes the client label of the header. */
export function updateHdrMandant(): void {
  setClientName(String(ensureKunde().organisation ?? ''));
  byId('hdrClient')?.classList.toggle('empty', String(ensureKunde().organisation ?? '').trim() === '');
}

let beforeFieldEdit: (el: HTMLElement) => void = () => undefined;
let afterFieldEdit: (key: KundeField) => void = () => undefined;
/** The undo module takes its edit-burst point here; the audit module logs the change. */
export function setStammEditHooks(before: (el: HTMLElement) => void, after: (key: KundeField) => void): void {
  beforeFieldEdit = before;
  afterFieldEdit = after;
}

/** Stores one typed value (as typed, untrimmed). */
export function commitStammField(key: KundeField, value: string): void {
  if (lesemodusWache()) return;
  ensureKunde()[key] = value;
  afterFieldEdit(key);
  debounceSave();
  updateHdrMandant();
}

export function onStammInput(el: HTMLElement): void {
  const key = el.dataset['stamm'] as KundeField | undefined;
  if (!key) return;
  beforeFieldEdit(el);
  commitStammField(key, (el as HTMLInputElement).value);
}

export function renderStammdaten(): void {
  const k = ensureKunde();
  const fields = STAMM_FIELDS.map((f) => {
    if (f.sec) return html`<h3 class="form-sec">${T('ui.stamm.sec.' + f.sec)}</h3>`;
    const key = f.key as KundeField;
    const id = 'stamm-' + key;
    const value = String(k[key] ?? '');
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
    return html`<label class="form-field${f.full ? ' full' : ''}" for="${id}"
      ><span>${T('ui.stamm.label.' + key)}</span>${input}</label
    >`;
  });
  setMarkup(
    byId('view-stammdaten'),
    html`<div class="card">
      <h2>${T('ui.stamm.title', 'Stammdaten / Kundendaten')}</h2>
      <p class="muted">${T('ui.stamm.intro', '')}</p>
      <div class="form-grid">${fields}</div>
    </div>`,
  );
  updateHdrMandant();
}
