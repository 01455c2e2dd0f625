// The card elements of the requirement list. A group body first holds one empty stand-in per
// requirement; a card is built when its stand-in comes near the window (or when code needs it,
// such as a jump), and kept while the list is redrawn for a filter, a search or a sort, so those
// redraws only move elements. A status change paints its card in place.
import { html } from '../core/html';
import { setMarkup } from '../core/dom';
import { T } from '../core/texte';
import { state } from '../core/state';
import { reqById, reqKatalog, reqStatus } from './bewertung';
import { ensureCardDetail, reqCardHTML } from './karte';
import type { Anforderung } from './katalog';

const karten = new Map<string, HTMLElement>();
let beobachter: IntersectionObserver | null = null;

/** How far outside the window cards are already built (px above and below). */
const VORLAUF = '1000px 0px';
const PLATZ = 'req-platz';

/** What the details of a card show from outside its own record: document and register folder states. */
const detailSignatur = (): string => JSON.stringify([state.docMeta, state.regMeta]);
let gezeichnetMit = '';

/** Forgets every kept card (a full redraw: undo, a new document, read mode left). */
export function kartenVergessen(): void {
  gezeichnetMit = detailSignatur();
  karten.clear();
  beobachter?.disconnect();
}

/**
 * Before the list is shown again after other views ran: a kept card whose status changed meanwhile
 * is dropped (built anew); when document or register folder states changed, built detail areas are
 * emptied so that they are rebuilt from the current document when their card is next near the window.
 */
export function kartenAuffrischen(): void {
  // The details show the states of documents and register folders; only when those changed are they rebuilt.
  const signatur = detailSignatur();
  const detailsNeu = signatur !== gezeichnetMit;
  gezeichnetMit = signatur;
  for (const [id, card] of karten) {
    const sel = card.querySelector<HTMLSelectElement>('.req-status-sel');
    if (!sel || sel.value !== reqStatus(id)) {
      karten.delete(id);
      beobachter?.unobserve(card);
      continue;
    }
    const detail = card.querySelector<HTMLElement>(':scope > .req-detail');
    if (detailsNeu && detail && !detail.hasAttribute('data-pending')) {
      detail.hidden = true;
      detail.setAttribute('data-pending', '');
      setMarkup(detail, html``);
      const btn = card.querySelector<HTMLElement>('.req-detail-btn');
      btn?.setAttribute('aria-expanded', 'false');
      if (btn) btn.textContent = T('req.detail.show', 'Details anzeigen');
    }
  }
}

/** Builds the cards of these requirements that are not kept yet, in one go, with their details. */
function bauen(list: readonly Anforderung[]): void {
  const fehlend = list.filter((r) => !karten.has(r.id));
  if (!fehlend.length) return;
  const katalog = reqKatalog();
  const box = document.createElement('div');
  setMarkup(box, html`${fehlend.map((r) => reqCardHTML(r, katalog))}`);
  for (const el of Array.from(box.children) as HTMLElement[]) {
    const id = el.dataset['req'];
    if (id !== undefined) karten.set(id, el);
  }
}

function platzhalter(id: string): HTMLElement {
  const el = document.createElement('article');
  el.className = 'req-card ' + PLATZ;
  el.dataset['req'] = id;
  return el;
}

/** Replaces stand-ins by their cards (built now when needed). */
function ersetzen(plaetze: readonly HTMLElement[]): void {
  const reqs: Anforderung[] = [];
  for (const p of plaetze) {
    const r = reqById(p.dataset['req'] ?? '');
    if (r) reqs.push(r);
  }
  bauen(reqs);
  for (const p of plaetze) {
    beobachter?.unobserve(p);
    const card = karten.get(p.dataset['req'] ?? '');
    if (!card || !p.isConnected) continue;
    p.replaceWith(card);
    ensureCardDetail(card);
  }
}

function beobachten(el: HTMLElement): void {
  if (!beobachter) {
    const b = new IntersectionObserver(
      (entries) => {
        const nah = entries.filter((e) => e.isIntersecting).map((e) => e.target as HTMLElement);
        const plaetze = nah.filter((el) => el.classList.contains(PLATZ));
        if (plaetze.length) ersetzen(plaetze);
        for (const el of nah) {
          if (el.classList.contains(PLATZ)) continue;
          b.unobserve(el);
          ensureCardDetail(el);
        }
      },
      { rootMargin: VORLAUF },
    );
    beobachter = b;
  }
  beobachter.observe(el);
}

/**
 * The elements of a group body in order: kept cards as they are, a stand-in for every other one.
 * Without an observer (tests) every card is built at once.
 */
export function kartenFuer(items: readonly Anforderung[]): HTMLElement[] {
  const ohneBeobachter = typeof IntersectionObserver === 'undefined';
  if (ohneBeobachter) bauen(items);
  const out: HTMLElement[] = [];
  for (const r of items) {
    const card = karten.get(r.id);
    if (card) {
      if (ohneBeobachter) ensureCardDetail(card);
      else if (card.querySelector(':scope > .req-detail[data-pending]')) beobachten(card);
      out.push(card);
      continue;
    }
    const p = platzhalter(r.id);
    beobachten(p);
    out.push(p);
  }
  return out;
}

/** Builds the card of a requirement (and its neighbours) now when the list holds only its stand-in. */
export function karteHerstellen(id: string, nachbarn = 0): HTMLElement | null {
  const list = document.getElementById('reqList');
  if (!list) return null;
  const alle = Array.from(list.querySelectorAll<HTMLElement>('.req-card[data-req]'));
  const i = alle.findIndex((el) => el.dataset['req'] === id);
  if (i < 0) return null;
  const bereich = alle.slice(Math.max(0, i - nachbarn), i + nachbarn + 1).filter((el) => el.classList.contains(PLATZ));
  if (bereich.length) ersetzen(bereich);
  const card = karten.get(id) ?? null;
  if (card) ensureCardDetail(card);
  return card?.isConnected ? card : null;
}
