import { docWordDateiname, docWordHtml } from './export';

// The generated template module imports the template files as text, which only the page build can load.
vi.mock('./katalog.gen', () => ({ DATA_DOCS_BASIS: [], DATA_DOCS_EXTRA: [], VORLAGEN_UNVOLLSTAENDIG: [] }));

describe('docWordDateiname', () => {
  it.each([
    ['Ä/B Test', 'NIS2_ae_b_test.doc'],
    ['  ', 'NIS2_dokument.doc'],
    ['Richtlinie: Größe & Maß', 'NIS2_richtlinie_groesse_mass.doc'],
    ['x'.repeat(80), 'NIS2_' + 'x'.repeat(60) + '.doc'],
  ])('%s → %s', (title, name) => {
    expect(docWordDateiname(title)).toBe(name);
  });
});

describe('docWordHtml', () => {
  const doc = docWordHtml('A <b> & "Q"', '<h1>T</h1><script>alert(1)</script><p onclick="x">p</p>');

  it('is an Office HTML document with byte order mark, namespaces and charset', () => {
    expect(doc.startsWith('\ufeff<html')).toBe(true);
    expect(doc).toContain('xmlns:o="urn:schemas-microsoft-com:office:office"');
    expect(doc).toContain('xmlns:w="urn:schemas-microsoft-com:office:word"');
    expect(doc).toContain('xmlns="http://www.w3.org/TR/REC-html40"');
    expect(doc).toContain('<meta charset="utf-8">');
    expect(doc).toContain('<w:View>Print</w:View><w:Zoom>100</w:Zoom>');
  });

  it('escapes the title and carries only sanitised content', () => {
    expect(doc).toContain('<title>A &lt;b&gt; &amp; &quot;Q&quot;</title>');
    expect(doc).toContain('<body>\n<h1>T</h1><p>p</p>\n</body>');
    expect(doc).not.toMatch(/script|onclick/);
  });
});
