// Evidence images are stored as data URLs inside the document. The page shows them through object
// URLs instead: each image's bytes are decoded once into a Blob, so redrawing a card never puts
// megabytes of text into the markup, and the browser decodes the picture off the main thread.

const urls = new Map<string, string>();

/** An image data URL (base64 or percent-encoded) as a Blob; null for anything else. */
export function dataUrlBlob(data: string): Blob | null {
  const m = /^data:(image\/[a-z0-9.+-]+)((?:;[a-z0-9=._+-]+)*),/i.exec(data);
  if (!m) return null;
  const typ = (m[1] ?? '').toLowerCase();
  const rest = data.slice(m[0].length);
  try {
    if (/;base64/i.test(m[2] ?? '')) {
      const bin = atob(rest.replace(/\s+/g, ''));
      const bytes = new Uint8Array(bin.length);
      for (let i = 0; i < bin.length; i += 1) bytes[i] = bin.charCodeAt(i);
      return new Blob([bytes], { type: typ });
    }
    return new Blob([decodeURIComponent(rest)], { type: typ });
  } catch {
    return null;
  }
}

const objektUrlsMoeglich = (): boolean =>
  typeof URL !== 'undefined' && typeof URL.createObjectURL === 'function' && typeof Blob !== 'undefined';

/**
 * The address under which a stored image is shown: an object URL created once per image text, or
 * '' when the text is not an image data URL. Without object URLs (tests) the data URL itself.
 */
export function bildUrl(data: string): string {
  const vorhanden = urls.get(data);
  if (vorhanden) return vorhanden;
  if (!objektUrlsMoeglich()) return /^data:image\/[a-z0-9.+-]+[;,]/i.test(data) ? data : '';
  const blob = dataUrlBlob(data);
  if (!blob) return '';
  const url = URL.createObjectURL(blob);
  urls.set(data, url);
  return url;
}

/** The address of an image already converted, else '' (nothing is converted here). */
export const bildUrlBekannt = (data: string): string => urls.get(data) ?? '';

/** Releases the object URLs of images that are no longer stored (after undo, removal, a new document). */
export function bildUrlsAufraeumen(gespeichert: ReadonlySet<string>): void {
  for (const [data, url] of urls) {
    if (gespeichert.has(data)) continue;
    URL.revokeObjectURL(url);
    urls.delete(data);
  }
}

/** Number of object URLs held (for tests). */
export const bildUrlAnzahl = (): number => urls.size;
