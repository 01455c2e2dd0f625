// Article 21(2) letters of a requirement, for the regulation badges of the card: literal "(x)"
// markers in the mapping fields, then the national act's "§30 (2) Nr. N", then the chapter's letter
// as the regulation text of the chapter's first matching point names it.
import { itactEntries, type Anforderung, type ItactEintrag } from './katalog';
import { reqItactIndex, reqKatalog } from './bewertung';
import { nis2SortKey } from './liste-modell';

const BUCHSTABEN = 'abcdefghij';

/** The literal letter markers "(a)"…"(j)" of the mapping fields, in order of appearance. */
export function nis2LettersOfReq(req: Anforderung): string[] {
  const r = req as unknown as Record<string, unknown>;
  const quelle = ['map_itact', 'map_bsig', 'nis2', 'nis2_ref']
    .filter((f) => typeof r[f] === 'string')
    .map((f) => r[f] as string)
    .join(' ');
  const out: string[] = [];
  for (const m of quelle.matchAll(/\(([a-j])\)/g)) if (m[1] && !out.includes(m[1])) out.push(m[1]);
  return out;
}

const kapitelCache = new WeakMap<readonly Anforderung[], ReadonlyMap<string, string>>();
const KAPITEL_MUSTER = [
  /Article\s*21\(2\)\s*,?\s*(?:points?\s*)?\(([a-z])\)/i,
  /Artikel\s*21\s*Absatz\s*2\s*Buchstaben?\s*\(?([a-z])\b/i,
];

/** Chapter number → letter, fixed by the first point of the chapter whose text names one; built once. */
export function irKapitelBuchstaben(katalog: readonly Anforderung[]): ReadonlyMap<string, string> {
  let map = kapitelCache.get(katalog);
  if (map) return map;
  const m = new Map<string, string>();
  for (const req of katalog) {
    if (!req.id.startsWith('IR2024-2690-')) continue;
    const kap = String(req.kapitel ?? '').trim();
    if (m.has(kap)) continue;
    let best: { at: number; letter: string } | null = null;
    for (const muster of KAPITEL_MUSTER) {
      const hit = muster.exec(String(req.control ?? ''));
      if (hit?.[1] && (!best || hit.index < best.at)) best = { at: hit.index, letter: hit[1].toLowerCase() };
    }
    if (best) m.set(kap, best.letter);
  }
  map = m;
  kapitelCache.set(katalog, map);
  return map;
}

/** The Article 21(2) letters of a requirement: deduplicated, in order of discovery. */
export function reqArt21Letters(
  req: Anforderung,
  katalog: readonly Anforderung[],
  itact: ReadonlyMap<string, ItactEintrag>,
): string[] {
  const out = nis2LettersOfReq(req);
  for (const e of itactEntries(req, itact)) {
    const ref = String(e.paragraph || e.nr || '');
    const hit = /§\s*30\s*\(\s*2\s*\)\s*nr\.?\s*(\d+)/i.exec(ref);
    const n = hit ? Number.parseInt(hit[1] ?? '', 10) : 0;
    const letter = n >= 1 && n <= 10 ? BUCHSTABEN[n - 1] : undefined;
    if (letter && !out.includes(letter)) out.push(letter);
  }
  if (!out.length) {
    const letter = irKapitelBuchstaben(katalog).get(String(req.kapitel ?? '').trim());
    if (letter) out.push(letter);
  }
  return out;
}

const IR_ID = /^IR2024-2690-(\d+)\.(.+)$/;

/**
 * The regulation reference of a requirement: "Art. 21(2), point {letters} · Section {s}, point {p}"
 * (the first part only when it has letters); '' for an id outside the regulation's numbering.
 */
export function euNis2RefLabel(
  req: Anforderung,
  katalog: readonly Anforderung[] = reqKatalog(),
  itact: ReadonlyMap<string, ItactEintrag> = reqItactIndex(),
): string {
  const m = IR_ID.exec(req.id);
  if (!m) return '';
  const section = 'Section ' + m[1] + ', point ' + m[2];
  const letters = reqArt21Letters(req, katalog, itact);
  return letters.length ? 'Art. 21(2), point ' + letters.join(', ') + ' · ' + section : section;
}

/** Point numbers compared part by part as numbers: 1.2.10 comes after 1.2.9. */
export function punktVergleich(a: string, b: string): number {
  const pa = a.split(/[.\-]/);
  const pb = b.split(/[.\-]/);
  for (let i = 0; i < Math.max(pa.length, pb.length); i += 1) {
    const x = pa[i] ?? '';
    const y = pb[i] ?? '';
    const nx = Number(x);
    const ny = Number(y);
    const c = x !== '' && y !== '' && Number.isFinite(nx) && Number.isFinite(ny) ? nx - ny : x.localeCompare(y);
    if (c !== 0) return c;
  }
  return 0;
}

/**
 * Requirements in regulation order: by their NIS 2 sort key, then their first Article 21(2) letter,
 * then the point number compared numerically; equal ones keep catalogue order.
 */
export function sortRequirementsByNis2(
  reqs: readonly Anforderung[] = reqKatalog(),
  katalog: readonly Anforderung[] = reqKatalog(),
  itact: ReadonlyMap<string, ItactEintrag> = reqItactIndex(),
): Anforderung[] {
  const punkt = (r: Anforderung): string => IR_ID.exec(r.id)?.slice(1).join('.') ?? r.id;
  return reqs
    .map((r, i) => ({ r, i, k: nis2SortKey(r, itact), l: reqArt21Letters(r, katalog, itact)[0] ?? '~' }))
    .sort((a, b) =>
      a.k < b.k
        ? -1
        : a.k > b.k
          ? 1
          : a.l < b.l
            ? -1
            : a.l > b.l
              ? 1
              : punktVergleich(punkt(a.r), punkt(b.r)) || a.i - b.i,
    )
    .map((x) => x.r);
}
