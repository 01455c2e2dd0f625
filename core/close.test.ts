// The close and write paths of the desktop host against a scripted host: writes land one at a time
// in the folder they were made for, a close during start-up writes nothing, a slow write makes the
// close ask, a failed write makes it ask with the host's reason.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

interface Call {
  cmd: string;
  args: Record<string, unknown>;
  answer: (v: unknown) => void;
  fail: (e: Error) => void;
}
const calls: Call[] = [];
const listeners: Record<string, ((d: unknown) => void)[]> = {};

beforeAll(() => {
  (window as unknown as { qzwHost: unknown }).qzwHost = {
    invoke: (cmd: string, argsJson: string) =>
      new Promise((answer, fail) => calls.push({ cmd, args: JSON.parse(argsJson), answer, fail })),
    openExternal: () => Promise.resolve(true),
    chooseFolder: () => Promise.resolve(null),
    on: (event: string, fn: (d: unknown) => void) => (listeners[event] ??= []).push(fn),
  };
  document.body.innerHTML = '<div id="saveIndicator"></div><span id="hdrSaveText"></span>';
});

// The modules read the host object when they load.
const load = async () => ({
  persist: await import('./persist'),
  close: await import('./close'),
  bridge: await import('./bridge'),
  state: await import('./state'),
});

const pending = (cmd: string): Call[] => calls.filter((c) => c.cmd === cmd);
const settle = async (): Promise<void> => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};
/** Opens the store and answers whatever it wrote on opening, so each case starts with an idle queue. */
async function openIdle(persist: Awaited<ReturnType<typeof load>>['persist']): Promise<void> {
  persist.openStore();
  for (let i = 0; i < 3; i++) {
    calls.filter((c) => c.cmd === 'save_db').forEach((c) => c.answer(null));
    await settle();
  }
  calls.length = 0;
}
const requestClose = (): void => listeners['qzw-close-requested']?.forEach((fn) => fn(null));
const dialogTitle = (): string | null => document.getElementById('uiConfirmTitle')?.textContent ?? null;

describe('desktop host: writes and closing', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    calls.length = 0;
    localStorage.clear();
  });
  afterEach(() => {
    vi.useRealTimers();
    document.getElementById('uiConfirm')?.remove();
  });

  it('a close before the stored document is loaded ends the program and writes nothing', async () => {
    const { persist, close, state } = await load();
    expect(persist.storeIsOpen()).toBe(false);
    close.installCloseHandling();
    state.state.settings.kunde = { organisation: 'leer' };
    persist.saveState();
    persist.flushOnUnload();
    requestClose();
    await settle();
    expect(pending('save_db')).toHaveLength(0);
    expect(pending('app_beenden')).toHaveLength(1);
    expect(localStorage.getItem('zephra_standalone_v1')).toBeNull();
    pending('app_beenden')[0]!.fail(new Error('window stays for the next case'));
    await settle();
  });

  it('writes go out one at a time, the newest text wins, each to the folder it was made for', async () => {
    const { persist, bridge, state } = await load();
    await openIdle(persist);
    bridge.setDataDir('/share/A');
    state.state.settings.kunde = { organisation: 'eins' };
    persist.saveState();
    expect(pending('save_db')).toHaveLength(0); // nothing inside the click
    vi.advanceTimersByTime(persist.SAVE_DELAY_MS);
    expect(pending('save_db')).toHaveLength(1);
    // While the first write is in flight: two more changes, then the folder changes.
    state.state.settings.kunde = { organisation: 'zwei' };
    persist.saveState();
    state.state.settings.kunde = { organisation: 'drei' };
    persist.saveState();
    bridge.setDataDir('/share/B'); // hands the pending change over for folder A first
    state.state.settings.kunde = { organisation: 'vier' };
    persist.saveState();
    vi.advanceTimersByTime(persist.SAVE_DELAY_MS);
    expect(pending('save_db')).toHaveLength(1); // still one in flight
    pending('save_db')[0]!.answer(null);
    await settle();
    expect(pending('save_db')).toHaveLength(2);
    pending('save_db')[1]!.answer(null);
    await settle();
    const writes = pending('save_db').map((c) => [c.args['dir'], JSON.parse(String(c.args['data'])).settings.kunde]);
    expect(writes).toEqual([
      ['/share/A', { organisation: 'eins' }],
      ['/share/A', { organisation: 'drei' }],
      ['/share/B', { organisation: 'vier' }],
    ]);
    expect(document.getElementById('saveIndicator')?.textContent).toBe('Saving…');
    pending('save_db')[2]!.answer(null);
    await settle();
    expect(document.getElementById('saveIndicator')?.textContent).toMatch(/^Saved ✓/);
    // The key-value copy is only a cache in the host: written when idle, not with every change.
    expect(localStorage.getItem('zephra_standalone_v1')).toBeNull();
    persist.writeCache();
    expect(JSON.parse(localStorage.getItem('zephra_standalone_v1')!).settings.kunde.organisation).toBe('vier');
  });

  it('a slow write makes the close ask; "Keep waiting" loses nothing, and the answer closes it', async () => {
    const { persist, close, state } = await load();
    await openIdle(persist);
    state.state.settings.kunde = { organisation: 'langsam' };
    persist.saveState();
    requestClose();
    await settle();
    expect(pending('save_db')).toHaveLength(1); // the close wrote the pending change at once
    vi.advanceTimersByTime(close.WRITE_WAIT_MS);
    await settle();
    expect(dialogTitle()).toBe('Still saving');
    expect(document.querySelector('#uiConfirm .qz-modal-msg')?.textContent).toMatch(/will be lost/);
    document.querySelector<HTMLElement>('#uiConfirm [data-role="cancel"]')!.click(); // keep waiting
    vi.advanceTimersByTime(close.WRITE_WAIT_MS - 10);
    await settle();
    expect(pending('app_beenden')).toHaveLength(0);
    pending('save_db')[0]!.answer(null);
    await settle();
    await settle();
    expect(pending('app_beenden')).toHaveLength(1);
    pending('app_beenden')[0]!.fail(new Error('window stays for the next case'));
    await settle();
  });

  it('a failed write shows the host reason and makes the close ask', async () => {
    const { persist, state } = await load();
    await openIdle(persist);
    state.state.settings.kunde = { organisation: 'abgelehnt' };
    persist.saveState();
    vi.advanceTimersByTime(persist.SAVE_DELAY_MS);
    pending('save_db')[0]!.fail(new Error('Der Ordner /share/A ist schreibgeschützt'));
    await settle();
    expect(document.getElementById('saveIndicator')?.textContent).toBe('Not saved');
    expect(document.getElementById('hdrSaveText')?.textContent).toBe(
      'Not saved: Der Ordner /share/A ist schreibgeschützt',
    );
    requestClose();
    await settle();
    await settle();
    expect(dialogTitle()).toBe('Changes not saved');
    expect(document.querySelector('#uiConfirm .qz-modal-msg')?.textContent).toContain('schreibgeschützt');
    expect(document.querySelector('#uiConfirm [data-action="close-save-copy"]')).not.toBeNull();
    expect(pending('app_beenden')).toHaveLength(0);
    // The next successful write clears "Not saved".
    document.querySelector<HTMLElement>('#uiConfirm [data-role="cancel"]')!.click();
    persist.saveState();
    vi.advanceTimersByTime(persist.SAVE_DELAY_MS);
    pending('save_db')[1]!.answer(null);
    await settle();
    expect(document.getElementById('saveIndicator')?.textContent).toMatch(/^Saved ✓/);
    expect(persist.lastWriteFailure()).toBeNull();
  });
});
