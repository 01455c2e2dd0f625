// The assessment record of a requirement and the completion rule every figure shares.
// Records are created lazily by `getAssess`, but only for ids of the loaded catalogue:
// ids of another edition stay in the document untouched and are never shown.
import { LP } from '../core/texte';
import { state } from '../core/state';
import {
  DATA_ANFORDERUNGEN,
  DATA_GAPDETAILS,
  DATA_ITACT,
  DATA_NACHWEISE,
  STATUS_OPTIONS,
  itactIndex,
  type Anforderung,
  type ItactEintrag,
  type Nachweis,
} from './katalog';

/** Whole percent of part over total, halves rounded up (the shared rule of the core). */
export { pct } from '../core/texte';

export interface EvAttach {
  type: 'img';
  /** The image as a data URL (normally a compressed JPEG). */
  data: string;
  name: string;
}

export interface EvLink {
  url: string;
  label: string;
}

export interface Assessment {
  status: string;
  kommentar: string;
  evidenz: string;
  evAttach: EvAttach[];
  evLinks: EvLink[];
  [field: string]: unknown;
}

// ---- the loaded catalogue ------------------------------------------------------------------------

/** The requirement rows of the loaded edition (the language pack's data catalogue). */
export const reqKatalog = (): readonly Anforderung[] =>
  LP<readonly Anforderung[]>('DATA_ANFORDERUNGEN', DATA_ANFORDERUNGEN);
export const reqNachweise = (): Readonly<Record<string, Nachweis>> =>
  LP<Readonly<Record<string, Nachweis>>>('DATA_NACHWEISE', DATA_NACHWEISE);
export const reqGapdetails = (): Readonly<Record<string, string>> =>
  LP<Readonly<Record<string, string>>>('DATA_GAPDETAILS', DATA_GAPDETAILS);

const idSets = new WeakMap<readonly Anforderung[], ReadonlyMap<string, Anforderung>>();
/** Requirement by id in the given catalogue; the index is built once per catalogue. */
export function reqById(id: string, katalog: readonly Anforderung[] = reqKatalog()): Anforderung | undefined {
  let index = idSets.get(katalog);
  if (!index) {
    index = new Map(katalog.map((a) => [a.id, a] as const));
    idSets.set(katalog, index);
  }
  return index.get(id);
}

const itactIndexes = new WeakMap<readonly ItactEintrag[], ReadonlyMap<string, ItactEintrag>>();
/** `ITACT_BY_NR` of the loaded edition, built once per entry list. */
export function reqItactIndex(): ReadonlyMap<string, ItactEintrag> {
  const liste = LP<readonly ItactEintrag[]>('DATA_ITACT', DATA_ITACT);
  let index = itactIndexes.get(liste);
  if (!index) {
    index = itactIndex(liste);
    itactIndexes.set(liste, index);
  }
  return index;
}

// ---- records -------------------------------------------------------------------------------------

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

export function leeresAssessment(): Assessment {
  return { status: 'Offen', kommentar: '', evidenz: '', evAttach: [], evLinks: [] };
}

/** Completes a stored record in place: missing texts and lists get their defaults. */
function vervollstaendigen(rec: Record<string, unknown>): Assessment {
  if (typeof rec['status'] !== 'string') rec['status'] = 'Offen';
  if (typeof rec['kommentar'] !== 'string') rec['kommentar'] = rec['kommentar'] == null ? '' : String(rec['kommentar']);
  if (typeof rec['evidenz'] !== 'string') rec['evidenz'] = rec['evidenz'] == null ? '' : String(rec['evidenz']);
  if (!Array.isArray(rec['evAttach'])) rec['evAttach'] = [];
  if (!Array.isArray(rec['evLinks'])) rec['evLinks'] = [];
  return rec as Assessment;
}

/**
 * The assessment record of a requirement. For an id of the loaded catalogue the record is created
 * (status "Offen", empty texts and lists) when missing and completed when older files lack fields.
 * For any other id a detached default record is returned and nothing is stored.
 */
export function getAssess(id: string, katalog: readonly Anforderung[] = reqKatalog()): Assessment {
  const vorhanden = state.assessments[id];
  if (!reqById(id, katalog)) return isObject(vorhanden) ? vervollstaendigen({ ...vorhanden }) : leeresAssessment();
  if (isObject(vorhanden)) return vervollstaendigen(vorhanden);
  const neu = leeresAssessment();
  state.assessments[id] = neu;
  return neu;
}

/** Current status of a requirement (through `getAssess`). */
export const reqStatus = (id: string): string => getAssess(id).status;

// ---- status --------------------------------------------------------------------------------------

/** "Erfüllt" and "N.A." count as complete everywhere; nothing leaves the denominator. */
export function statusComplete(status: unknown): boolean {
  return status === 'Erfüllt' || status === 'N.A.';
}

/** The next status of the cycle; after "N.A." back to "Offen"; an unknown value counts as "Offen". */
export function cycleStatus(status: unknown): string {
  const i = (STATUS_OPTIONS as readonly unknown[]).indexOf(status);
  return STATUS_OPTIONS[(Math.max(i, 0) + 1) % STATUS_OPTIONS.length] as string;
}

/** Colour of a stored status, or '' for a value outside the six tokens. */
export { statusFarbe } from '../core/status-badge';

export const istStatus = (v: unknown): boolean => (STATUS_OPTIONS as readonly unknown[]).includes(v);
