import { describe, expect, it } from 'vitest';
import { bildZielGroesse, compressImage, type BildUmgebung } from './bild';

describe('bildZielGroesse', () => {
  it.each([
    [4000, 3000, 1000, 750],
    [3000, 4000, 750, 1000],
    [640, 480, 640, 480], // never enlarged
    [1000, 1000, 1000, 1000],
    [1001, 10, 1000, 10],
    [5000, 1, 1000, 1], // 0.2 rounds to 0, at least 1
    [1333, 999, 1000, 749], // 749.44 rounds down
    [2000, 1001, 1000, 501], // 500.5 rounds up
  ])('%i × %i → %i × %i', (w, h, bw, bh) => {
    expect(bildZielGroesse(w, h)).toEqual({ breite: bw, hoehe: bh });
  });

  it.each([
    [0, 100],
    [100, 0],
    [0, 0],
  ])('%i × %i has no target size', (w, h) => {
    expect(bildZielGroesse(w, h)).toBeNull();
  });
});

/** A fake platform that records what is painted. */
function umgebung(opts: {
  breite?: number;
  hoehe?: number;
  lesenFehler?: boolean;
  dekodierFehler?: boolean;
  encode?: () => string;
}) {
  const calls: string[] = [];
  let size: [number, number] = [0, 0];
  const ctx = {
    fillStyle: '' as string | CanvasGradient | CanvasPattern,
    fillRect: (x: number, y: number, w: number, h: number) =>
      calls.push(`fill ${String(ctx.fillStyle)} ${x},${y},${w},${h}`),
    drawImage: (_src: unknown, x: number, y: number, w: number, h: number) => calls.push(`draw ${x},${y},${w},${h}`),
  };
  const u: BildUmgebung = {
    lesen: async () => {
      if (opts.lesenFehler) throw new Error('read');
      return 'data:image/png;base64,ORIGINAL';
    },
    dekodieren: async () => {
      if (opts.dekodierFehler) throw new Error('decode');
      return { breite: opts.breite ?? 0, hoehe: opts.hoehe ?? 0, quelle: {} as CanvasImageSource };
    },
    leinwand: (w, h) => {
      size = [w, h];
      return {
        context: ctx as unknown as CanvasRenderingContext2D,
        toDataURL: (type, q) => (opts.encode ? opts.encode() : `data:${type};q=${q};base64,JPEG`),
      };
    },
  };
  return { u, calls, size: () => size };
}

async function run(u: BildUmgebung): Promise<string | null | undefined> {
  let out: string | null | undefined;
  await compressImage(new Blob(['x']), (d) => (out = d), u);
  return out;
}

describe('compressImage', () => {
  it('paints white first, then the scaled image, and encodes JPEG at 0.7', async () => {
    const f = umgebung({ breite: 4000, hoehe: 3000 });
    expect(await run(f.u)).toBe('data:image/jpeg;q=0.7;base64,JPEG');
    expect(f.size()).toEqual([1000, 750]);
    expect(f.calls).toEqual(['fill #ffffff 0,0,1000,750', 'draw 0,0,1000,750']);
  });

  it.each([
    ['a canvas that yields no image', () => 'data:,'],
    [
      'an encoder that throws',
      () => {
        throw new Error('tainted');
      },
    ],
  ])('keeps the original data URL for %s', async (_name, encode) => {
    expect(await run(umgebung({ breite: 640, hoehe: 480, encode }).u)).toBe('data:image/png;base64,ORIGINAL');
  });

  it('keeps the original for an image without size', async () => {
    const f = umgebung({ breite: 0, hoehe: 0 });
    expect(await run(f.u)).toBe('data:image/png;base64,ORIGINAL');
    expect(f.calls).toEqual([]);
  });

  it.each([
    ['read', { lesenFehler: true }],
    ['decode', { dekodierFehler: true }],
  ])('gives nothing when the %s fails', async (_n, opts) => {
    expect(await run(umgebung({ breite: 10, hoehe: 10, ...opts }).u)).toBeNull();
  });
});
