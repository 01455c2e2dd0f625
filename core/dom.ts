// The only place that writes markup into the page.
import type { Markup } from './html';

export function setMarkup(el: Element | null | undefined, m: Markup): void {
  if (el) el.innerHTML = m.text;
}

export function byId<T extends HTMLElement = HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

export function setText(el: Element | null | undefined, text: string): void {
  if (el && el.textContent !== text) el.textContent = text;
}
