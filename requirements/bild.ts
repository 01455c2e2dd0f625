// Evidence images are held inside the database document, so each is reduced before it is
// stored: at most 1000 px on the long edge (never enlarged), painted on white (transparent areas
// become white) and encoded as JPEG with quality 0.7.

export const BILD_MAX_KANTE = 1000;
export const BILD_QUALITAET = 0.7;

/** Target size of an image; null when a side is 0 (the image is then kept as it is). */
export function bildZielGroesse(breite: number, hoehe: number): { breite: number; hoehe: number } | null {
  if (!breite || !hoehe) return null;
  const scale = Math.min(1, BILD_MAX_KANTE / Math.max(breite, hoehe));
  return { breite: Math.max(1, Math.round(breite * scale)), hoehe: Math.max(1, Math.round(hoehe * scale)) };
}

/** The platform pieces compressImage uses; tests hand in their own. */
export interface BildUmgebung {
  lesen(file: Blob): Promise<string>;
  dekodieren(dataUrl: string): Promise<{ breite: number; hoehe: number; quelle: CanvasImageSource }>;
  leinwand(
    breite: number,
    hoehe: number,
  ): {
    context: Pick<CanvasRenderingContext2D, 'fillStyle' | 'fillRect' | 'drawImage'> | null;
    toDataURL(type: string, quality: number): string;
  };
}

export const browserUmgebung: BildUmgebung = {
  lesen: (file) =>
    new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => (typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error('no data')));
      reader.onerror = () => reject(reader.error ?? new Error('read failed'));
      reader.readAsDataURL(file);
    }),
  dekodieren: (dataUrl) =>
    new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve({ breite: img.naturalWidth, hoehe: img.naturalHeight, quelle: img });
      img.onerror = () => reject(new Error('decode failed'));
      img.src = dataUrl;
    }),
  leinwand: (breite, hoehe) => {
    const canvas = document.createElement('canvas');
    canvas.width = breite;
    canvas.height = hoehe;
    return { context: canvas.getContext('2d'), toDataURL: (t, q) => canvas.toDataURL(t, q) };
  },
};

/**
 * Reads, decodes, scales and re-encodes an image. The callback receives the JPEG data URL; the
 * original data URL when the image has no size or cannot be re-encoded; null when it cannot be
 * read or decoded.
 */
export function compressImage(
  file: Blob,
  callback: (dataUrl: string | null) => void,
  umgebung: BildUmgebung = browserUmgebung,
): Promise<void> {
  return (async () => {
    let original: string;
    let bild: Awaited<ReturnType<BildUmgebung['dekodieren']>>;
    try {
      original = await umgebung.lesen(file);
      bild = await umgebung.dekodieren(original);
    } catch {
      callback(null);
      return;
    }
    const ziel = bildZielGroesse(bild.breite, bild.hoehe);
    if (!ziel) {
      callback(original);
      return;
    }
    let ergebnis = '';
    try {
      const l = umgebung.leinwand(ziel.breite, ziel.hoehe);
      if (l.context) {
        l.context.fillStyle = '#ffffff';
        l.context.fillRect(0, 0, ziel.breite, ziel.hoehe);
        l.context.drawImage(bild.quelle, 0, 0, ziel.breite, ziel.hoehe);
        ergebnis = l.toDataURL('image/jpeg', BILD_QUALITAET);
      }
    } catch {
      ergebnis = '';
    }
    callback(ergebnis.startsWith('data:image/') ? ergebnis : original);
  })();
}
