import { expect, test, type Page } from '@playwright/test';
import { STORAGE_KEY, openApp, readWithLibreOffice, storedDocument } from './helpers';

const CLOUD = 'Konzept_Cloud-Sicherheitskonzept.md';
const KLASS = 'Konzept_Datenklassifizierungskonzept.md';

const row = (page: Page, file: string) => page.locator(`.doc-catalogue [data-doc-row][data-file="${file}"]`);
const area = (page: Page) => page.locator('#docEditorArea');

async function openDocuments(page: Page): Promise<void> {
  await page.locator('#tabs [data-view="dokumente"]').click();
  await expect(page.locator('#view-dokumente .doc-catalogue')).toBeVisible();
}

/** Searches the catalogue for the template and adopts it from its blank version. */
async function adoptBlank(page: Page, file: string, title: string): Promise<void> {
  await page.locator('#docSearch').fill(title);
  await row(page, file).locator('[data-action="doc-adopt"]').click();
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  await expect(area(page)).toBeVisible();
}

const storedHtml = (page: Page, file: string) =>
  page.evaluate(
    (f) =>
      (window as unknown as { qzwTest: { state(): { docs: Record<string, { html: string }> } } }).qzwTest.state().docs[
        f
      ]?.html ?? '',
    file,
  );

/** Puts the caret at the end of the editing area. */
async function caretToEnd(page: Page): Promise<void> {
  await area(page).evaluate((el) => {
    el.focus();
    const r = document.createRange();
    r.selectNodeContents(el);
    r.collapse(false);
    const s = window.getSelection();
    s?.removeAllRanges();
    s?.addRange(r);
  });
}

test('adopt a template, edit it, the auto-save keeps the edit across a reload', async ({ page }) => {
  await openApp(page);
  await openDocuments(page);
  await expect(row(page, CLOUD)).toContainText('not created');
  await adoptBlank(page, CLOUD, 'Cloud Security Concept');
  await expect(area(page).locator('h1')).toHaveText('Cloud Security Concept');
  await caretToEnd(page);
  await page.keyboard.type(' Zusatz E2E-4711');
  // No save button: the editor saves on its own after the typing pause.
  await expect.poll(() => storedHtml(page, CLOUD)).toContain('Zusatz E2E-4711');
  await expect.poll(async () => JSON.stringify((await storedDocument(page))?.['docs'] ?? {})).toContain('E2E-4711');

  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await openDocuments(page);
  await page.locator('#docSearch').fill('Cloud Security Concept');
  await expect(row(page, CLOUD)).toContainText('created ·');
  await expect(page.locator(`#docRegister [data-reg-row][data-file="${CLOUD}"]`)).toContainText(
    'Cloud Security Concept',
  );
  await row(page, CLOUD).locator('[data-action="doc-edit"]').click();
  await expect(area(page)).toContainText('Zusatz E2E-4711');
  // Opening and saving again stores the same document: the dialog adds nothing around it.
  const before = await storedHtml(page, CLOUD);
  expect(before).toMatch(/^<h1>Cloud Security Concept<\/h1>/);
  await page.locator('#docModal [data-action="doc-save"]').click();
  await expect(page.locator('#docEditorSave')).toHaveText('✓ Saved');
  expect(await storedHtml(page, CLOUD)).toBe(before);
});

test('fill from master data inserts the organisation name as text', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="stammdaten"]').click();
  await page.locator('#stamm-organisation').fill('Nordlicht <Logistik> & Co');
  await openDocuments(page);
  await adoptBlank(page, KLASS, 'Data Classification Concept');
  await expect(area(page)).toContainText('[Company]');
  await page.locator('#docModal [data-action="doc-fill"]').click();
  await expect(area(page)).not.toContainText('[Company]');
  await expect(area(page)).toContainText('Nordlicht <Logistik> & Co');
  await expect(page.locator('#docEditorStatus')).toContainText('Filled from company data (');
  expect(await storedHtml(page, KLASS)).toContain('Nordlicht &lt;Logistik&gt; &amp; Co');
});

test('the Word export opens in an independent reader with the document text', async ({ page }) => {
  test.setTimeout(120_000);
  await openApp(page);
  await openDocuments(page);
  await adoptBlank(page, CLOUD, 'Cloud Security Concept');
  await caretToEnd(page);
  // Exported straight after typing: the export must not wait for the auto-save.
  await page.keyboard.type(' Exportprobe Ä-Ö-Ü 2027');
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('#docModal [data-action="doc-word"]').click(),
  ]);
  expect(download.suggestedFilename()).toBe('NIS2_cloud_security_concept.doc');
  const text = await readWithLibreOffice(download, 'qzw-doc-');
  expect(text).toContain('Cloud Security Concept');
  expect(text).toContain('Document ID');
  expect(text).toContain('Exportprobe Ä-Ö-Ü 2027');
});

test('a pasted script is removed and never runs; stored hostile markup is cleaned on load', async ({ page }) => {
  await openApp(page);
  await openDocuments(page);
  await adoptBlank(page, CLOUD, 'Cloud Security Concept');
  await caretToEnd(page);
  await page.evaluate(() => {
    const dt = new DataTransfer();
    dt.setData(
      'text/html',
      '<p>paste-ok</p><script>window.__pwned = "script"</script><img src="x" onerror="window.__pwned = \'img\'">' +
        '<a href="javascript:window.__pwned=\'link\'">klick</a>',
    );
    dt.setData('text/plain', 'paste-ok');
    const el = document.getElementById('docEditorArea');
    el?.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  });
  await expect(area(page)).toContainText('paste-ok');
  await expect(area(page).locator('script, img, [onerror], a[href^="javascript"]')).toHaveCount(0);
  await expect.poll(() => storedHtml(page, CLOUD)).toContain('paste-ok');
  expect(await storedHtml(page, CLOUD)).not.toMatch(/<script|onerror|javascript:/i);
  await area(page).locator('a', { hasText: 'klick' }).click();
  expect(await page.evaluate(() => (window as unknown as { __pwned?: string }).__pwned)).toBeUndefined();

  // A working copy that arrives with hostile markup (an imported or hand-edited database) is
  // cleaned: the document is changed in the store before the page's scripts run at the next load.
  await page.addInitScript(
    ([key, file]) => {
      if (sessionStorage.getItem('qzw-inject') !== '1') return;
      sessionStorage.removeItem('qzw-inject');
      const doc = JSON.parse(localStorage.getItem(key) ?? '{}');
      doc.docs[file].html = '<h1>Import</h1><img src="x" onerror="window.__pwned=\'import\'"><p>rest</p>';
      localStorage.setItem(key, JSON.stringify(doc));
    },
    [STORAGE_KEY, CLOUD] as const,
  );
  await page.evaluate(() => sessionStorage.setItem('qzw-inject', '1'));
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  expect(await storedHtml(page, CLOUD)).toBe('<h1>Import</h1><p>rest</p>');
  expect(JSON.stringify((await storedDocument(page))?.['docs'])).not.toContain('onerror');
  await openDocuments(page);
  await page.locator('#docSearch').fill('Cloud Security Concept');
  await row(page, CLOUD).locator('[data-action="doc-edit"]').click();
  await expect(area(page)).toContainText('rest');
  expect(await page.evaluate(() => (window as unknown as { __pwned?: string }).__pwned)).toBeUndefined();
});

test('pasted and dropped hostile markup never reaches the page: no content-security violation', async ({ page }) => {
  await page.addInitScript(() => {
    const w = window as unknown as { __csp: string[] };
    w.__csp = [];
    document.addEventListener('securitypolicyviolation', (e) => w.__csp.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  await openApp(page);
  await openDocuments(page);
  await adoptBlank(page, CLOUD, 'Cloud Security Concept');
  const cases = [
    '<img src="x" onerror="window.__pwned=1">',
    '<img src="x"onerror=window.__pwned=2>',
    '<svg/onload=window.__pwned=3><p>t</p>',
    '<p onclick="window.__pwned=4" onmouseover=x>t</p>',
    '<body onload="window.__pwned=5"><p>t</p></body>',
    '<title><a t=\'</title><img src="\'>" onerror=window.__pwned=6>',
    '<math><mtext><table><mglyph><style><img src=x onerror=window.__pwned=7>',
    '<iframe srcdoc="<script>parent.__pwned=8</script>"></iframe><object data="x.swf"></object>',
    '<style>@import url(http://example.invalid/x.css)</style><p style="background:url(http://example.invalid/y.png)">s</p>',
    '<a href="javascript:window.__pwned=9">j</a><form action="javascript:x"><button>b</button></form>',
    '<meta http-equiv="refresh" content="0;url=javascript:window.__pwned=10">',
  ];
  for (const [i, markup] of cases.entries()) {
    await caretToEnd(page);
    await page.evaluate(
      ([m, kind, n]) => {
        const dt = new DataTransfer();
        dt.setData('text/html', `<p>case-${n} on</p>${m}`);
        dt.setData('text/plain', `case-${n}`);
        const el = document.getElementById('docEditorArea');
        const init = { bubbles: true, cancelable: true };
        if (kind === 'paste') el?.dispatchEvent(new ClipboardEvent('paste', { ...init, clipboardData: dt }));
        else el?.dispatchEvent(new DragEvent('drop', { ...init, dataTransfer: dt }));
      },
      [markup, i % 2 ? 'drop' : 'paste', String(i)] as const,
    );
    await expect(area(page)).toContainText(`case-${i} on`);
  }
  await expect(
    area(page).locator('img, svg, math, iframe, object, style, form, meta, [onerror], [onclick]'),
  ).toHaveCount(0);
  await expect.poll(() => storedHtml(page, CLOUD)).toContain(`case-${cases.length - 1} on`);
  expect(await storedHtml(page, CLOUD)).not.toMatch(/onerror|onload|onclick|javascript:|\uE000/i);
  const state = await page.evaluate(() => {
    const w = window as unknown as { __csp: string[]; __pwned?: number };
    return { csp: w.__csp, pwned: w.__pwned };
  });
  expect(state).toEqual({ csp: [], pwned: undefined });
});

test('a next review date of the document register reaches the deadline view', async ({ page }) => {
  await openApp(page);
  await openDocuments(page);
  await adoptBlank(page, KLASS, 'Data Classification Concept');
  await page.locator('#docModal [data-action="doc-close"]').click();
  await page.locator('#docSearch').fill('');
  const next = page.locator(`#docRegister [data-reg-row][data-file="${KLASS}"] input[data-feld="naechstePruefung"]`);
  await next.fill('15.01.2031');
  await next.blur();
  await page.locator('#tabs [data-view="fristen"]').click();
  await expect(page.locator('#view-fristen')).toContainText('Document: Data Classification Concept');
  // Typed as DD.MM.YYYY, shown in the edition's one format.
  await expect(page.locator('#view-fristen')).toContainText('2031-01-15');
});
