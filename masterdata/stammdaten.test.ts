import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createInitialState, replaceState, state } from '../core/state';
import { LESEMODUS } from '../core/lesemodus';
import { resetUndoStacks, undo, undoCount } from '../core/undo';
import { flushSave, openStore } from '../core/persist';
import { blankKunde, ensureKunde, LOGO_MAX_BYTES } from './kunde';
import { commitStammField, renderStammdaten, STAMM_FIELDS, updateHdrMandant } from './stammdaten-view';
import { handleStammLogo, removeStammLogo, setLogoRedraw } from './logo';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

beforeEach(() => {
  localStorage.clear();
  document.body.innerHTML =
    '<span id="hdrClient"></span><section id="view-stammdaten"></section><div id="toast"></div>';
  replaceState(createInitialState());
  state.settings.kunde = blankKunde();
  resetUndoStacks();
  setLogoRedraw(renderStammdaten);
});
afterEach(() => {
  LESEMODUS.manual = false;
});

const toast = (): string => document.getElementById('toast')?.textContent ?? '';

describe('the form', () => {
  it('lists sections and fields in their order with typed inputs', () => {
    expect(STAMM_FIELDS.map((f) => (f.sec !== undefined ? '#' + f.sec : f.key))).toEqual([
      '#Organisation',
      'organisation',
      'strasse',
      'plz',
      'ort',
      'land',
      'branche',
      'mitarbeiter',
      '#Contact person',
      'ansprechpartner',
      'rolle',
      'email',
      'telefon',
      'isb',
      '#Scope',
      'geltungsbereich',
    ]);
    renderStammdaten();
    expect(document.querySelector<HTMLInputElement>('#stamm-email')?.type).toBe('email');
    expect(document.querySelector<HTMLInputElement>('#stamm-telefon')?.type).toBe('tel');
    expect(document.querySelector('#stamm-geltungsbereich')?.tagName).toBe('TEXTAREA');
    expect(document.querySelector('#stamm-geltungsbereich')?.closest('.form-field')?.classList.contains('full')).toBe(
      true,
    );
  });

  it('shows hostile stored values as values, never as markup', () => {
    const evil = '"><img src=x onerror="window.__pwned=1">';
    Object.assign(ensureKunde(), {
      organisation: evil,
      geltungsbereich: '</textarea><script>x()</script>',
      logo: 'javascript:alert(1)',
    });
    renderStammdaten();
    const view = document.getElementById('view-stammdaten')!;
    expect(view.querySelector('img')).toBeNull(); // neither the injected image nor the unsafe logo
    expect(view.querySelector('script')).toBeNull();
    expect(document.querySelector<HTMLInputElement>('#stamm-organisation')?.value).toBe(evil);
    expect(document.querySelector<HTMLTextAreaElement>('#stamm-geltungsbereich')?.value).toBe(
      '</textarea><script>x()</script>',
    );
    // a damaged logo can still be removed
    expect(document.querySelector<HTMLButtonElement>('#stammLogoRemove')?.disabled).toBe(false);
  });
});

describe('header client label', () => {
  it.each([
    ['Auenfeld Data Services GmbH', 'Client: Auenfeld Data Services GmbH', false],
    ['  ADS  ', 'Client: ADS', false],
    ['   ', 'Client: –', true],
    ['', 'Client: –', true],
    ['<b>x</b>', 'Client: <b>x</b>', false],
  ])('organisation %j', (org, label, empty) => {
    ensureKunde().organisation = org;
    updateHdrMandant();
    const el = document.getElementById('hdrClient')!;
    expect(el.textContent).toBe(label);
    expect(el.children.length).toBe(0);
    expect(el.classList.contains('empty')).toBe(empty);
  });
});

describe('typed fields', () => {
  it('stores the value as typed, logs one coalesced entry and updates the header', () => {
    commitStammField('organisation', ' Auenfeld ');
    commitStammField('organisation', ' Auenfeld Data ');
    expect(ensureKunde().organisation).toBe(' Auenfeld Data ');
    expect(state.auditLog.map((e) => [e.area, e.action, e.detail])).toEqual([
      ['Stammdaten', 'Feld geändert', 'Organisation / company updated'],
    ]);
    expect(document.getElementById('hdrClient')?.textContent).toBe('Client: Auenfeld Data');
  });

  it('stores nothing in read mode', () => {
    LESEMODUS.manual = true;
    commitStammField('ort', 'Hannover');
    expect(ensureKunde().ort).toBe('');
    expect(state.auditLog).toHaveLength(0);
    expect(toast()).toBe('Read-only mode active – change not possible');
  });
});

describe('logo', () => {
  const file = (size: number): Blob => new Blob([new Uint8Array(size)], { type: 'image/png' });
  const reads = (result: string) => async () => result;
  // jsdom decodes no pictures: the browser test covers the real decoder.
  const decodes = (ok: boolean) => async () => ok;

  it.each([
    ['one byte over the limit is refused', LOGO_MAX_BYTES + 1, 'zu-gross', ''],
    ['exactly the limit is accepted', LOGO_MAX_BYTES, 'gesetzt', PNG],
  ])('%s', async (_name, size, result, logo) => {
    expect(await handleStammLogo(file(size), reads(PNG), decodes(true))).toBe(result);
    expect(ensureKunde().logo).toBe(logo);
    expect(undoCount()).toBe(logo ? 1 : 0);
  });

  it('a refused logo keeps the previous one and says why', async () => {
    ensureKunde().logo = PNG;
    expect(await handleStammLogo(file(LOGO_MAX_BYTES + 1), reads('data:image/png;base64,QUJD'), decodes(true))).toBe(
      'zu-gross',
    );
    expect(toast()).toBe('Logo too large (about 1.5 MB maximum)');
    expect(ensureKunde().logo).toBe(PNG);
  });

  it.each([
    ['an unreadable file', async () => Promise.reject(new Error('disk')), 'unlesbar', 'The logo could not be read'],
    [
      'a file that is no image',
      reads('data:text/html;base64,PHNjcmlwdD4='),
      'kein-bild',
      'The selected file is not an image',
    ],
  ])('%s changes nothing and takes no undo point', async (_name, read, result, message) => {
    expect(await handleStammLogo(file(10), read, decodes(true))).toBe(result);
    expect(ensureKunde().logo).toBe('');
    expect(undoCount()).toBe(0);
    expect(state.auditLog).toHaveLength(0);
    expect(toast()).toContain(message);
  });

  it('a file whose picture does not decode keeps the old logo and names the file', async () => {
    ensureKunde().logo = PNG;
    const text = new File(['not a picture'], 'logo.png', { type: 'image/png' });
    expect(await handleStammLogo(text, reads('data:image/png;base64,bm90IGEgcGljdHVyZQ=='), decodes(false))).toBe(
      'kein-bild',
    );
    expect(ensureKunde().logo).toBe(PNG);
    expect(undoCount()).toBe(0);
    expect(state.auditLog).toHaveLength(0);
    expect(toast()).toBe('“logo.png” is not a readable image; the previous logo stays');
  });

  it('setting shows the preview and logs; removing is undoable', async () => {
    renderStammdaten();
    expect(document.querySelector<HTMLButtonElement>('#stammLogoRemove')?.disabled).toBe(true);
    await handleStammLogo(file(10), reads(PNG), decodes(true));
    expect(document.querySelector<HTMLImageElement>('#stammLogoPreview img')?.getAttribute('src')).toBe(PNG);
    expect(toast()).toBe('Customer logo saved');
    expect(removeStammLogo()).toBe(true);
    expect(ensureKunde().logo).toBe('');
    expect(document.querySelector('#stammLogoPreview img')).toBeNull();
    expect(document.querySelector('#stammLogoPreview')?.textContent?.trim()).toBe('no logo');
    expect(state.auditLog.map((e) => e.detail)).toEqual(['Customer logo set', 'Customer logo removed']);
    expect(removeStammLogo()).toBe(false); // nothing left to remove: no second undo point
    expect(undoCount()).toBe(2);
    undo();
    expect(ensureKunde().logo).toBe(PNG);
    // the saved document follows once the pending save is written
    openStore();
    flushSave();
    expect(JSON.parse(localStorage.getItem('zephra_standalone_v1') ?? '{}').settings.kunde.logo).toBe(PNG);
  });

  it('read mode refuses both', async () => {
    ensureKunde().logo = PNG;
    LESEMODUS.manual = true;
    expect(await handleStammLogo(file(10), reads('data:image/png;base64,QUJD'), decodes(true))).toBe('abgelehnt');
    expect(removeStammLogo()).toBe(false);
    expect(ensureKunde().logo).toBe(PNG);
    expect(undoCount()).toBe(0);
  });
});
