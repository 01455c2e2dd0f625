// Long lists of the risk view (cockpit cards, implementation rows) grow block by block: the element
// that brings the next block is watched and, once it comes into view or its button is pressed,
// replaced by the next block. The number shown is kept, so a redraw shows as many again.
import type { Markup } from '../core/html';
import { setMarkup } from '../core/dom';

export interface Blockliste {
  /** Selector of the element that brings the next block; it carries the first index to come in data-bis. */
  readonly mehr: string;
  /** Element in which a block is parsed: table rows need a row group. */
  readonly huelle: 'tbody' | 'div';
  readonly block: number;
  /** Markup of the entries von … bis − 1 and, when entries remain, of the next "more" element. */
  readonly html: (von: number, bis: number) => Markup;
  /** Entries shown so far. */
  gezeigt: number;
}

const beobachter = new Map<Blockliste, IntersectionObserver>();

/** Watches the list's "more" element (after every drawing of the list). */
export function blockBeobachten(liste: Blockliste): void {
  beobachter.get(liste)?.disconnect();
  beobachter.delete(liste);
  const mehr = document.querySelector(liste.mehr);
  if (!mehr || typeof IntersectionObserver === 'undefined') return;
  const b = new IntersectionObserver((eintraege) => {
    if (eintraege.some((e) => e.isIntersecting)) blockAnhaengen(liste);
  });
  b.observe(mehr);
  beobachter.set(liste, b);
}

/** Replaces the "more" element by the next block. */
export function blockAnhaengen(liste: Blockliste): void {
  const mehr = document.querySelector<HTMLElement>(liste.mehr);
  if (!mehr) return;
  const von = Number(mehr.dataset['bis']);
  const bis = von + liste.block;
  liste.gezeigt = Math.max(liste.gezeigt, bis);
  const tmp = document.createElement(liste.huelle);
  setMarkup(tmp, liste.html(von, bis));
  mehr.replaceWith(...tmp.children);
  blockBeobachten(liste);
}
