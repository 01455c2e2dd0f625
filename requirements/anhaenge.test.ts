import { describe, expect, it } from 'vitest';
import { bildQuelle, evLinkIstPfad, evLinkOeffenbar } from './anhaenge';

describe('evLinkOeffenbar', () => {
  it.each([
    ['https://intranet.example/isms/policy', true],
    ['HTTP://example.org', true],
    ['mailto:isb@auenfeld.example', true],
    ['tel:+49301234567', true],
    ['file:///C:/ISMS/Nachweise/backup.pdf', true],
    ['C:\\ISMS\\Nachweise\\backup.pdf', true],
    ['c:/ISMS/Nachweise', true],
    ['\\\\fileserver\\isms\\nachweise', true],
    ['/srv/isms/nachweise.pdf', true],
    ['Nachweise\\Backup-Protokoll 2026.pdf', true],
    ['javascript:alert(1)', false],
    ['  JaVaScRiPt:alert(1)', false],
    ['java\tscript:alert(1)', false],
    ['java\nscript:alert(document.cookie)', false],
    ['data:text/html,<script>alert(1)</script>', false],
    ['vbscript:msgbox(1)', false],
    ['blob:https://example.org/1', false],
    ['   ', false],
    ['', false],
  ])('%j → %s', (url, ok) => {
    expect(evLinkOeffenbar(url)).toBe(ok);
  });
});

describe('bildQuelle', () => {
  it.each([
    ['data:image/jpeg;base64,/9j/4AAQ', 'data:image/jpeg;base64,/9j/4AAQ'],
    ['data:image/svg+xml,<svg/>', 'data:image/svg+xml,<svg/>'],
    ['javascript:alert(1)', ''],
    ['data:text/html;base64,PHNjcmlwdD4=', ''],
    ['https://example.org/x.png', ''],
    [null, ''],
  ])('%j → %j', (data, src) => {
    expect(bildQuelle(data)).toBe(src);
  });
});

describe('evLinkIstPfad', () => {
  it.each([
    ['https://intranet.example/isms/policy', false],
    ['mailto:isb@auenfeld.example', false],
    ['tel:+49301234567', false],
    ['javascript:alert(1)', false],
    ['file:///C:/ISMS/Nachweise/backup.pdf', true],
    ['C:\\ISMS\\Nachweise\\backup.pdf', true],
    ['\\\\fileserver\\isms\\nachweise', true],
    ['/srv/isms/nachweise.pdf', true],
    ['www.example.org/policy', true],
  ])('%j → %s', (url, pfad) => {
    expect(evLinkIstPfad(url)).toBe(pfad);
  });
});
