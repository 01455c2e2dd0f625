import { describe, expect, it } from 'vitest';
import { bkpFmtDate, bkpFmtSize, bkpFmtStamp, bkpStamp, bkpToday, hostInvoke } from './bridge';

describe('backup display helpers', () => {
  const sizes: [number, string][] = [
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1,0 KB'],
    [1536, '1,5 KB'],
    [1048575, '1024,0 KB'],
    [1048576, '1,00 MB'],
    [5 * 1048576 + 524288, '5,50 MB'],
  ];
  it.each(sizes)('bkpFmtSize(%i) = %s', (b, s) => expect(bkpFmtSize(b)).toBe(s));

  const stamps: [string, string][] = [
    ['2026-09-15_14-03-07', '15.09.2026 14:03:07 Uhr'],
    ['2026-09-15', '15.09.2026'],
    ['jetzt', 'jetzt'],
    ['2026-9-15', '2026-9-15'],
  ];
  it.each(stamps)('bkpFmtStamp(%s) = %s', (s, out) => expect(bkpFmtStamp(s)).toBe(out));
  it('formats dates and leaves other text', () => {
    expect(bkpFmtDate('2026-01-05')).toBe('05.01.2026');
    expect(bkpFmtDate('unlesbar-x')).toBe('unlesbar-x');
  });
  it('builds today and the stamp from local time with two-digit parts', () => {
    const d = new Date(2026, 0, 5, 7, 8, 9);
    expect(bkpToday(d)).toBe('2026-01-05');
    expect(bkpStamp(d)).toBe('2026-01-05_07-08-09');
  });
});

describe('hostInvoke', () => {
  it('rejects at once without a host and never throws', async () => {
    await expect(hostInvoke('load_db', {})).rejects.toThrow(/unavailable/);
  });
  it('rejects arguments that cannot be sent instead of leaving the call pending', async () => {
    (window as unknown as { qzwHost: unknown }).qzwHost = {
      invoke: () => Promise.resolve('sent'),
      openExternal: () => Promise.resolve(true),
      chooseFolder: () => Promise.resolve(null),
      on: () => undefined,
    };
    const cyclic: Record<string, unknown> = {};
    cyclic['self'] = cyclic;
    await expect(hostInvoke('save_db', { data: () => 1 })).rejects.toThrow();
    await expect(hostInvoke('save_db', cyclic)).rejects.toThrow();
    await expect(hostInvoke('save_db', { n: 1n } as unknown as Record<string, unknown>)).rejects.toThrow();
    await expect(hostInvoke('save_db', { data: 'x' })).resolves.toBe('sent');
    delete (window as unknown as { qzwHost?: unknown }).qzwHost;
  });
});
