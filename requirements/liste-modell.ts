// The model of the requirement list: filters, full-text search, NIS 2 categories and sort keys,
// grouping and the KPI figures. Pure functions over a catalogue and the view settings; the view
// passes the loaded catalogue and `state.settings`, the tests a small fixture.
import { T } from '../core/texte';
import { itactEntries, katalogFuehrtItact, type Anforderung, type ItactEintrag } from './katalog';
import { statusComplete } from './bewertung';

/** The view settings the list reads (members of `state.settings`). */
export interface ListenEinstellungen {
  search?: unknown;
  filterStatus?: unknown;
  filterVerb?: unknown;
  filterTier?: unknown;
  group?: unknown;
  reqSort?: unknown;
  collapsedGroups?: unknown;
}

/** What the model needs besides the settings: the catalogue, its implementing-act index and the statuses. */
export interface ListenKontext {
  katalog: readonly Anforderung[];
  itact: ReadonlyMap<string, ItactEintrag>;
  statusOf: (id: string) => string;
  /** What the user wrote on the card (comment, evidence), also searched by the full-text search. */
  eigeneTexte?: (id: string) => string;
}

const text = (v: unknown): string => (v === null || v === undefined ? '' : String(v));
const filterWert = (v: unknown): string => (typeof v === 'string' && v !== '' ? v : 'alle');

// ---- NIS 2 categories and legal references -----------------------------------------------------

/** Distinct non-empty categories of the requirement's implementing-act entries, in `map_itact` order. */
export function nis2Categories(req: Anforderung, itact: ReadonlyMap<string, ItactEintrag>): string[] {
  const out: string[] = [];
  for (const e of itactEntries(req, itact)) {
    const k = text(e.kategorie).trim();
    if (k && !out.includes(k)) out.push(k);
  }
  return out;
}

export const ohneZuordnungLabel = (): string => T('req.gruppe.ohneZuordnung', 'Keine Zuordnung in diesem Katalog');

/** The first category, or the label of requirements without one. */
export function nis2PrimaryGroup(req: Anforderung, itact: ReadonlyMap<string, ItactEintrag>): string {
  return nis2Categories(req, itact)[0] ?? ohneZuordnungLabel();
}

/** Distinct non-empty legal references (`paragraph`) of the requirement's entries, in order. */
export function nis2ShortLabels(req: Anforderung, itact: ReadonlyMap<string, ItactEintrag>): string[] {
  const out: string[] = [];
  for (const e of itactEntries(req, itact)) {
    const p = text(e.paragraph).trim();
    if (p && !out.includes(p)) out.push(p);
  }
  return out;
}

const vier = (n: string | undefined): string => (n ?? '0').replace(/^0+(?=\d)/, '').padStart(4, '0');

/**
 * Sort key of a legal reference: paragraph/article, paragraph number, item, letter (a = 1), sentence,
 * each as four digits joined by dots. "§30 (2) Nr. 9" → "0030.0002.0009.0000.0000".
 */
export function nis2ParseRefKey(ref: string): string {
  const r = text(ref);
  const para = /§\s*(\d+)/.exec(r)?.[1] ?? /\bart\.?\s*(\d+)/i.exec(r)?.[1];
  const abs = /\(\s*(\d+)\s*\)/.exec(r)?.[1] ?? /\babs\.?\s*(\d+)/i.exec(r)?.[1];
  const nr = /\bnr\.?\s*(\d+)/i.exec(r)?.[1];
  const buchstabe = /\b(?:litera\b|lit\b\.?|buchst\b\.?)\s*([a-z])(?![a-z])/i.exec(r)?.[1];
  const satz = /\bsatz\s*(\d+)/i.exec(r)?.[1];
  const lit = buchstabe ? String(buchstabe.toLowerCase().charCodeAt(0) - 96) : undefined;
  return [para, abs, nr, lit, satz].map(vier).join('.');
}

export const OHNE_SCHLUESSEL = 'ZZZZ';

/** The smallest key of the requirement's references; "ZZZZ" without any (after every real key). */
export function nis2SortKey(req: Anforderung, itact: ReadonlyMap<string, ItactEintrag>): string {
  let best = OHNE_SCHLUESSEL;
  for (const l of nis2ShortLabels(req, itact)) {
    const k = nis2ParseRefKey(l);
    if (k < best) best = k;
  }
  return best;
}

// ---- effective grouping and sorting --------------------------------------------------------------

export type Modus = 'vds' | 'nis2';

/** "nis2" only when stored so and the catalogue has implementing-act mapping; never rewrites the setting. */
export function reqGroupAnzeige(s: ListenEinstellungen, katalog: readonly Anforderung[]): Modus {
  return s.group === 'nis2' && katalogFuehrtItact(katalog) ? 'nis2' : 'vds';
}

export function getReqSort(s: ListenEinstellungen, katalog: readonly Anforderung[]): Modus {
  return s.reqSort === 'nis2' && katalogFuehrtItact(katalog) ? 'nis2' : 'vds';
}

/** "vds": the list unchanged; "nis2": a copy ascending by sort key, ties in the given order. */
export function applyReqSort(
  list: readonly Anforderung[],
  modus: Modus,
  itact: ReadonlyMap<string, ItactEintrag>,
): Anforderung[] {
  if (modus !== 'nis2') return list as Anforderung[];
  return list
    .map((req, i) => ({ req, i, key: nis2SortKey(req, itact) }))
    .sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : a.i - b.i))
    .map((x) => x.req);
}

// ---- filtering and search ------------------------------------------------------------------------

/** True when the requirement matches the (untrimmed) search text; an empty search matches all. */
export function reqMatchesSearch(
  req: Anforderung,
  search: unknown,
  itact: ReadonlyMap<string, ItactEintrag>,
  eigeneTexte?: (id: string) => string,
): boolean {
  const q = text(search).trim().toLowerCase();
  if (!q) return true;
  const r = req as unknown as Record<string, unknown>;
  const heu = [
    'id',
    'abschnitt',
    'abschnitt_titel',
    'kapitel_titel',
    'control',
    'gruppe',
    'rolle',
    'verbindlichkeit',
    'tier',
    'map_itact',
  ]
    .map((f) => text(r[f]))
    .join(' ')
    .toLowerCase();
  if (heu.includes(q)) return true;
  if (nis2Categories(req, itact).some((k) => k.toLowerCase().includes(q))) return true;
  return eigeneTexte ? eigeneTexte(req.id).toLowerCase().includes(q) : false;
}

export function isAnyFilterActive(s: ListenEinstellungen): boolean {
  return (
    text(s.search).trim() !== '' ||
    filterWert(s.filterStatus) !== 'alle' ||
    filterWert(s.filterVerb) !== 'alle' ||
    filterWert(s.filterTier) !== 'alle'
  );
}

/** The catalogue rows that pass the stored filters and the search, in catalogue order. */
export function filteredRequirements(s: ListenEinstellungen, k: ListenKontext): Anforderung[] {
  const verb = filterWert(s.filterVerb);
  const tier = filterWert(s.filterTier);
  const status = filterWert(s.filterStatus);
  return k.katalog.filter(
    (req) =>
      (verb === 'alle' || text(req.verbindlichkeit) === verb) &&
      (tier === 'alle' || text(req.tier) === tier) &&
      (status === 'alle' || k.statusOf(req.id) === status) &&
      reqMatchesSearch(req, s.search, k.itact, k.eigeneTexte),
  );
}

// ---- grouping ------------------------------------------------------------------------------------

export interface ReqGruppe {
  key: string;
  label: string;
  items: Anforderung[];
  order: number;
  info?: boolean;
  note?: string;
  /** Chapter number of an information group. */
  kapitel?: string;
}

/** Order value of a chapter: its integer value; 900 + the code of its first character; 999 when empty. */
export function kapOrder(kapitel: unknown): number {
  const k = text(kapitel).trim();
  if (k === '') return 999;
  const n = Number.parseInt(k, 10);
  if (!Number.isNaN(n)) return n;
  return 900 + k.charAt(0).toUpperCase().charCodeAt(0);
}

export const kapitelKey = (req: Anforderung): string => `${text(req.kapitel).trim()}|${text(req.kapitel_titel)}`;
export const kapitelLabel = (req: Anforderung): string => `${text(req.kapitel).trim()}. ${text(req.kapitel_titel)}`;

/** The group key of a requirement in the given effective grouping. */
export function reqGroupKey(req: Anforderung, modus: Modus, itact: ReadonlyMap<string, ItactEintrag>): string {
  return modus === 'nis2' ? nis2PrimaryGroup(req, itact) : kapitelKey(req);
}

const INFO_GRUPPEN = [
  { kapitel: '2', titel: 'Normative Verweisungen', labelKey: 'req.info.normativ', de: 'Normative Verweisungen' },
  { kapitel: '3', titel: 'Begriffe', labelKey: 'req.info.begriffe', de: 'Begriffe' },
] as const;

/** Ordered groups of a filtered list, each with `key`, `label`, `items` and `order`. */
export function groupRequirements(list: readonly Anforderung[], s: ListenEinstellungen, k: ListenKontext): ReqGruppe[] {
  const modus = reqGroupAnzeige(s, k.katalog);
  const sort = getReqSort(s, k.katalog);
  const ohne = ohneZuordnungLabel();
  const byKey = new Map<string, ReqGruppe>();
  const gruppen: ReqGruppe[] = [];
  list.forEach((req, pos) => {
    const key = reqGroupKey(req, modus, k.itact);
    let g = byKey.get(key);
    if (!g) {
      g =
        modus === 'nis2'
          ? { key, label: key, items: [], order: key === ohne ? 9999 : pos }
          : { key, label: kapitelLabel(req), items: [], order: kapOrder(req.kapitel) };
      byKey.set(key, g);
      gruppen.push(g);
    }
    g.items.push(req);
  });
  if (modus === 'vds' && !isAnyFilterActive(s)) {
    for (const info of INFO_GRUPPEN) {
      if (k.katalog.some((r) => text(r.kapitel).trim() === info.kapitel)) continue;
      gruppen.push({
        key: `${info.kapitel}|${info.titel}`,
        label: `${info.kapitel}. ${T(info.labelKey, info.de)}`,
        items: [],
        order: kapOrder(info.kapitel),
        info: true,
        kapitel: info.kapitel,
        note: T(
          'req.info.note',
          'Dieses Kapitel enthält keine eigenständig prüfbaren Anforderungen (definitorischer Teil des Katalogs).',
        ),
      });
    }
  }
  const indexed = gruppen.map((g, i) => ({ g, i }));
  if (sort === 'nis2') {
    const gKey = (g: ReqGruppe): string =>
      g.info
        ? 'ZZZZZ'
        : g.items.reduce((best, r) => {
            const key = nis2SortKey(r, k.itact);
            return key < best ? key : best;
          }, OHNE_SCHLUESSEL);
    const keys = new Map(gruppen.map((g) => [g, gKey(g)] as const));
    indexed.sort((a, b) => {
      const ka = keys.get(a.g) ?? '';
      const kb = keys.get(b.g) ?? '';
      return ka < kb ? -1 : ka > kb ? 1 : a.g.order - b.g.order || a.i - b.i;
    });
  } else if (modus === 'vds') {
    indexed.sort((a, b) => a.g.order - b.g.order || a.i - b.i);
  }
  return indexed.map(({ g }) => ({ ...g, items: applyReqSort(g.items, sort, k.itact) }));
}

/** Shown state of a group: expanded while a filter is active, else collapsed unless stored false. */
export function gruppeEingeklappt(key: string, s: ListenEinstellungen): boolean {
  if (isAnyFilterActive(s)) return false;
  const map = s.collapsedGroups;
  if (typeof map !== 'object' || map === null) return true;
  return (map as Record<string, unknown>)[key] !== false;
}

// ---- KPI bar -------------------------------------------------------------------------------------

export interface KpiZahlen {
  gezeigt: number;
  erfuellt: number;
  na: number;
  inArbeit: number;
  teilweise: number;
  nichtErfuellt: number;
  offen: number;
  /** `pct` of fulfilled plus N.A. over shown. */
  quote: number;
}

export function kpiZahlen(
  list: readonly Anforderung[],
  statusOf: (id: string) => string,
  prozent: (a: number, b: number) => number,
): KpiZahlen {
  const z: KpiZahlen = {
    gezeigt: list.length,
    erfuellt: 0,
    na: 0,
    inArbeit: 0,
    teilweise: 0,
    nichtErfuellt: 0,
    offen: 0,
    quote: 0,
  };
  for (const req of list) {
    switch (statusOf(req.id)) {
      case 'Erfüllt':
        z.erfuellt += 1;
        break;
      case 'N.A.':
        z.na += 1;
        break;
      case 'In Arbeit':
        z.inArbeit += 1;
        break;
      case 'Teilweise':
        z.teilweise += 1;
        break;
      case 'Nicht erfüllt':
        z.nichtErfuellt += 1;
        break;
      default:
        z.offen += 1;
    }
  }
  z.quote = prozent(z.erfuellt + z.na, z.gezeigt);
  return z;
}

/** Completion of a group: `pct` of complete requirements over the group's items. */
export function gruppenQuote(statuses: readonly string[], prozent: (a: number, b: number) => number): number {
  return prozent(statuses.filter(statusComplete).length, statuses.length);
}

// ---- sidebar counts ------------------------------------------------------------------------------

export const TIER_REIHENFOLGE = ['Allgemein', 'Basisschutz', 'Mobil', 'Wichtig', 'Kritisch'] as const;

/** Tier choices: the known protection tiers that occur first (fixed order), then others as first met. */
export function tierAuswahl(katalog: readonly Anforderung[]): string[] {
  const vorhanden = new Set(katalog.map((r) => text(r.tier)).filter((t) => t !== ''));
  const out: string[] = TIER_REIHENFOLGE.filter((t) => vorhanden.has(t));
  for (const r of katalog) {
    const t = text(r.tier);
    if (t && !out.includes(t)) out.push(t);
  }
  return out;
}

/** Number of catalogue rows per value of a field (over the whole catalogue, not the filtered list). */
export function zaehleNach(katalog: readonly Anforderung[], wert: (r: Anforderung) => string): Map<string, number> {
  const m = new Map<string, number>();
  for (const r of katalog) {
    const w = wert(r);
    m.set(w, (m.get(w) ?? 0) + 1);
  }
  return m;
}
