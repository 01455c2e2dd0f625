// Requirement statistics shared by the compliance reports.
import { pct } from '../core/texte';
import { STATUS_OPTIONS, getAssess, reqKatalog, statusComplete, type Anforderung } from '../requirements';

export interface Paar {
  total: number;
  done: number;
}

export interface ReportStats {
  total: number;
  stCount: Record<string, number>;
  done: number;
  compl: number;
  bearbeitet: number;
  verb: Record<string, Paar>;
  verbOrder: string[];
  tier: Record<string, Paar>;
  tierOrder: string[];
}

const OHNE = '(ohne)';

function zaehle(map: Record<string, Paar>, order: string[], key: string, done: boolean): void {
  if (!Object.prototype.hasOwnProperty.call(map, key)) {
    map[key] = { total: 0, done: 0 };
    order.push(key);
  }
  const p = map[key] as Paar;
  p.total += 1;
  if (done) p.done += 1;
}

export function computeReportStats(katalog: readonly Anforderung[] = reqKatalog()): ReportStats {
  const stCount: Record<string, number> = Object.fromEntries(STATUS_OPTIONS.map((s) => [s, 0]));
  const verb: Record<string, Paar> = {};
  const tier: Record<string, Paar> = {};
  const verbOrder: string[] = [];
  const tierOrder: string[] = [];
  let done = 0;
  for (const req of katalog) {
    const status = getAssess(req.id).status;
    stCount[status] = (stCount[status] ?? 0) + 1;
    const ok = statusComplete(status);
    if (ok) done += 1;
    zaehle(verb, verbOrder, String(req.verbindlichkeit ?? '').trim() || OHNE, ok);
    zaehle(tier, tierOrder, String(req.tier ?? '').trim() || OHNE, ok);
  }
  const total = katalog.length;
  return {
    total,
    stCount,
    done,
    compl: pct(done, total),
    bearbeitet: total - (stCount['Offen'] ?? 0),
    verb,
    verbOrder,
    tier,
    tierOrder,
  };
}

/** Chapters in ascending numeric order with their requirements in catalogue order. */
export function nachKapitel(
  katalog: readonly Anforderung[] = reqKatalog(),
): Array<{ nr: string; titel: string; reqs: Anforderung[] }> {
  const map = new Map<string, { nr: string; titel: string; reqs: Anforderung[] }>();
  for (const req of katalog) {
    const nr = String(req.kapitel ?? '').trim();
    if (!map.has(nr)) map.set(nr, { nr, titel: req.kapitel_titel ?? '', reqs: [] });
    map.get(nr)?.reqs.push(req);
  }
  return [...map.values()].sort((a, b) => Number(a.nr) - Number(b.nr) || a.nr.localeCompare(b.nr));
}

export const kapitelText = (k: { nr: string; titel: string }): string => k.nr + '. ' + k.titel;
