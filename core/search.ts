// Global search in the header: groups registered by features, searched in a fixed
// order; each collects at most GS_MAX_PER_GROUP + 1 hits and shows eight.
import { T } from './texte';
import { byId, setMarkup } from './dom';
import { html, Markup, esc } from './html';
import { action } from './dispatch';

export const GS_MAX_PER_GROUP = 8;

export interface SearchHit {
  label: string;
  sub: string;
  /** Opaque data handed back to the group's jump. */
  ref: string;
}
export interface SearchGroup {
  id: string;
  order: number;
  /** The German heading of the group; the list shows its label `gs.group.<id>` from the language pack. */
  heading: string;
  /** Returns hits for a lower-cased query; may stop after `limit`. */
  search(q: string, limit: number): SearchHit[];
  jump(ref: string): void;
}

const groups: SearchGroup[] = [];

export function registerSearchGroup(g: SearchGroup): void {
  groups.push(g);
  groups.sort((a, b) => a.order - b.order);
}

/** Case-insensitive substring test used by every group. */
export const gsMatch = (text: unknown, q: string): boolean =>
  String(text ?? '')
    .toLowerCase()
    .includes(q);

/**
 * Texts derived for searching (lower-cased, markup removed …), built when first searched and kept
 * until their source text changes: a later query costs a substring test, not the derivation.
 */
export interface GsIndex<K, V> {
  get(key: K, source: string): V;
  /** Drops entries whose key is not in `keep` (sources that no longer exist). */
  prune(keep: ReadonlySet<K>): void;
}

export function gsIndex<K, V>(derive: (source: string) => V): GsIndex<K, V> {
  const entries = new Map<K, { source: string; value: V }>();
  return {
    get(key, source) {
      const e = entries.get(key);
      if (e && e.source === source) return e.value;
      const value = derive(source);
      entries.set(key, { source, value });
      return value;
    },
    prune(keep) {
      for (const k of entries.keys()) if (!keep.has(k)) entries.delete(k);
    },
  };
}

/**
 * The part of `text` around the first occurrence of `q` (lower-cased) found at `at` in its
 * lower-cased form, with ellipses where it was cut; white space runs become one blank.
 */
export function gsSnippet(text: string, at: number, qLength: number, radius = 40): string {
  if (at < 0) return '';
  const von = Math.max(0, at - radius);
  const bis = Math.min(text.length, at + qLength + radius);
  const teil = text.slice(von, bis).replace(/\s+/g, ' ').trim();
  return (von > 0 ? '…' : '') + teil + (bis < text.length ? '…' : '');
}

/** Marks the first occurrence of `q` (case-insensitive). */
export function gsHighlight(text: string, q: string): Markup {
  const i = text.toLowerCase().indexOf(q);
  if (i < 0 || !q) return Markup.fromTrusted(esc(text));
  return html`${text.slice(0, i)}<mark>${text.slice(i, i + q.length)}</mark>${text.slice(i + q.length)}`;
}

export interface GroupResult {
  group: SearchGroup;
  hits: SearchHit[];
}

export function gsRun(query: string): GroupResult[] {
  const q = query.trim().toLowerCase();
  if (q.length < 2) return [];
  const out: GroupResult[] = [];
  for (const g of groups) {
    let hits: SearchHit[] = [];
    try {
      hits = g.search(q, GS_MAX_PER_GROUP + 1).slice(0, GS_MAX_PER_GROUP + 1);
    } catch (err) {
      console.error('search group failed', g.id, err);
    }
    if (hits.length) out.push({ group: g, hits });
  }
  return out;
}

/** A query no text contains: searching it once builds every group's kept search texts. */
export const GS_WARMUP_QUERY = '\u0000\u0000';

let timer: ReturnType<typeof setTimeout> | null = null;
let lastResults: GroupResult[] = [];

function closeList(): void {
  const list = byId('gsResults');
  if (list) list.hidden = true;
}

function showResults(query: string): void {
  const list = byId('gsResults');
  if (!list) return;
  const q = query.trim().toLowerCase();
  if (q.length < 2) {
    lastResults = [];
    closeList();
    return;
  }
  lastResults = gsRun(q);
  if (!lastResults.length) {
    setMarkup(list, html`<div class="gs-empty">${T('gs.none', 'Keine Treffer für „{q}“.', { q: query.trim() })}</div>`);
  } else {
    setMarkup(
      list,
      html`${lastResults.map(
        (r) =>
          html`<div class="gs-group">
            <div class="gs-head">${T('gs.group.' + r.group.id, r.group.heading)}</div>
            ${r.hits.slice(0, GS_MAX_PER_GROUP).map(
              (h) =>
                html`<button
                  type="button"
                  class="gs-hit"
                  data-action="gs-jump"
                  data-group="${r.group.id}"
                  data-ref="${h.ref}"
                >
                  <span class="gs-label">${gsHighlight(h.label, q)}</span>
                  ${h.sub ? html`<span class="gs-sub">${gsHighlight(h.sub, q)}</span>` : ''}
                </button>`,
            )}
            ${r.hits.length > GS_MAX_PER_GROUP ? html`<div class="gs-more">${T('gs.more', '+{n} weitere…', { n: 1 })}</div>` : ''}
          </div>`,
      )}`,
    );
  }
  list.hidden = false;
}

function clearSearch(keepFocus: boolean): void {
  const input = byId<HTMLInputElement>('gsInput');
  if (input) {
    input.value = '';
    if (keepFocus) input.focus();
  }
  lastResults = [];
  closeList();
}

function jump(groupId: string, ref: string): void {
  const g = groups.find((x) => x.id === groupId);
  clearSearch(false);
  g?.jump(ref);
}

export function installGlobalSearch(): void {
  const input = byId<HTMLInputElement>('gsInput');
  if (!input) return;
  // Entering the field prepares the search texts after this frame, so the first query finds them ready.
  input.addEventListener('focus', () => setTimeout(() => gsRun(GS_WARMUP_QUERY), 0));
  input.addEventListener('input', () => {
    if (timer) clearTimeout(timer);
    timer = setTimeout(() => showResults(input.value), 200);
  });
  input.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') {
      ev.preventDefault();
      const list = byId('gsResults');
      if (list && !list.hidden) closeList();
      else clearSearch(true);
    } else if (ev.key === 'Enter') {
      ev.preventDefault();
      if (timer) {
        clearTimeout(timer);
        timer = null;
        showResults(input.value);
      }
      const first = lastResults[0];
      const hit = first?.hits[0];
      if (first && hit) jump(first.group.id, hit.ref);
    }
  });
  action('gs-jump', (el) => jump(el.dataset['group'] ?? '', el.dataset['ref'] ?? ''));
  action('gs-clear', () => clearSearch(true));
  document.addEventListener('click', (ev) => {
    const t = ev.target as Element | null;
    if (t && !t.closest('#gsWrap')) closeList();
  });
}
