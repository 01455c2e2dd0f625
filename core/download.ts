// The single output path for files: the native save dialog in the host, a download in a browser.
import { IS_HOST, hostInvoke } from './bridge';
import { T } from './texte';
import { toast } from './toast';

export type DownloadContent = string | Uint8Array | ArrayBuffer;

/** Bytes of the content: byte arrays as they are, buffers viewed as bytes, anything else as UTF-8 text. */
export function _dlToBytes(content: DownloadContent | unknown): Uint8Array {
  if (content instanceof Uint8Array) return content;
  if (content instanceof ArrayBuffer) return new Uint8Array(content);
  return new TextEncoder().encode(String(content ?? ''));
}

const SLICE = 32768;

/** Standard Base64 of the content, built in slices so that large files do not exhaust the stack. */
export function _dlB64(content: DownloadContent | unknown): string {
  const bytes = _dlToBytes(content);
  let binary = '';
  for (let i = 0; i < bytes.length; i += SLICE) {
    binary += String.fromCharCode.apply(null, Array.from(bytes.subarray(i, i + SLICE)));
  }
  return btoa(binary);
}

/** The browser download; the temporary address is released 800 ms later. */
export function _downloadBlob(name: string, content: DownloadContent | unknown, mime?: string): void {
  const data = content instanceof Uint8Array || content instanceof ArrayBuffer ? content : String(content ?? '');
  const blob = new Blob([data as BlobPart], { type: mime || 'text/plain;charset=utf-8' });
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.rel = 'noopener';
  a.style.display = 'none';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 800);
}

/** What became of a file: written by the host (with the path it was written to), cancelled, failed, or offered as a browser download. */
export type DownloadErgebnis =
  { art: 'gespeichert'; datei: string } | { art: 'abgebrochen' } | { art: 'fehlgeschlagen' } | { art: 'browser' };

/**
 * The name to report for a file the host wrote: its answer is the path actually written (the
 * user may have chosen another name or folder, and the host may have added the extension).
 */
export function gespeicherterName(antwort: unknown): string | null {
  if (typeof antwort === 'string' && antwort.trim() !== '') return antwort;
  if (antwort && typeof antwort === 'object' && typeof (antwort as { path?: unknown }).path === 'string')
    return (antwort as { path: string }).path;
  return null;
}

/**
 * Hands a file to the user. Returns at once; in the host the message appears when the host has
 * answered and names the file actually written. The promise tells the caller what happened (it
 * never rejects).
 */
export function downloadFile(
  name: string,
  content: DownloadContent | unknown,
  mime?: string,
): Promise<DownloadErgebnis> {
  if (!IS_HOST) {
    try {
      _downloadBlob(name, content, mime);
      return Promise.resolve({ art: 'browser' });
    } catch {
      toast(T('dl.failed', 'Speichern fehlgeschlagen'));
      return Promise.resolve({ art: 'fehlgeschlagen' });
    }
  }
  let b64: string;
  try {
    b64 = _dlB64(content);
  } catch {
    toast(T('dl.failed', 'Speichern fehlgeschlagen'));
    return Promise.resolve({ art: 'fehlgeschlagen' });
  }
  return hostInvoke<unknown>('save_file', { name, b64 }).then(
    (antwort): DownloadErgebnis => {
      if (antwort === false || antwort === null || antwort === undefined) {
        toast(T('dl.cancelled', 'Speichern abgebrochen'));
        return { art: 'abgebrochen' };
      }
      const datei = gespeicherterName(antwort);
      toast(datei ? T('dl.saved', 'Gespeichert: {name}', { name: datei }) : T('dl.savedPlain', 'Gespeichert'));
      return { art: 'gespeichert', datei: datei ?? '' };
    },
    (err: unknown): DownloadErgebnis => {
      // The host could not write the file: say so (a web view download may go nowhere), then
      // still offer the browser download path.
      toast(
        T('dl.failedReason', 'Speichern fehlgeschlagen: {reason}', {
          reason: err instanceof Error ? err.message : String(err),
        }),
      );
      try {
        _downloadBlob(name, content, mime);
        return { art: 'browser' };
      } catch {
        toast(T('dl.failed', 'Speichern fehlgeschlagen'));
        return { art: 'fehlgeschlagen' };
      }
    },
  );
}
