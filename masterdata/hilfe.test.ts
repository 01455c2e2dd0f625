import { afterEach, describe, expect, it, vi } from 'vitest';
import { safeUrl } from '../core/html';
import { APP_VERSION } from '../core/state';
import { hilfeHTML, setUpdateCheck, startUpdateCheck } from './hilfe-view';
import { IMPRESSUM_FELDER, PUBLISHER, publisherAus } from './katalog';

const dom = (markup: { text: string }): HTMLElement => {
  const div = document.createElement('div');
  div.innerHTML = markup.text;
  return div;
};

describe('help view', () => {
  const view = dom(hilfeHTML());
  const sec = (id: string): HTMLElement => view.querySelector<HTMLElement>(`[data-hilfe="${id}"]`)!;

  it('has its ten sections in order', () => {
    expect(
      [...view.querySelectorAll<HTMLElement>('.hilfe-sec')].map((s) => s.querySelector('h2, h3')?.textContent),
    ).toEqual([
      'Help & info',
      'Quick start – fill in, in this order',
      'Operating tips per area',
      'About',
      'My website',
      'Support',
      'Update',
      'Data protection notice',
      'Disclaimer',
      'Legal notice',
    ]);
  });

  it('lists ten quick-start steps and the operating tips of the ten areas', () => {
    const steps = [...sec('schnellstart').querySelectorAll('li')];
    expect(steps).toHaveLength(10);
    for (const s of steps) expect(s.textContent?.trim().length ?? 0).toBeGreaterThan(40);
    const tips = [...sec('tipps').querySelectorAll('.hilfe-tip')];
    expect(tips.map((t) => t.querySelector('b')?.textContent)).toEqual([
      'Requirements',
      'Register',
      'Risk',
      'BIA',
      'Deadlines',
      'Documents',
      'Overview',
      'Global search',
      'Data',
      'Encryption',
    ]);
    for (const t of tips)
      expect(t.querySelector('.hilfe-tip-text')?.textContent?.trim().length ?? 0).toBeGreaterThan(40);
  });

  it('shows product, version and the publisher details', () => {
    expect(sec('about').textContent).toContain('QUORVEX RIV2 Ozeduza');
    expect(sec('about').textContent).toContain('Version: ' + APP_VERSION);
    expect(sec('about').textContent).toContain('Build status: ' + APP_VERSION);
    expect(sec('website').querySelector('a')?.getAttribute('href')).toBe(PUBLISHER.website);
    expect(sec('website').querySelector('[data-action="copy"]')?.getAttribute('data-copy')).toBe(PUBLISHER.website);
    expect(sec('support').querySelector('a')?.getAttribute('href')).toBe('mailto:' + PUBLISHER.supportEmail);
    expect(sec('impressum').textContent).toContain(PUBLISHER.impressum.firma);
    expect(sec('impressum').querySelectorAll('tr')).toHaveLength(7);
    expect(sec('datenschutz').textContent).toContain('QUORVEX-NIS2.json');
    expect(sec('update').querySelector('#updateStatus')).not.toBeNull();
  });

  it('never turns hostile publisher details into markup or links', () => {
    const evil = publisherAus({
      website: 'javascript:alert(1)',
      supportEmail: 'x@y.z"><img src=x onerror=alert(1)>',
      impressum: { firma: '<script>alert(1)</script>', telefon: '<img src=x>' },
    });
    const v = dom(hilfeHTML(evil));
    expect(v.querySelector('script, img')).toBeNull();
    expect(v.querySelector('[data-hilfe="website"] a')).toBeNull();
    expect(v.querySelector('[data-hilfe="support"] a')).toBeNull();
    expect(v.querySelector('[data-hilfe="impressum"] b')?.textContent).toBe('<script>alert(1)</script>');
  });
});

describe('publisher configuration', () => {
  it.each([[null], [[]], ['text'], [{ website: 7, impressum: 'x' }]])('reads %j as empty texts', (roh) => {
    const p = publisherAus(roh);
    expect(p.website).toBe('');
    expect(p.supportEmail).toBe('');
    for (const f of IMPRESSUM_FELDER) expect(p.impressum[f]).toBe('');
  });

  it('ships a usable web address, support address and a complete legal notice', () => {
    expect(PUBLISHER.website).toMatch(/^https:\/\//);
    expect(safeUrl(PUBLISHER.website)).toBe(PUBLISHER.website);
    expect(PUBLISHER.supportEmail).toMatch(/^[^\s@<>"]+@[^\s@<>"]+\.[a-z]+$/i);
    for (const f of IMPRESSUM_FELDER) expect(PUBLISHER.impressum[f], f).not.toBe('');
  });
});

describe('update block', () => {
  afterEach(() => setUpdateCheck(null));

  it('says that checking arrives later until a checker is plugged in, then runs the checker', () => {
    document.body.innerHTML = '<div id="updateStatus"></div>';
    startUpdateCheck();
    expect(document.getElementById('updateStatus')?.textContent).toContain('later version');
    const check = vi.fn();
    setUpdateCheck(check);
    startUpdateCheck();
    expect(check).toHaveBeenCalledTimes(1);
  });
});
