import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type Antwort = { resolve: unknown } | { reject: string };

/** Loads the output path with a fake host that answers `save_file` as given. */
async function mitHost(antwort: Antwort): Promise<{
  downloadFile: typeof import('./download').downloadFile;
  calls: { cmd: string; args: Record<string, unknown> }[];
}> {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  (window as unknown as { qzwHost: unknown }).qzwHost = {
    invoke: (cmd: string, json: string) => {
      calls.push({ cmd, args: JSON.parse(json) as Record<string, unknown> });
      return 'reject' in antwort ? Promise.reject(new Error(antwort.reject)) : Promise.resolve(antwort.resolve);
    },
    openExternal: () => Promise.resolve(true),
    chooseFolder: () => Promise.resolve(null),
    on: () => undefined,
  };
  vi.resetModules();
  const mod = await import('./download');
  return { downloadFile: mod.downloadFile, calls };
}

describe('downloadFile in the host', () => {
  beforeEach(() => {
    document.body.innerHTML = '<div id="toast"></div>';
    URL.createObjectURL = () => 'blob:x';
    URL.revokeObjectURL = () => undefined;
  });
  afterEach(() => {
    delete (window as unknown as { qzwHost?: unknown }).qzwHost;
  });
  const toast = (): string => document.getElementById('toast')?.textContent ?? '';

  it.each([
    [
      'names the file the host wrote, not the proposed name',
      { resolve: '/home/u/Documents/Backup.csv' },
      { art: 'gespeichert', datei: '/home/u/Documents/Backup.csv' },
      'Saved: /home/u/Documents/Backup.csv',
    ],
    ['a cancelled dialog', { resolve: false }, { art: 'abgebrochen' }, 'Saving cancelled'],
    ['an answer without a name claims no name', { resolve: true }, { art: 'gespeichert', datei: '' }, 'Saved'],
    [
      'a failed write falls back to the browser download and says why',
      { reject: 'disk full' },
      { art: 'browser' },
      'Saving failed: disk full',
    ],
  ] as const)('%s', async (_name, antwort, ergebnis, meldung) => {
    const { downloadFile, calls } = await mitHost(antwort);
    const result = await downloadFile('Register.csv', 'a;b', 'text/csv');
    expect(result).toEqual(ergebnis);
    expect(toast()).toBe(meldung);
    expect(calls).toEqual([{ cmd: 'save_file', args: { name: 'Register.csv', b64: btoa('a;b') } }]);
  });
});
