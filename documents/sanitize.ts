// The HTML sanitiser of the documents feature. Every document fragment that is stored or shown
// passes here: typed or pasted editor content, imported working copies, the templates themselves.
// Only the template subset survives; scripts, event handlers, styles and unsafe links never do.
import DOMPurify from 'dompurify';
import { Markup, safeUrl } from '../core/html';

/** Elements of the template subset. */
const ERLAUBT = [
  'h1',
  'h2',
  'h3',
  'p',
  'strong',
  'em',
  'u',
  'ul',
  'ol',
  'li',
  'blockquote',
  'hr',
  'br',
  'code',
  'a',
  'table',
  'thead',
  'tbody',
  'tr',
  'th',
  'td',
] as const;
/** What the editing surface produces for the same formats; renamed after sanitising. */
const UMBENANNT: Readonly<Record<string, string>> = { B: 'strong', I: 'em', DIV: 'p' };

const KLASSEN_TABELLE = new Set(['doctbl']);
const KLASSEN_ZELLE = new Set(['lvl-hoch', 'lvl-mittel', 'lvl-niedrig']);

/**
 * Splits every "on" that could begin an attribute name, before any parser sees the text. Chromium
 * checks the page's script policy already while it parses an event-handler attribute, even in an
 * inert document, so a pasted `<img onerror>` would otherwise meet the policy although the sanitiser
 * removes it right after. The split name is no handler and is dropped; in kept text and attribute
 * values the mark is taken out again, so no character of the document changes.
 */
const MARKE = '\uE000';
const VOR_HANDLER = /([\t\n\f\r /"'])(o)(n)/gi;
const GEBROCHEN = /(o)\uE000(n)/gi;
export const handlerNamenBrechen = (text: string): string => text.replace(VOR_HANDLER, `$1$2${MARKE}$3`);
const markeRaus = (text: string): string => (text.includes(MARKE) ? text.replace(GEBROCHEN, '$1$2') : text);

/** Takes the marks out of the text nodes below `root`. */
function textMarkenRaus(root: Node): void {
  const doc = root.ownerDocument ?? document;
  const walker = doc.createTreeWalker(root, 4 /* NodeFilter.SHOW_TEXT */);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const t = n.nodeValue ?? '';
    if (t.includes(MARKE)) n.nodeValue = markeRaus(t);
  }
}

type Purifier = ReturnType<typeof DOMPurify>;
let purifier: Purifier | null = null;

/** An own instance, so hooks of other features never meet ours. */
function getPurifier(): Purifier {
  if (purifier) return purifier;
  const p = DOMPurify(window);
  // Values first get their marks back, so every address check below sees the real value.
  p.addHook('beforeSanitizeAttributes', (node) => {
    const el = node as Element;
    if (!el.attributes) return;
    for (const a of Array.from(el.attributes)) if (a.value.includes(MARKE)) a.value = markeRaus(a.value);
  });
  p.addHook('afterSanitizeAttributes', (node) => {
    const el = node as Element;
    if (!el.tagName) return;
    const tag = el.tagName.toLowerCase();
    const cls = el.getAttribute('class');
    if (cls !== null) {
      const allowed = tag === 'table' ? KLASSEN_TABELLE : ['tr', 'td', 'th'].includes(tag) ? KLASSEN_ZELLE : null;
      const keep = allowed ? cls.split(/\s+/).filter((c) => allowed.has(c)) : [];
      if (keep.length) el.setAttribute('class', keep.join(' '));
      else el.removeAttribute('class');
    }
    for (const span of ['colspan', 'rowspan']) {
      const v = el.getAttribute(span);
      if (v !== null && !((tag === 'td' || tag === 'th') && /^[1-9]\d?$/.test(v.trim()))) el.removeAttribute(span);
    }
    if (el.hasAttribute('href')) {
      const url = tag === 'a' ? safeUrl(el.getAttribute('href')) : '';
      if (url) el.setAttribute('href', url);
      else el.removeAttribute('href');
    }
  });
  purifier = p;
  return p;
}

const BLOCK = new Set(['P', 'H1', 'H2', 'H3', 'UL', 'OL', 'TABLE', 'BLOCKQUOTE', 'HR', 'DIV']);

/** b → strong, i → em, div → p (a div holding blocks is unwrapped instead). */
function umbenennen(root: ParentNode): void {
  const doc = (root as Node).ownerDocument ?? document;
  for (const el of Array.from(root.querySelectorAll('b, i, div')).reverse()) {
    const parent = el.parentNode;
    if (!parent) continue;
    const hatBlock = el.tagName === 'DIV' && Array.from(el.children).some((c) => BLOCK.has(c.tagName));
    if (hatBlock) {
      while (el.firstChild) parent.insertBefore(el.firstChild, el);
      el.remove();
      continue;
    }
    const neu = doc.createElement(UMBENANNT[el.tagName] ?? 'p');
    while (el.firstChild) neu.appendChild(el.firstChild);
    parent.replaceChild(neu, el);
  }
}

const SAUBER_TAG = new RegExp(
  `<\\/?(?:${ERLAUBT.filter((t) => t !== 'a').join('|')})` +
    `(?:\\s+class="(?:doctbl|lvl-hoch|lvl-mittel|lvl-niedrig)"|\\s+(?:colspan|rowspan)="[1-9]\\d?")*\\s*\\/?>`,
  'gi',
);

/**
 * True when every "<" of the text opens a plain tag of the subset (no attributes except the table
 * and level classes and numeric cell spans). Such text needs no parsing; anything else goes through the full sanitiser.
 */
export function offensichtlichSauber(text: string): boolean {
  const lt = text.split('<').length - 1;
  if (lt === 0) return true;
  const tags = text.match(SAUBER_TAG)?.length ?? 0;
  return tags === lt;
}

/** The sanitised fragment as text. */
export function sanitizeDocHtml(input: unknown): string {
  const text = typeof input === 'string' ? input : '';
  if (offensichtlichSauber(text)) return text;
  const frag = getPurifier().sanitize(handlerNamenBrechen(text), {
    ALLOWED_TAGS: [...ERLAUBT, 'b', 'i', 'div'],
    ALLOWED_ATTR: ['href', 'class', 'colspan', 'rowspan'],
    ALLOWED_URI_REGEXP: /^(?:https?:|mailto:|tel:)/i,
    // Spans are numbers, not addresses: the address rule must not judge them.
    ADD_URI_SAFE_ATTR: ['colspan', 'rowspan'],
    RETURN_DOM_FRAGMENT: true,
  });
  if (!frag) return '';
  textMarkenRaus(frag);
  umbenennen(frag);
  const box = document.createElement('div');
  box.appendChild(frag);
  return box.innerHTML;
}

/** The sanitised fragment as markup for the page. */
export function docHtmlMarkup(input: unknown): Markup {
  return Markup.fromTrusted(sanitizeDocHtml(input));
}
