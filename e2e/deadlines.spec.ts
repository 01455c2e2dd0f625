import { expect, test, type Page } from '@playwright/test';
import ICAL from 'ical.js';
import { openApp } from './helpers';

// R11 (vulnerability register): column 8 "Deadline" and 11 "Next review" are deadline columns.
const r11 = [
  [
    'VUL-1',
    'Legacy VPN gateway',
    'scan',
    'high',
    'old firmware',
    '2019-12-01',
    'Patch',
    'Markus Vogel',
    '2020-01-15',
    'offen',
    '',
    'monthly',
    '',
  ],
  ['VUL-2', 'Mail relay', 'scan', 'low', 'TLS', '2026-01-01', 'Patch', 'Lea Brandt', '', 'offen', '', '2099-05-01', ''],
];

async function seed(page: Page): Promise<void> {
  const register: Record<string, unknown> = {};
  for (let nr = 1; nr <= 32; nr++) register['reg_' + nr] = [];
  register['reg_11'] = r11;
  register['reg_2'] = [['SCRM owner']]; // keeps the supply-chain role migration from adding a dated row
  await page.addInitScript(
    (text) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('zephra_standalone_v1', text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    JSON.stringify({ register, settings: { datasetVersion: 3 } }),
  );
  await openApp(page);
  await page.locator('#tabs [data-view="fristen"]').click();
}

const row = (page: Page, key: string) => page.locator(`#view-fristen tr[data-frist="${key}"]`);

test('"Reviewed" on an overdue deadline moves it one year ahead and the register cell shows it', async ({ page }) => {
  await seed(page);
  await expect(page.locator('#view-fristen tbody tr')).toHaveCount(2);
  await expect(page.locator('#fristAnzOverdue')).toHaveText('1');
  const overdue = row(page, 'R|11|0|8');
  await expect(overdue.locator('.frist-st')).toHaveText('overdue');
  await overdue.locator('[data-action="frist-done"]').click();

  const expected = await page.evaluate(() => {
    const t = new Date();
    const d = new Date(t.getFullYear() + 1, t.getMonth(), t.getDate());
    const p = (n: number) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
  });
  await expect(page.locator('#toast')).toHaveText(`Due date set to ${expected}`);
  await expect(page.locator('#fristAnzOverdue')).toHaveText('0');
  await expect(row(page, 'R|11|0|8').locator('.frist-st')).toHaveText('later');
  expect(await page.evaluate(() => (window as any).qzwTest.state().register.reg_11[0][8])).toBe(expected);

  await page.locator('#tabs [data-view="register"]').click();
  await expect(page.locator('#regcard-11 tbody tr[data-row="0"] > td[data-col="8"] input[type="date"]')).toHaveValue(
    expected,
  );
  // The cell holding text stays untouched.
  expect(await page.evaluate(() => (window as any).qzwTest.state().register.reg_11[0][11])).toBe('monthly');

  // Undo restores the old date.
  await page.locator('#btnUndo').click();
  expect(await page.evaluate(() => (window as any).qzwTest.state().register.reg_11[0][8])).toBe('2020-01-15');
});

test('clicking a deadline row opens its register with the row highlighted', async ({ page }) => {
  await seed(page);
  await row(page, 'R|11|1|11').locator('td').nth(1).click();
  await expect(page.locator('#tabs [data-view="register"]')).toHaveClass(/active/);
  await expect(page.locator('#view-register')).toBeVisible();
  const target = page.locator('#regcard-11 tbody tr[data-row="1"]');
  await expect(target).toHaveClass(/reg-hl/);
  await expect(target).toBeInViewport();
  await expect(page.locator('#regcard-11 tbody tr[data-row="0"]')).not.toHaveClass(/reg-hl/);
});

test('calendar downloads: one deadline and all deadlines parse as iCalendar', async ({ page }) => {
  await seed(page);
  const [one] = await Promise.all([
    page.waitForEvent('download'),
    row(page, 'R|11|1|11').locator('[data-action="frist-ics"]').click(),
  ]);
  expect(one.suggestedFilename()).toBe('Deadline_20990501_mail_relay.ics');
  const oneText = await (await one.createReadStream()).toArray().then((c) => Buffer.concat(c).toString('utf8'));
  const ev = new ICAL.Event(new ICAL.Component(ICAL.parse(oneText)).getFirstSubcomponent('vevent')!);
  expect(ev.summary).toBe('NIS 2 deadline: Mail relay (Next review)');
  expect(ev.startDate.toString()).toBe('2099-05-01');

  const [all] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('[data-action="frist-ics-all"]').click(),
  ]);
  expect(all.suggestedFilename()).toBe('NIS2-Fristen_alle.ics');
  const allText = await (await all.createReadStream()).toArray().then((c) => Buffer.concat(c).toString('utf8'));
  const events = new ICAL.Component(ICAL.parse(allText)).getAllSubcomponents('vevent');
  expect(events.map((e) => new ICAL.Event(e).startDate.toString())).toEqual(['2020-01-15', '2099-05-01']);
  await expect(page.locator('#toast')).toHaveText('2 due dates exported as .ics');
});
