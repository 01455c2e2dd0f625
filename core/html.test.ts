import { describe, expect, it } from 'vitest';
import {
  esc,
  escAttr,
  escAttrE,
  escAttrT,
  escE,
  escEnt,
  escEntAttr,
  escT,
  html,
  Markup,
  safeUrl,
  TX,
  fillPlaceholders,
} from './html';
import { etikett, pct, _tSub, T } from './texte';

describe('escaping family', () => {
  const cases: [string, (s: string) => string, string, string][] = [
    ['esc', esc, `<a href="x">Tom & 'Jerry'</a>`, `&lt;a href=&quot;x&quot;&gt;Tom &amp; 'Jerry'&lt;/a&gt;`],
    ['escAttr', escAttr, `"it's" <b>`, `&quot;it&#39;s&quot; &lt;b&gt;`],
    [
      'escT keeps entities and quotes',
      escT,
      `A &amp; B &nbsp; "q" & C &#169; &#x1F600; <i>`,
      `A &amp; B &nbsp; "q" &amp; C &#169; &#x1F600; &lt;i&gt;`,
    ],
    ['escT escapes malformed entities', escT, `&a; &#12345678; &#xZZ; &x1;`, `&amp;a; &amp;#12345678; &amp;#xZZ; &x1;`],
    ['escAttrT', escAttrT, `"A" &amp; 'B' & C`, `&quot;A&quot; &amp; &#39;B&#39; &amp; C`],
    ['escEnt leaves the ampersand', escEnt, `A & B <b>"x"</b>`, `A & B &lt;b&gt;&quot;x&quot;&lt;/b&gt;`],
    ['escEntAttr', escEntAttr, `it's & <x>`, `it&#39;s & &lt;x&gt;`],
    ['escE restores entities', escE, `&copy; 2026 & <b>&#8211;</b>`, `&copy; 2026 &amp; &lt;b&gt;&#8211;&lt;/b&gt;`],
    ['escAttrE', escAttrE, `'&hellip;' & "x"`, `&#39;&hellip;&#39; &amp; &quot;x&quot;`],
  ];
  it.each(cases)('%s', (_name, fn, input, expected) => {
    expect(fn(input)).toBe(expected);
  });

  it('treats missing values as empty text', () => {
    expect(esc(undefined)).toBe('');
    expect(escAttr(null)).toBe('');
    expect(escT(undefined)).toBe('');
  });
});

describe('html tagged template', () => {
  const hostile = [
    `<img src=x onerror="alert(1)">`,
    `<script>alert(1)</script>`,
    `" onmouseover="alert(1)`,
    `' onfocus='alert(1)`,
  ];
  it.each(hostile)('escapes the interpolated value %s', (payload) => {
    const out = html`<td data-x="${payload}">${payload}</td>`.text;
    expect(out).not.toMatch(/<img|<script|" on|' on/);
    const doc = new DOMParser().parseFromString(`<table><tr>${out}</tr></table>`, 'text/html');
    const td = doc.querySelector('td');
    expect(td?.textContent).toBe(payload);
    expect(td?.getAttribute('data-x')).toBe(payload);
    expect(td?.attributes.length).toBe(1);
  });

  it('keeps finished markup and flattens arrays, dropping null and false', () => {
    const inner = html`<b>${'x&y'}</b>`;
    expect(html`<p>${inner}${[html`<i>1</i>`, '<2>']}${null}${false}${undefined}${0}</p>`.text).toBe(
      '<p><b>x&amp;y</b><i>1</i>&lt;2&gt;0</p>',
    );
  });

  it('TX escapes the sentence and inserts finished parts', () => {
    const m = TX('A <b> {who} & {x}', { who: Markup.fromTrusted('<strong>Ann</strong>'), x: '<y>' });
    expect(m.text).toBe('A &lt;b&gt; <strong>Ann</strong> & &lt;y&gt;');
  });
});

describe('safeUrl', () => {
  const cases: [string, string][] = [
    ['https://example.org/a?b=1', 'https://example.org/a?b=1'],
    ['HTTP://x', 'HTTP://x'],
    ['mailto:a@b.c', 'mailto:a@b.c'],
    ['tel:+49 511', 'tel:+49 511'],
    ['javascript:alert(1)', ''],
    [' java\tscript:alert(1)', ''],
    ['JaVaScRiPt:alert(1)', ''],
    ['data:text/html,<script>alert(1)</script>', ''],
    ['vbscript:x', ''],
    ['file:///etc/passwd', ''],
    ['', ''],
  ];
  it.each(cases)('%s → %s', (input, out) => expect(safeUrl(input)).toBe(out));
});

describe('text lookup and labels', () => {
  it('fills placeholders and keeps unknown ones visible', () => {
    expect(_tSub('Hello {name}, {missing} {a_1}', { name: 'Ann', a_1: 2 })).toBe('Hello Ann, {missing} 2');
    expect(fillPlaceholders('{x}', { x: null })).toBe('{x}');
  });
  it('falls back to the German default for a missing key', () => {
    expect(T('no.such.key', 'Standard {n}', { n: 3 })).toBe('Standard 3');
    expect(T('save.ind.saved', 'x', { zeit: '12:00:00' })).toBe('Saved ✓ 12:00:00');
  });
  const labels: [string, unknown, string][] = [
    ['status', 'Erfüllt', 'Fulfilled'],
    ['status', 'Nicht erfüllt', 'Not fulfilled'],
    ['status', 'Unbekannt', 'Unbekannt'],
    ['keinegruppe', 'Offen', 'Offen'],
    ['verbindlichkeit', 'Optional', 'Optional'],
    ['stufe', 'hoch', 'high'],
    ['janein', undefined, ''],
    ['status', 'constructor', 'constructor'],
  ];
  it.each(labels)('etikett(%s, %s) = %s', (group, token, label) => expect(etikett(group, token)).toBe(label));

  const pcts: [number, number, number][] = [
    [0, 0, 0],
    [1, 3, 33],
    [1, 2, 50],
    [161, 161, 100],
    [1, 200, 1],
    [1, 400, 0],
    [29, 200, 15],
    [1, 8, 13],
  ];
  it.each(pcts)('pct(%i, %i) = %i', (a, b, r) => expect(pct(a, b)).toBe(r));
});
