import { expect, test, type Locator, type Page } from '@playwright/test';
import { countDocumentWrites, documentWrites, openApp, storedDocument } from './helpers';

const ID = 'IR2024-2690-3.2.1';
const CHAPTER3 = '3|Incident handling';

type Api = {
  state: () => {
    assessments: Record<string, { status: string; evidenz: string; evAttach: { data: string; name: string }[] }>;
    auditLog: { area: string; action: string; detail: string }[];
  };
};

/** Opens the Requirements tab and the chapter that holds the card. */
async function openCard(page: Page, id = ID, chapter = CHAPTER3): Promise<Locator> {
  await page.locator('#tabs [data-view="anforderungen"]').click();
  const group = page.locator(`.req-group[data-gkey="${chapter}"]`);
  if ((await group.locator('.req-group-head').getAttribute('aria-expanded')) !== 'true') {
    await group.locator('.req-group-head').click();
  }
  const card = page.locator(`.req-card[data-req="${id}"]`);
  await expect(card).toBeVisible();
  return card;
}

async function openDetail(card: Locator): Promise<void> {
  await card.locator('.req-detail-btn').click();
  await expect(card.locator('.req-detail')).toBeVisible();
}

const assess = (page: Page, id = ID) =>
  page.evaluate((i) => (window as unknown as { qzwTest: Api }).qzwTest.state().assessments[i], id);
const auditLog = (page: Page) => page.evaluate(() => (window as unknown as { qzwTest: Api }).qzwTest.state().auditLog);
const count = (page: Page, wert: string) =>
  page.locator(`#reqSidebar [data-cnt="filterStatus:${wert}"]`).innerText().then(Number);

test('the status button cycles through all six and back, with audit entries and sidebar counts', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  expect(await count(page, 'Offen')).toBe(161);
  const labels = ['In progress', 'Fulfilled', 'Partly', 'Not fulfilled', 'N.A.', 'Open'];
  const tokens = ['In Arbeit', 'Erfüllt', 'Teilweise', 'Nicht erfüllt', 'N.A.', 'Offen'];
  let alt = 'Offen';
  for (const [i, label] of labels.entries()) {
    await card.locator('.req-status-btn').click();
    await expect(card.locator('.req-status-label')).toHaveText(label);
    await expect(card.locator('.req-status-sel')).toHaveValue(tokens[i]!);
    expect((await assess(page))?.status).toBe(tokens[i]);
    const last = (await auditLog(page)).at(-1);
    expect(last).toMatchObject({
      area: 'Anforderung ' + ID,
      action: 'Status geändert',
      detail: `„${alt}“ → „${tokens[i]}“`,
    });
    expect(await count(page, tokens[i]!)).toBe(tokens[i] === 'Offen' ? 161 : 1);
    if (tokens[i] !== 'Offen') expect(await count(page, 'Offen')).toBe(160);
    alt = tokens[i]!;
  }
  expect(await auditLog(page)).toHaveLength(6);
  // The group bar follows without a redraw: Fulfilled is complete (1 of 22 → 5 %).
  await card.locator('.req-status-sel').selectOption('Erfüllt');
  await expect(page.locator(`.req-group[data-gkey="${CHAPTER3}"] .req-group-pct`)).toHaveText('5%');
  // The document is written right after the click, within the save window.
  await expect
    .poll(
      async () => ((await storedDocument(page))?.['assessments'] as Record<string, { status: string }>)?.[ID]?.status,
    )
    .toBe('Erfüllt');
});

test('selecting the status a card already has writes nothing', async ({ page }) => {
  await countDocumentWrites(page);
  await openApp(page);
  const card = await openCard(page);
  await card.locator('.req-status-sel').selectOption('Teilweise');
  await expect(card.locator('.req-status-label')).toHaveText('Partly');
  await expect(page.locator('#saveIndicator')).toHaveText(/^Saved ✓/);
  const writes = await documentWrites(page);
  const log = (await auditLog(page)).length;
  await card.locator('.req-status-sel').selectOption('Offen');
  await expect.poll(() => documentWrites(page)).toBe(writes + 1);
  await card.locator('.req-status-sel').selectOption('Teilweise');
  await expect.poll(() => documentWrites(page)).toBe(writes + 2);
  const writesAfterTwo = await documentWrites(page);
  // The same value once more: a change event fires, nothing is written.
  await card.locator('.req-status-sel').evaluate((el: HTMLSelectElement) => {
    el.value = 'Teilweise';
    el.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await page.waitForTimeout(400);
  expect(await documentWrites(page)).toBe(writesAfterTwo);
  expect(await auditLog(page)).toHaveLength(log + 2);
  await page.locator('#btnMenu').click();
  await expect(page.locator('#menuDrop [data-menu="undo"]')).toHaveText(/\(3\)/);
});

test('undo of a status change restores the card, the counts and the stored document', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  await card.locator('.req-status-sel').selectOption('Nicht erfüllt');
  expect(await count(page, 'Nicht erfüllt')).toBe(1);
  await page.locator('#btnUndo').click();
  await expect(page.locator('#toast')).toHaveText(/^Undone: Status changed · Requirement IR2024-2690-\d/);
  const again = await openCard(page);
  await expect(again.locator('.req-status-label')).toHaveText('Open');
  expect(await count(page, 'Nicht erfüllt')).toBe(0);
  // The save follows the undo within a short delay.
  await expect
    .poll(async () => ((await storedDocument(page))?.['assessments'] as Record<string, { status: string }>)[ID]?.status)
    .toBe('Offen');
  expect((await auditLog(page)).at(-1)?.action).toBe('Status geändert'); // undo keeps the log
});

/** Draws an image in the page and returns it as file bytes. */
async function makeImage(page: Page, w: number, h: number, type: string, transparent: boolean): Promise<Buffer> {
  const b64 = await page.evaluate(
    async ([w, h, type, transparent]) => {
      const c = document.createElement('canvas');
      c.width = w as number;
      c.height = h as number;
      const ctx = c.getContext('2d')!;
      if (!transparent) {
        ctx.fillStyle = '#2b6cb0';
        ctx.fillRect(0, 0, c.width, c.height);
      } else {
        ctx.fillStyle = 'rgba(200, 0, 0, 1)';
        ctx.fillRect(0, 0, 10, 10); // a small red square; the rest stays transparent
      }
      const blob = await new Promise<Blob>((r) => c.toBlob((b) => r(b!), type as string));
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let s = '';
      for (const byte of bytes) s += String.fromCharCode(byte);
      return btoa(s);
    },
    [w, h, type, transparent] as const,
  );
  return Buffer.from(b64, 'base64');
}

/** Decodes a stored image in the page: its size and the colour of one pixel. */
const probe = (page: Page, data: string, x: number, y: number) =>
  page.evaluate(
    async ([src, x, y]) => {
      const img = new Image();
      img.src = src as string;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const ctx = c.getContext('2d')!;
      ctx.drawImage(img, 0, 0);
      return {
        w: img.naturalWidth,
        h: img.naturalHeight,
        px: [...ctx.getImageData(x as number, y as number, 1, 1).data],
      };
    },
    [data, x, y] as const,
  );

test('images are stored downscaled as JPEG; transparent areas become white', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  await openDetail(card);
  const input = card.locator('input[type="file"]');

  await input.setInputFiles({
    name: 'gross.png',
    mimeType: 'image/png',
    buffer: await makeImage(page, 4000, 3000, 'image/png', false),
  });
  await expect(page.locator('#toast')).toHaveText('Image added');
  await expect(card.locator('.ev-thumb img')).toHaveCount(1);
  let rec = await assess(page);
  expect(rec?.evAttach[0]?.data.startsWith('data:image/jpeg;base64,')).toBe(true);
  expect(rec?.evAttach[0]?.name).toBe('gross.png');
  expect(await probe(page, rec!.evAttach[0]!.data, 500, 400)).toMatchObject({ w: 1000, h: 750 });

  await input.setInputFiles({
    name: 'klar.png',
    mimeType: 'image/png',
    buffer: await makeImage(page, 640, 480, 'image/png', true),
  });
  await expect(card.locator('.ev-thumb img')).toHaveCount(2);
  rec = await assess(page);
  const img = await probe(page, rec!.evAttach[1]!.data, 320, 240);
  expect(rec?.evAttach[1]?.data.startsWith('data:image/jpeg;base64,')).toBe(true);
  expect([img.w, img.h]).toEqual([640, 480]);
  for (const channel of img.px.slice(0, 3)) expect(channel).toBeGreaterThan(245); // white, not black
  const stored = await storedDocument(page);
  expect((stored?.['assessments'] as Record<string, { evAttach: unknown[] }>)[ID]?.evAttach).toHaveLength(2);

  // Enlarge, close with Escape; remove the first image.
  await card.locator('.ev-thumb img').first().click();
  await expect(page.locator('#evLightbox img')).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.locator('#evLightbox')).toHaveCount(0);
  await card.locator('.ev-thumb .ev-del').first().click();
  await expect(page.locator('#toast')).toHaveText('Image removed');
  await expect(page.locator('#evLightbox')).toHaveCount(0); // the delete button does not open the image
  expect((await assess(page))?.evAttach.map((a) => a.name)).toEqual(['klar.png']);
});

test('a full store rolls the image back and says so', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  await openDetail(card);
  const buffer = await makeImage(page, 50, 50, 'image/png', false);
  await page.evaluate(() => {
    const orig = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k: string, v: string) {
      if (k === 'zephra_standalone_v1' && v.includes('data:image/jpeg'))
        throw new DOMException('full', 'QuotaExceededError');
      return orig.call(this, k, v);
    };
  });
  await card.locator('input[type="file"]').setInputFiles({ name: 'a.png', mimeType: 'image/png', buffer });
  await expect(page.locator('#toast')).toHaveText(
    'Storage full - image not saved. Please reduce the number of images.',
  );
  expect((await assess(page))?.evAttach).toEqual([]);
  await expect(card.locator('.ev-thumb')).toHaveCount(0);
});

test('pasting text still inserts text; a pasted image is attached to the focused card', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await openApp(page);
  const card = await openCard(page);
  await openDetail(card);
  const comment = card.locator('textarea[data-feld="kommentar"]');
  await comment.click();
  await page.evaluate(() => navigator.clipboard.writeText('Reviewed with Kai Petersen'));
  await page.keyboard.press('Control+V');
  await expect(comment).toHaveValue('Reviewed with Kai Petersen');
  await expect.poll(async () => (await assess(page))?.['kommentar' as 'status']).toBe('Reviewed with Kai Petersen');
  expect((await assess(page))?.evAttach).toEqual([]);

  const png = (await makeImage(page, 30, 20, 'image/png', false)).toString('base64');
  await comment.focus();
  await page.evaluate((b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const dt = new DataTransfer();
    dt.items.add(new File([bytes], 'clip.png', { type: 'image/png' }));
    document.activeElement!.dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }),
    );
  }, png);
  await expect(card.locator('.ev-thumb img')).toHaveCount(1);
  await expect(comment).toHaveValue('Reviewed with Kai Petersen');
});

test('adopting the suggestion twice appends it twice, each on a new line', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  await openDetail(card);
  const evidence = card.locator('textarea[data-feld="evidenz"]');
  await evidence.fill('Ticket CHG-2026-1042   ');
  await card.locator('[data-action="req-fill-evidenz"]').click();
  await expect(page.locator('#toast')).toHaveText('Evidence suggestion adopted');
  await card.locator('[data-action="req-fill-evidenz"]').click();
  const value = await evidence.inputValue();
  const lines = value.split('\n');
  expect(lines[0]).toBe('Ticket CHG-2026-1042');
  const block = lines.slice(1, 1 + (lines.length - 1) / 2);
  expect(block.some((l) => l.startsWith('Typical evidence: '))).toBe(true);
  expect(lines.slice(1)).toEqual([...block, ...block]);
  expect((await assess(page))?.evidenz).toBe(value);
});

test('links: a blank label shows the address; script addresses never run', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  await openDetail(card);
  const addLink = async (url: string, label: string): Promise<void> => {
    await card.locator('[data-action="req-ev-link-add"]').click();
    await page.locator('#evLinkUrl').fill(url);
    await page.locator('#evLinkLabel').fill(label);
    await page.locator('#uiConfirm [data-role="confirm"]').click();
  };
  await addLink('  https://intranet.example/isms/backup  ', '   ');
  await expect(page.locator('#toast')).toHaveText('Link added');
  await addLink("javascript:window.__pwned='link'", 'Run me');
  await addLink('   ', 'nothing'); // a blank address stores nothing
  await expect(card.locator('.ev-link')).toHaveText(['https://intranet.example/isms/backup', 'Run me']);
  expect((await assess(page))?.['evLinks' as 'status']).toEqual([
    { url: 'https://intranet.example/isms/backup', label: '' },
    { url: "javascript:window.__pwned='link'", label: 'Run me' },
  ]);
  // Record what reaches the opener (a new window outside the desktop host).
  await page.evaluate(() => {
    const w = window as unknown as { __opened: string[] };
    w.__opened = [];
    window.open = (u?: string | URL) => {
      w.__opened.push(String(u));
      return null;
    };
  });
  await card.locator('.ev-link', { hasText: 'Run me' }).click();
  await expect(page.locator('#toast')).toContainText('This address is not opened');
  await card.locator('.ev-link').first().click();
  expect(await page.evaluate(() => (window as unknown as { __opened: string[] }).__opened)).toEqual([
    'https://intranet.example/isms/backup',
  ]);
  expect(await page.evaluate(() => (window as unknown as { __pwned?: string }).__pwned)).toBeUndefined();
  await card.locator('[data-action="req-ev-link-del"]').first().click();
  await expect(card.locator('.ev-link')).toHaveText(['Run me']);
});

test('read mode refuses every mutation', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  await openDetail(card);
  await card.locator('[data-action="req-ev-link-add"]').click();
  await page.locator('#evLinkUrl').fill('https://intranet.example/a');
  await page.locator('#uiConfirm [data-role="confirm"]').click();
  const before = JSON.stringify(await assess(page));
  const logBefore = (await auditLog(page)).length;

  await page.locator('#btnModus').click();
  await expect(page.locator('#btnModus')).toHaveText('Viewer');
  for (const sel of [
    '.req-status-btn',
    '.req-status-sel',
    'textarea[data-feld="kommentar"]',
    'textarea[data-feld="evidenz"]',
  ]) {
    await expect(card.locator(sel)).toBeDisabled();
  }
  for (const sel of ['[data-action="req-fill-evidenz"]', '[data-action="req-ev-link-add"]', '.ev-paste', '.ev-del']) {
    await expect(card.locator(sel).first()).toBeHidden();
  }
  // Even when the controls are forced, every handler stops at the guard. (Read mode disables the
  // controls again on every change of the page, so each one is enabled and used in one step.)
  const png = (await makeImage(page, 20, 20, 'image/png', false)).toString('base64');
  await card.evaluate((c, b64) => {
    const el = <T extends HTMLElement>(sel: string): T => {
      const e = c.querySelector<T>(sel)!;
      (e as unknown as HTMLInputElement).disabled = false;
      return e;
    };
    el('.req-status-btn').click();
    const sel = el<HTMLSelectElement>('.req-status-sel');
    sel.value = 'Erfüllt';
    sel.dispatchEvent(new Event('change', { bubbles: true }));
    const ta = el<HTMLTextAreaElement>('textarea[data-feld="kommentar"]');
    ta.value = 'typed in read mode';
    ta.dispatchEvent(new Event('input', { bubbles: true }));
    for (const a of ['req-fill-evidenz', 'req-ev-link-add', 'req-ev-link-del']) el(`[data-action="${a}"]`).click();
    const file = el<HTMLInputElement>('input[type="file"]');
    const dt = new DataTransfer();
    dt.items.add(new File([Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0))], 'x.png', { type: 'image/png' }));
    file.files = dt.files;
    file.dispatchEvent(new Event('change', { bubbles: true }));
  }, png);
  await expect(page.locator('#toast')).toHaveText('Read-only mode active – change not possible');
  await expect(card.locator('.req-status-sel')).toHaveValue('Offen');
  await expect(page.locator('#uiConfirm')).toHaveCount(0);
  await page.waitForTimeout(300);
  expect(JSON.stringify(await assess(page))).toBe(before);
  expect(await auditLog(page)).toHaveLength(logBefore);
  // View settings still work: a filter narrows the list.
  await page.locator('#reqSidebar [data-filter="filterStatus"][data-wert="Erfüllt"]').click();
  await expect(page.locator('#reqList')).toContainText('No requirements match the current filters.');
});

test('global search jumps to the card; a jump expands the chapter even under a status filter', async ({ page }) => {
  await openApp(page);
  await page.locator('#tabs [data-view="anforderungen"]').click();
  await page.locator('#reqSidebar [data-filter="filterStatus"][data-wert="Erfüllt"]').click();
  await page.locator('#gsInput').fill('IR2024-2690-11.7.2');
  await expect(page.locator('#gsResults .gs-head')).toHaveText(['Requirements']);
  await page.locator('#gsResults .gs-hit').first().click();
  const card = page.locator('.req-card[data-req="IR2024-2690-11.7.2"]');
  await expect(card).toBeVisible();
  await expect(card).toHaveClass(/req-flash/);
  await expect(page.locator('#reqSidebar [data-filter="filterStatus"][data-wert="alle"]')).toHaveClass(/active/);

  // Search in the sidebar: every group expands while it is active; clearing restores the collapse state.
  await page.locator('#reqSearch').fill('cryptograph');
  await expect(page.locator('[data-kpi="shown"]')).not.toHaveText('161');
  const shown = await page.locator('.req-card').count();
  expect(shown).toBeGreaterThan(0);
  expect(await page.locator('.req-card:visible').count()).toBe(shown);
  await expect(page.locator('[data-kpi="shown"]')).toHaveText(String(shown));
  await page.locator('#reqSearch').fill('');
  await expect(page.locator('[data-kpi="shown"]')).toHaveText('161');
  await expect(page.locator('.req-group-body:visible')).toHaveCount(1); // only chapter 11 from the jump
});

test('recommended evidence opens the template viewer and jumps to the register', async ({ page }) => {
  await openApp(page);
  const card = await openCard(page);
  await openDetail(card);
  const doc = card.locator('.req-doc').first();
  const title = (await doc.locator('.req-doc-title').innerText()).trim();
  expect(title).not.toContain('.md'); // the template's title, not its file key
  await expect(doc.locator('.req-docstatus')).toHaveText('Draft');
  await doc.locator('[data-mode="leer"]').click();
  await expect(page.locator('.doc-modal-head h3')).toContainText(title);
  await page.keyboard.press('Escape');
  await card.locator('[data-action="req-reg-jump"][data-nr="22"]').click();
  await expect(page.locator('#view-anforderungen')).toBeHidden();
  await expect(page.locator('#view-register')).toBeVisible();
});

test('groups keep their collapse state; under a status filter a changed card leaves the list', async ({ page }) => {
  await page.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) {
      const doc = { assessments: { 'IR2024-2690-9.1': { status: 'Erledigt', kommentar: '', evidenz: '' } } };
      localStorage.setItem('zephra_standalone_v1', JSON.stringify(doc));
      sessionStorage.setItem('seeded', '1');
    }
  });
  await openApp(page);
  await page.locator('#tabs [data-view="anforderungen"]').click();
  await expect(page.locator('.req-group-body:visible')).toHaveCount(0); // never touched: collapsed
  // A stored status outside the six: raw value, no colour, counted as open, next is "In Arbeit".
  const odd = await openCard(page, 'IR2024-2690-9.1', '9|Cryptography');
  await expect(odd.locator('.req-status-label')).toHaveText('Erledigt');
  await odd.locator('.req-status-btn').click();
  await expect(odd.locator('.req-status-label')).toHaveText('In progress');

  await page.locator('[data-action="req-collapse-all"][data-flag="0"]').click();
  await expect(page.locator('.req-group-body:visible')).toHaveCount(13);
  await page
    .locator('.req-group[data-gkey="1|Policy on the security of network and information systems"] .req-group-head')
    .click();
  await expect(page.locator('.req-group-body:visible')).toHaveCount(12);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  await page.locator('#tabs [data-view="anforderungen"]').click();
  await expect(page.locator('.req-group-body:visible')).toHaveCount(12);

  await page.locator('#reqSidebar [data-filter="filterStatus"][data-wert="In Arbeit"]').click();
  await expect(page.locator('[data-kpi="shown"]')).toHaveText('1');
  const card = page.locator('.req-card[data-req="IR2024-2690-9.1"]');
  await card.locator('.req-status-btn').click();
  await card.locator('.req-status-btn').click(); // quick clicks are not interrupted
  await expect(card.locator('.req-status-label')).toHaveText('Partly');
  await expect(page.locator('#reqList')).toContainText('No requirements match the current filters.');
  await expect(page.locator('[data-kpi="quote"]')).toHaveText('0%');
  await page.locator('#filterReset').click();
  await expect(page.locator('[data-kpi="shown"]')).toHaveText('161');
});

test('an added image shows as a decoded thumbnail from an object URL, also after a reload', async ({ page }) => {
  await openApp(page);
  let card = await openCard(page);
  await openDetail(card);
  await card.locator('input[type="file"]').setInputFiles({
    name: 'rack.png',
    mimeType: 'image/png',
    buffer: await makeImage(page, 300, 200, 'image/png', false),
  });
  await expect(page.locator('#toast')).toHaveText('Image added');
  const thumb = (c: Locator) => c.locator('.ev-thumb img');
  const shown = async (c: Locator) => {
    await expect(thumb(c)).toHaveAttribute('src', /^blob:/);
    await expect.poll(() => thumb(c).evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(300);
  };
  await shown(card);
  // The markup never carries the image's data.
  expect(await card.locator('.ev-area').evaluate((el) => el.innerHTML.includes('data:image'))).toBe(false);

  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset['ready'] === '1');
  card = await openCard(page);
  await openDetail(card);
  await shown(card);
  await thumb(card).click();
  await expect(page.locator('#evLightbox img')).toHaveAttribute('src', /^blob:/);
});
