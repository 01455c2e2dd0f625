// The colours of the six assessment status tokens and the small status badge that documents and
// registers show wherever they are listed (requirement cards, risk implementation chips).
import { html, type Markup } from './html';
import { etikett } from './texte';

export const STATUS_COLORS = Object.freeze({
  Offen: '#94a3b8',
  'In Arbeit': '#2b6cb0',
  Erfüllt: '#158463',
  Teilweise: '#b7791f',
  'Nicht erfüllt': '#c53030',
  'N.A.': '#6b7280',
} as const);

/** Colour of a status token; empty for an unknown token (own-property lookup only). */
export function statusFarbe(status: unknown): string {
  return typeof status === 'string' && Object.prototype.hasOwnProperty.call(STATUS_COLORS, status)
    ? ((STATUS_COLORS as Record<string, string>)[status] ?? '')
    : '';
}

/** Badge of a document or register status ("Entwurf" in the colour of an open requirement). */
export function dokStatusBadge(status: string): Markup {
  const farbe = status === 'Entwurf' ? STATUS_COLORS.Offen : statusFarbe(status);
  return html`<span class="req-docstatus"
    ><span class="req-dot" style="${farbe ? 'background:' + farbe : false}"></span>${etikett('dokstatus', status)}</span
  >`;
}
