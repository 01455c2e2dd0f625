// The customer logo: an image chosen from disk, kept as a data URL inside the master-data
// record (and so inside every export, backup and encrypted file). It is neither scaled
// nor re-encoded; the upload check bounds its size.
import { T } from '../core/texte';
import { toast } from '../core/toast';
import { lesemodusWache } from '../core/lesemodus';
import { pushUndo } from '../core/undo';
import { audit } from '../core/audit';
import { saveState } from '../core/persist';
import { ensureKunde, isLogoDataUrl, kundeHatLogo, LOGO_MAX_BYTES } from './kunde';

export type LogoResult = 'gesetzt' | 'zu-gross' | 'kein-bild' | 'unlesbar' | 'abgelehnt' | 'ohne-datei';

let redraw: () => void = () => undefined;
/** The form redraws itself after the logo changed. */
export function setLogoRedraw(fn: () => void): void {
  redraw = fn;
}

/** Reads a file as a data URL; rejects on a read error. */
export function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error('no text')));
    reader.onerror = () => reject(reader.error ?? new Error('read error'));
    reader.onabort = () => reject(new Error('aborted'));
    reader.readAsDataURL(file);
  });
}

/** True when the engine can decode the data URL as a picture (a text file named ".png" cannot). */
export function bildDekodierbar(dataUrl: string): Promise<boolean> {
  const img = new Image();
  img.src = dataUrl;
  return img.decode().then(
    () => img.naturalWidth > 0 || img.naturalHeight > 0 || dataUrl.startsWith('data:image/svg'),
    () => false,
  );
}

/** Sets the logo from a chosen file. Nothing changes unless the whole file was read and decoded as an image. */
export async function handleStammLogo(
  file: Blob | null | undefined,
  read: (f: Blob) => Promise<string> = readAsDataUrl,
  decodes: (dataUrl: string) => Promise<boolean> = bildDekodierbar,
): Promise<LogoResult> {
  if (lesemodusWache()) return 'abgelehnt';
  if (!file) return 'ohne-datei';
  if (file.size > LOGO_MAX_BYTES) {
    toast(T('ui.stamm.logo.tooLarge', 'Logo zu groß (max. ca. 1,5 MB)'));
    return 'zu-gross';
  }
  let dataUrl: string;
  try {
    dataUrl = await read(file);
  } catch {
    toast(T('ui.stamm.logo.unreadable', 'Das Logo konnte nicht gelesen werden'));
    return 'unlesbar';
  }
  // A file that is no image would show as a broken picture in every report.
  if (!isLogoDataUrl(dataUrl)) {
    toast(T('ui.stamm.logo.notImage', 'Die gewählte Datei ist kein Bild'));
    return 'kein-bild';
  }
  // The type comes from the file name only; the picture itself must decode, or every report shows a broken image.
  if (!(await decodes(dataUrl))) {
    const name = file instanceof File ? file.name : '';
    toast(
      T('ui.stamm.logo.undecodable', 'Die Datei „{name}“ ist kein lesbares Bild; das bisherige Logo bleibt', { name }),
    );
    return 'kein-bild';
  }
  // Read mode may have begun while the file was being read.
  if (lesemodusWache()) return 'abgelehnt';
  pushUndo();
  ensureKunde().logo = dataUrl;
  audit('Stammdaten', 'Logo geändert', T('ui.stamm.logo.auditSet', 'Kundenlogo gesetzt'));
  saveState();
  redraw();
  toast(T('ui.stamm.logo.saved', 'Kundenlogo gespeichert'));
  return 'gesetzt';
}

/** Clears the logo (undoable). Without a logo nothing happens. */
export function removeStammLogo(): boolean {
  if (lesemodusWache()) return false;
  const k = ensureKunde();
  if (!kundeHatLogo(k)) return false;
  pushUndo();
  k.logo = '';
  audit('Stammdaten', 'Logo geändert', T('ui.stamm.logo.auditRemoved', 'Kundenlogo entfernt'));
  saveState();
  redraw();
  toast(T('ui.stamm.logo.removed', 'Kundenlogo entfernt'));
  return true;
}
