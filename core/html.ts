// Markup safety: every value interpolated into `html` is escaped unless it is
// already finished Markup. `Markup.fromTrusted` is the one escape hatch; it is
// used by `html` itself, the HTML sanitiser and the language pack's markup texts.

export class Markup {
  private constructor(readonly text: string) {}
  static fromTrusted(text: string): Markup {
    return new Markup(text);
  }
  toString(): string {
    return this.text;
  }
}

export const EMPTY_MARKUP = Markup.fromTrusted('');

type Maybe = string | number | null | undefined;
const str = (s: Maybe): string => (s === null || s === undefined ? '' : String(s));

/** A well-formed character reference: named (2–32 chars), decimal (≤ 7 digits) or hex (≤ 6 digits). */
const ENTITY_SRC = '&(?:[A-Za-z][A-Za-z0-9]{1,31}|#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6});';
const BARE_AMP = new RegExp(`&(?!(?:[A-Za-z][A-Za-z0-9]{1,31}|#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6});)`, 'g');
const ESCAPED_ENTITY = new RegExp(`&amp;(${ENTITY_SRC.slice(1)})`, 'g');

/** User data and catalogue values in text flow. */
export function esc(s: Maybe): string {
  return str(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}
/** User data and catalogue values inside an attribute. */
export function escAttr(s: Maybe): string {
  return esc(s).replace(/'/g, '&#39;');
}
/** Language-pack texts in text flow: existing entities survive, the double quote stays. */
export function escT(s: Maybe): string {
  return str(s).replace(BARE_AMP, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}
/** Language-pack texts inside an attribute. */
export function escAttrT(s: Maybe): string {
  return escT(s).replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}
/** Language-pack texts that carry entities: the ampersand is left alone. */
export function escEnt(s: Maybe): string {
  return str(s).replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}
export function escEntAttr(s: Maybe): string {
  return escEnt(s).replace(/'/g, '&#39;');
}
/** Values that carry entities: full escaping, then well-formed entities restored. */
export function escE(s: Maybe): string {
  return esc(s).replace(ESCAPED_ENTITY, '&$1');
}
export function escAttrE(s: Maybe): string {
  return escAttr(s).replace(ESCAPED_ENTITY, '&$1');
}

/** Fills {name} placeholders; a placeholder without a value stays visible. */
export function fillPlaceholders(text: string, values: Readonly<Record<string, unknown>> | undefined): string {
  if (!values) return text;
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name: string) =>
    Object.prototype.hasOwnProperty.call(values, name) && values[name] !== undefined && values[name] !== null
      ? String(values[name])
      : whole,
  );
}

/** A translated sentence with markup building blocks: the sentence is escaped first, the parts arrive finished. */
export function TX(sentence: string, parts: Readonly<Record<string, Markup | string>>): Markup {
  const filled: Record<string, string> = {};
  for (const [k, v] of Object.entries(parts)) filled[k] = v instanceof Markup ? v.text : esc(v);
  return Markup.fromTrusted(fillPlaceholders(escEnt(sentence), filled));
}
export function TXAttr(sentence: string, parts: Readonly<Record<string, string>>): string {
  const filled: Record<string, string> = {};
  for (const [k, v] of Object.entries(parts)) filled[k] = escAttr(v);
  return fillPlaceholders(escEntAttr(sentence), filled);
}

function fragment(v: unknown): string {
  if (v === null || v === undefined || v === false) return '';
  if (Array.isArray(v)) return v.map(fragment).join('');
  return v instanceof Markup ? v.text : escAttr(String(v));
}

/** Tagged template: `html\`<td>${value}</td>\`` escapes every value that is not Markup. */
export function html(parts: TemplateStringsArray, ...values: unknown[]): Markup {
  let out = parts[0] ?? '';
  values.forEach((v, i) => {
    out += fragment(v) + (parts[i + 1] ?? '');
  });
  return Markup.fromTrusted(out);
}

/** Joins markup fragments. */
export function joinMarkup(items: readonly Markup[], sep: Markup = EMPTY_MARKUP): Markup {
  return Markup.fromTrusted(items.map((m) => m.text).join(sep.text));
}

/** Text with line breaks as markup: escaped, each newline becomes <br>. */
export function textWithBreaks(s: Maybe): Markup {
  return Markup.fromTrusted(esc(s).replace(/\r?\n/g, '<br>'));
}

const SAFE_SCHEMES = /^(https?:|mailto:|tel:)/i;
/** URLs for href/src: only http, https, mailto and tel pass; anything else gives ''. */
export function safeUrl(url: Maybe): string {
  const u = str(url).trim();
  // Browsers ignore control characters and white space inside the scheme; so must the check.
  const probe = u.replace(/[\u0000-\u0020]/g, '');
  return SAFE_SCHEMES.test(probe) ? u : '';
}
