import { offensichtlichSauber, sanitizeDocHtml } from './sanitize';

describe('sanitizeDocHtml', () => {
  it.each([
    ['script element', '<p>a</p><script>window.__x = 1</script><p>b</p>', '<p>a</p><p>b</p>'],
    ['event handler', '<p onclick="alert(1)">a</p>', '<p>a</p>'],
    ['image with onerror', '<p>x<img src="x" onerror="alert(1)"></p>', '<p>x</p>'],
    ['svg onload without white space', '<svg/onload=alert(1)><p>t</p>', '<p>t</p>'],
    ['iframe and object', '<iframe src="https://e.x"></iframe><object data="x"></object><p>k</p>', '<p>k</p>'],
    ['style element and attribute', '<style>p{}</style><p style="color:red">s</p>', '<p>s</p>'],
    ['javascript link keeps its text', '<p><a href="javascript:alert(1)">klick</a></p>', '<p><a>klick</a></p>'],
    ['link with spaced scheme', '<a href=" jav&#x09;ascript:alert(1)">x</a>', '<a>x</a>'],
    ['data link', '<a href="data:text/html,<script>1</script>">d</a>', '<a>d</a>'],
    ['web link survives', '<a href="https://example.org/a?b=1">w</a>', '<a href="https://example.org/a?b=1">w</a>'],
    ['mail link survives', '<a href="mailto:isb@example.org">m</a>', '<a href="mailto:isb@example.org">m</a>'],
    [
      'foreign class dropped, doctbl kept',
      '<table class="doctbl x"><tbody><tr><td class="evil">1</td></tr></tbody></table>',
      '<table class="doctbl"><tbody><tr><td>1</td></tr></tbody></table>',
    ],
    [
      'numeric spans kept, others dropped',
      '<table class="doctbl"><tbody><tr><td colspan="2" rowspan="x">1</td></tr></tbody></table>',
      '<table class="doctbl"><tbody><tr><td colspan="2">1</td></tr></tbody></table>',
    ],
    ['editor formats renamed', '<div><b>f</b> <i>k</i></div>', '<p><strong>f</strong> <em>k</em></p>'],
    ['a div around blocks is unwrapped', '<div><h2>T</h2><p>x</p></div>', '<h2>T</h2><p>x</p>'],
    ['unknown wrappers keep their text', '<p><span style="x"><font color="red">rot</font></span></p>', '<p>rot</p>'],
    ['comments removed', '<p>a<!-- <script>x</script> --></p>', '<p>a</p>'],
    ['non-text input', 42, ''],
    [
      'words after a space or quote keep every character',
      '<p title="x">based on "one" \'only\'\n  on/off <a href="https://e.x/onboarding?on=1">On</a></p>',
      '<p>based on "one" \'only\'\n  on/off <a href="https://e.x/onboarding?on=1">On</a></p>',
    ],
    ['handler after a quoted value', '<p><img src="x"onerror=alert(1)>k</p>', '<p>k</p>'],
    ['link to a scheme that starts with on', '<a href=" onx:alert(1)">o</a>', '<a>o</a>'],
  ])('%s', (_what, input, out) => {
    expect(sanitizeDocHtml(input)).toBe(out);
  });

  it('leaves a clean template byte for byte', () => {
    const t =
      '<h1>T</h1>\n<table class="doctbl">\n<thead><tr><th>A</th></tr></thead>\n<tbody><tr><td colspan="2">x &amp; y</td></tr></tbody>\n</table>\n<p><strong>[Company]</strong> · <em>e</em><br></p>\n<hr>';
    expect(offensichtlichSauber(t)).toBe(true);
    expect(sanitizeDocHtml(t)).toBe(t);
  });

  it.each([
    '<svg/onload=alert(1)>',
    '<p onclick=x>',
    '<img src=x>',
    '<!-- c -->',
    '<a href="https://x">x</a>',
    '<scr<script>ipt>',
    '<p title="x">',
  ])('%s takes the full sanitiser', (t) => {
    expect(offensichtlichSauber(t)).toBe(false);
  });
});
