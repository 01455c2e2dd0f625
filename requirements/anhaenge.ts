// Evidence attachments of a requirement card: images (file chooser, clipboard paste, drag and
// drop), links, their removal, the enlarged view and opening a link. After each change only the
// attachment area of the card is rebuilt.
import { html, type Markup } from '../core/html';
import { setMarkup } from '../core/dom';
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { lesemodusWache } from '../core/lesemodus';
import { pushUndo } from '../core/undo';
import { saveNow, saveState } from '../core/persist';
import { openExternal } from '../core/shell';
import { uiConfirm } from '../core/confirm';
import { getAssess, type Assessment } from './bewertung';
import { compressImage } from './bild';
import { bildUrl, bildUrlBekannt, bildUrlsAufraeumen } from './bild-url';
import { state } from '../core/state';

const cssEsc = (s: string): string =>
  typeof CSS !== 'undefined' && CSS.escape ? CSS.escape(s) : s.replace(/["\\]/g, '\\$&');

/** An image source that can only be a picture: a data URL of an image type, else ''. */
export function bildQuelle(data: unknown): string {
  const d = typeof data === 'string' ? data.trim() : '';
  return /^data:image\/[a-z0-9.+-]+[;,]/i.test(d) ? d : '';
}

/**
 * True when an evidence link may be handed to the system opener: http, https, mailto, tel, file
 * addresses and file paths (drive letters, UNC and plain paths). Script and data addresses are refused.
 */
export function evLinkOeffenbar(url: unknown): boolean {
  const roh = typeof url === 'string' ? url.trim() : '';
  // Browsers ignore control characters and blanks inside a scheme; so does the check.
  const probe = roh.replace(/[\u0000-\u0020\u007f]/g, '');
  if (!probe) return false;
  if (/^[a-z]:[\\/]/i.test(probe) || probe.startsWith('\\\\')) return true;
  const schema = /^([a-z][a-z0-9+.-]*):/i.exec(probe)?.[1]?.toLowerCase();
  if (schema === undefined) return true; // a path without a scheme
  return ['http', 'https', 'mailto', 'tel', 'file'].includes(schema);
}

/**
 * True for an address the application cannot hand to any opener: a file path (drive letter, UNC,
 * plain path) or a file address. The desktop opener takes only web, mail and phone addresses.
 */
export function evLinkIstPfad(url: unknown): boolean {
  const probe = (typeof url === 'string' ? url.trim() : '').replace(/[\u0000-\u0020\u007f]/g, '');
  if (!probe || !evLinkOeffenbar(probe)) return false;
  const schema = /^([a-z][a-z0-9+.-]*):/i.exec(probe)?.[1]?.toLowerCase();
  return schema === undefined || schema === 'file' || /^[a-z]:[\\/]/i.test(probe) || probe.startsWith('\\\\');
}

const PFAD_HINWEIS = (): string =>
  T(
    'req.ev.linkPath',
    'Dateipfade können aus der Anwendung nicht geöffnet werden. Bitte eine Web-Adresse (https://…), Mail- oder Telefon-Adresse angeben; Dateipfade gehören in den Nachweistext.',
  );

export function evAttachHTML(id: string, rec: Assessment): Markup {
  const bilder = rec.evAttach;
  const links = rec.evLinks;
  return html`<div class="ev-title">${T('req.ev.title', 'Anhänge (Screenshots & Links)')}</div>
    <div class="ev-tools">
      <label class="btn btn-small ev-file lm-hide"
        >🖼️ ${T('req.ev.addImage', 'Screenshot/Bild hinzufügen')}<input
          type="file"
          accept="image/*"
          data-change="req-ev-file"
          data-req="${id}"
          data-lm-lock
      /></label>
      <button type="button" class="btn btn-small lm-hide" data-action="req-ev-link-add" data-req="${id}" data-lm-lock>
        🔗 ${T('req.ev.addLink', 'Link hinzufügen')}
      </button>
      <div
        class="ev-paste lm-hide"
        tabindex="0"
        data-req="${id}"
        title="${T('req.ev.pasteTip', 'Hier klicken und Strg+V drücken oder ein Bild hierher ziehen')}"
      >
        📋 ${T('req.ev.paste1', 'Screenshot einfügen: hier klicken und')} <b>Ctrl + V</b> –
        ${T('req.ev.paste2', 'oder ein Bild hierher ziehen')}
      </div>
    </div>
    ${
      bilder.length
        ? html`<div class="ev-thumbs">
            ${bilder.map((b, i) => {
              const name = String(b?.name ?? '') || T('req.ev.imageAlt', 'Nachweisbild');
              const quelle = bildQuelle(b?.data);
              const src = quelle ? bildUrlBekannt(quelle) : '';
              if (quelle && !src) bilderNachladen();
              return html`<div class="ev-thumb">
                ${
                  quelle
                    ? html`<img
                        ${src ? html`src="${src}"` : html`data-ev-pending`}
                        loading="lazy"
                        decoding="async"
                        alt="${name}"
                        title="${T('req.ev.thumbTip', '{name} – klicken zum Vergrößern', { name })}"
                        data-action="req-ev-zoom"
                        data-req="${id}"
                        data-idx="${i}"
                      />`
                    : html`<span class="ev-thumb-broken" title="${name}">?</span>`
                }
                <button
                  type="button"
                  class="ev-del lm-hide"
                  data-action="req-ev-img-del"
                  data-req="${id}"
                  data-idx="${i}"
                  title="${T('req.ev.removeImage', 'Bild entfernen')}"
                  data-lm-lock
                >
                  ×
                </button>
              </div>`;
            })}
          </div>`
        : ''
    }
    ${
      links.length
        ? html`<ul class="ev-links">
            ${links.map((l, i) => {
              const url = String(l?.url ?? '');
              const label = String(l?.label ?? '').trim() || url;
              return html`<li>
                🔗
                <button type="button" class="ev-link" data-action="req-ev-link-open" data-url="${url}" title="${url}">
                  ${label}
                </button>
                <button
                  type="button"
                  class="ev-del lm-hide"
                  data-action="req-ev-link-del"
                  data-req="${id}"
                  data-idx="${i}"
                  title="${T('req.ev.removeLink', 'Link entfernen')}"
                  data-lm-lock
                >
                  ×
                </button>
              </li>`;
            })}
          </ul>`
        : ''
    }
    <div class="ev-hint muted small">
      ${T(
        'req.ev.hint',
        'Bilder werden verkleinert (max. ~1000 px, JPEG) und lokal im Browser gespeichert. Bei sehr vielen oder sehr großen Bildern kann der Speicher volllaufen.',
      )}
    </div>`;
}

let nachladen: ReturnType<typeof setTimeout> | null = null;
/**
 * Gives the thumbnails drawn without an address theirs, one image per task after the drawing, so
 * that building a card never waits for the bytes of its images.
 */
function bilderNachladen(): void {
  if (nachladen !== null || typeof document === 'undefined') return;
  nachladen = setTimeout(function weiter() {
    const img = document.querySelector<HTMLImageElement>('img[data-ev-pending]');
    if (!img) {
      nachladen = null;
      return;
    }
    img.removeAttribute('data-ev-pending');
    const data = getAssess(img.dataset['req'] ?? '').evAttach[Number(img.dataset['idx'])]?.data;
    const quelle = bildQuelle(data);
    const url = quelle ? bildUrl(quelle) : '';
    if (url) img.src = url;
    nachladen = setTimeout(weiter, 0);
  }, 0);
}

/** Rebuilds the attachment area of the requirement's card (when it is drawn). */
export function refreshEvAttach(id: string): void {
  const area = document.querySelector(`.ev-area[data-req="${cssEsc(id)}"]`);
  if (area) setMarkup(area, evAttachHTML(id, getAssess(id)));
}

// ---- images --------------------------------------------------------------------------------------

/** Compresses and stores one image; each image has its own undo point, write and message. */
export function addEvidenzImage(id: string, file: File): Promise<void> {
  if (lesemodusWache()) return Promise.resolve();
  return compressImage(file, (data) => {
    if (!data) {
      toast(T('req.ev.unreadable', 'Das Bild konnte nicht verarbeitet werden'));
      return;
    }
    if (lesemodusWache()) return;
    pushUndo();
    // Looked up again: the list may have been redrawn while the image was being compressed.
    const rec = getAssess(id);
    const eintrag = { type: 'img' as const, data, name: file.name || 'Bild' };
    rec.evAttach.push(eintrag);
    refreshEvAttach(id);
    // Success is told only once the storage answered (the file write of the host or folder is asynchronous).
    void saveNow().then((ok) => {
      if (ok) {
        toast(T('req.ev.imageAdded', 'Bild hinzugefügt'));
        return;
      }
      const i = rec.evAttach.indexOf(eintrag);
      if (i >= 0) rec.evAttach.splice(i, 1);
      refreshEvAttach(id);
      void saveNow();
      toast(T('req.ev.full', 'Speicher voll - Bild nicht gespeichert. Bitte die Anzahl der Bilder reduzieren.'));
    });
  });
}

/** Every image text stored in the document. */
function gespeicherteBilder(): Set<string> {
  const out = new Set<string>();
  for (const rec of Object.values(state.assessments ?? {})) {
    const liste = (rec as { evAttach?: unknown } | null)?.evAttach;
    if (!Array.isArray(liste)) continue;
    for (const b of liste) {
      const d = (b as { data?: unknown } | null)?.data;
      if (typeof d === 'string') out.add(d);
    }
  }
  return out;
}

/** Releases the shown addresses of images that are no longer stored. */
export function bildAdressenAufraeumen(): void {
  bildUrlsAufraeumen(gespeicherteBilder());
}

/** Removes an image by position; an index outside the list does nothing. */
export function removeEvidenzImage(id: string, idx: number): void {
  if (lesemodusWache()) return;
  const rec = getAssess(id);
  if (!Number.isInteger(idx) || idx < 0 || idx >= rec.evAttach.length) return;
  pushUndo();
  rec.evAttach.splice(idx, 1);
  saveState();
  refreshEvAttach(id);
  bildAdressenAufraeumen();
  toast(T('req.ev.imageRemoved', 'Bild entfernt'));
}

/** Every image file of a list (clipboard items or dropped files) is added separately. */
export function addEvidenzImages(id: string, files: readonly File[]): void {
  for (const f of files) if (f.type.startsWith('image')) void addEvidenzImage(id, f);
}

// ---- links ---------------------------------------------------------------------------------------

/** Stores a link with trimmed address and label; a blank address stores nothing. */
export function evLinkSpeichern(id: string, url: string, label: string): boolean {
  const u = url.trim();
  if (!u) return false;
  if (lesemodusWache()) return false;
  if (evLinkIstPfad(u)) {
    toast(PFAD_HINWEIS());
    return false;
  }
  pushUndo();
  getAssess(id).evLinks.push({ url: u, label: label.trim() });
  saveState();
  refreshEvAttach(id);
  toast(T('req.ev.linkAdded', 'Link hinzugefügt'));
  return true;
}

/** Asks for address and optional label in one dialog; cancel or a blank address ends. */
export function addEvidenzLink(id: string): void {
  if (lesemodusWache()) return;
  uiConfirm(
    {
      title: T('req.ev.addLink', 'Link hinzufügen'),
      html: true,
      message: html`<label class="ev-dlg-field"
          >${T('req.ev.askUrl', 'Link-Adresse (URL), z. B. https://…:')}
          <input id="evLinkUrl" type="text" autocomplete="off" spellcheck="false" /></label
        ><label class="ev-dlg-field"
          >${T('req.ev.askLabel', 'Bezeichnung (optional):')} <input id="evLinkLabel" type="text" autocomplete="off"
        /></label>`.text,
      confirmText: T('req.ev.linkOk', 'Übernehmen'),
    },
    () => evLinkSpeichern(id, urlFeld?.value ?? '', labelFeld?.value ?? ''),
  );
  // The dialog removes its markup before it confirms; the fields are kept for reading.
  const urlFeld = document.getElementById('evLinkUrl') as HTMLInputElement | null;
  const labelFeld = document.getElementById('evLinkLabel') as HTMLInputElement | null;
  const bestaetigen = (ev: KeyboardEvent): void => {
    if (ev.key !== 'Enter') return;
    ev.preventDefault();
    document.querySelector<HTMLButtonElement>('#uiConfirm [data-role="confirm"]')?.click();
  };
  urlFeld?.addEventListener('keydown', bestaetigen);
  labelFeld?.addEventListener('keydown', bestaetigen);
  urlFeld?.focus();
}

export function removeEvidenzLink(id: string, idx: number): void {
  if (lesemodusWache()) return;
  const rec = getAssess(id);
  if (!Number.isInteger(idx) || idx < 0 || idx >= rec.evLinks.length) return;
  pushUndo();
  rec.evLinks.splice(idx, 1);
  saveState();
  refreshEvAttach(id);
  toast(T('req.ev.linkRemoved', 'Link entfernt'));
}

/** Opens an evidence link with the system opener or a new window; unsafe addresses are refused. */
export function evLinkOeffnen(url: string): void {
  if (!evLinkOeffenbar(url)) {
    toast(T('req.ev.linkUnsafe', 'Diese Adresse wird nicht geöffnet (nur Web-, Mail- und Telefon-Adressen).'));
    return;
  }
  if (evLinkIstPfad(url)) {
    // Stored before paths were refused: say why nothing opens instead of failing silently.
    toast(PFAD_HINWEIS());
    return;
  }
  openExternal(url.trim());
}

// ---- enlarged view -------------------------------------------------------------------------------

/** Opens a stored image (its data URL) in the full-window view. */
export function openLightbox(data: string): void {
  const gespeichert = bildQuelle(data);
  const quelle = gespeichert ? bildUrl(gespeichert) : '';
  if (!quelle) return;
  closeLightbox();
  const box = document.createElement('div');
  box.id = 'evLightbox';
  box.className = 'ev-lightbox';
  setMarkup(
    box,
    html`<img src="${quelle}" decoding="async" alt="${T('req.ev.enlarged', 'Nachweisbild (vergrößert)')}" />
      <button type="button" class="ev-lightbox-close" aria-label="${T('req.ev.close', 'Schließen')}">×</button>`,
  );
  box.addEventListener('click', (ev) => {
    const t = ev.target as Element | null;
    if (t === box || t?.closest('.ev-lightbox-close')) closeLightbox();
  });
  document.body.appendChild(box);
}

/** Closes the enlarged view and clears its image; true when one was open. */
export function closeLightbox(): boolean {
  const box = document.getElementById('evLightbox');
  if (!box) return false;
  box.querySelector('img')?.removeAttribute('src');
  box.remove();
  return true;
}

// ---- paste and drop ------------------------------------------------------------------------------

const cardOf = (el: Element | null): HTMLElement | null => el?.closest<HTMLElement>('.req-card[data-req]') ?? null;

/** Clipboard images pasted anywhere inside a requirement card are attached to that card. */
export function onEvPaste(ev: ClipboardEvent): void {
  const ziel = ev.target instanceof Element ? ev.target : null;
  const card = cardOf(ziel) ?? cardOf(document.activeElement);
  const id = card?.dataset['req'];
  if (!id || !ev.clipboardData) return;
  const files: File[] = [];
  for (const item of Array.from(ev.clipboardData.items)) {
    if (item.kind === 'file' && item.type.startsWith('image')) {
      const f = item.getAsFile();
      if (f) files.push(f);
    }
  }
  if (!files.length) return; // an ordinary paste proceeds
  ev.preventDefault();
  addEvidenzImages(id, files);
}

function pasteZone(ev: Event): HTMLElement | null {
  return ev.target instanceof Element ? ev.target.closest<HTMLElement>('.ev-paste[data-req]') : null;
}

export function installEvPasteAndDrop(root: Document = document): void {
  root.addEventListener('paste', onEvPaste);
  root.addEventListener('dragover', (ev) => {
    const zone = pasteZone(ev);
    if (!zone) return;
    ev.preventDefault();
    zone.classList.add('drag');
  });
  root.addEventListener('dragleave', (ev) => pasteZone(ev)?.classList.remove('drag'));
  root.addEventListener('drop', (ev) => {
    const zone = pasteZone(ev);
    if (!zone) return;
    ev.preventDefault();
    zone.classList.remove('drag');
    const id = zone.dataset['req'];
    if (id) addEvidenzImages(id, Array.from(ev.dataTransfer?.files ?? []));
  });
}
