// Short texts of the SoA and evidence reports, and the evidence cell both print.
import { html, type Markup } from '../core/html';
import { T } from '../core/texte';
import { dokAnzeigeName, type Anforderung } from '../requirements';

const collapse = (s: unknown): string =>
  String(s ?? '')
    .replace(/\s+/g, ' ')
    .trim();

/** White space collapsed; longer than `max`: cut to `keep`, the partial last word removed, "…". */
export function kuerzeAnWortgrenze(s: unknown, max: number, keep: number): string {
  const t = collapse(s);
  if (t.length <= max) return t;
  let cut = t.slice(0, keep);
  const space = cut.lastIndexOf(' ');
  if (space > 0) cut = cut.slice(0, space);
  return cut + '…';
}

export const soaShortText = (r: Pick<Anforderung, 'control'>): string => kuerzeAnWortgrenze(r.control, 180, 177);
export const nwShortText = (r: Pick<Anforderung, 'control'>): string => kuerzeAnWortgrenze(r.control, 150, 147);

export interface NachweisDaten {
  evidenz?: unknown;
  evAttach?: unknown;
  evLinks?: unknown;
}

const anzahl = (v: unknown): number => (Array.isArray(v) ? v.length : 0);

/** Evidence text, an attached image or an evidence link. */
export function nwHasNachweis(a: NachweisDaten): boolean {
  return collapse(a.evidenz) !== '' || anzahl(a.evAttach) > 0 || anzahl(a.evLinks) > 0;
}

/** "Doc.: …, Evidence: …, n image(s), n link(s)", each part when present; a grey dash otherwise. */
export function nachweisZelle(req: Pick<Anforderung, 'dokumente'>, a: NachweisDaten): Markup {
  const teile: string[] = [];
  const doks = Array.isArray(req.dokumente) ? req.dokumente.map((d) => dokAnzeigeName(String(d))).filter(Boolean) : [];
  if (doks.length) teile.push(T('rep.cell.doc', 'Dok.: ') + doks.join('; '));
  const ev = collapse(a.evidenz);
  if (ev) teile.push(T('rep.cell.evidence', 'Nachweis: ') + (ev.length > 120 ? ev.slice(0, 117) + '…' : ev));
  if (anzahl(a.evAttach)) teile.push(T('ui.rep.bildAnzahl', '{n} Bild(er)', { n: anzahl(a.evAttach) }));
  if (anzahl(a.evLinks)) teile.push(T('ui.rep.linkAnzahl', '{n} Link(s)', { n: anzahl(a.evLinks) }));
  return teile.length ? html`${teile.join(', ')}` : html`<span class="rep-grey">—</span>`;
}
