// The page reaches the host: commands through the bridge, their files in the default data folder.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { Session, freshHome } from './webdriver.mjs';

const binary = process.env.QZW_HOST_BIN;
let s;
let home;

before(async () => {
  home = freshHome();
  s = await Session.start(binary, home.env);
  await s.waitFor('window.hostReady === true');
});
after(async () => s && s.quit());

test('the embedded page is served from a secure origin with a frozen bridge object', async () => {
  const v = await s.execute(`return [location.href, isSecureContext, Object.isFrozen(window.qzwHost),
    Object.keys(window.qzwHost).sort().join(',')];`);
  assert.deepEqual(v, ['app://localhost/index.html', true, true, 'chooseFolder,credentials,http,invoke,on,openExternal']);
  const digest = await s.executeAsync(`const d = await crypto.subtle.digest('SHA-256', new TextEncoder().encode('abc'));
    return Array.from(new Uint8Array(d)).slice(0, 4);`);
  assert.deepEqual(digest, { ok: true, value: [0xba, 0x78, 0x16, 0xbf] });
});

test('save_db writes QUORVEX-NIS2.json into the default data folder and load_db returns it', async () => {
  const db = join(home.dataDir, 'QUORVEX-NIS2.json');
  assert.deepEqual(await s.invoke('load_db', '{}'), { ok: true, value: null });
  const text = JSON.stringify({ settings: { kunde: { name: 'Auenfeld Data Services GmbH' } }, umlaut: 'Größe' });
  assert.deepEqual(await s.invoke('save_db', JSON.stringify({ data: text, dir: '   ' })), { ok: true, value: null });
  assert.equal(readFileSync(db, 'utf8'), text);
  assert.equal(existsSync(`${db}.tmp`), false);
  assert.deepEqual(await s.invoke('load_db', JSON.stringify({ dir: null })), { ok: true, value: text });
});

test('backup commands answer with their JSON reports', async () => {
  const r = await s.invoke('db_backup', JSON.stringify({ today: '2026-03-01' }));
  assert.equal(r.ok, true);
  assert.deepEqual(JSON.parse(r.value), { created: true, file: 'nis2-backup-2026-03-01.json', deleted: [], count: 1 });
  const list = await s.invoke('db_list_backups', '{}');
  assert.equal(JSON.parse(list.value).daily[0].date, '2026-03-01');
  const bad = await s.invoke('db_restore', JSON.stringify({ name: '../QUORVEX-NIS2.json', ts: '' }));
  assert.deepEqual(bad, { ok: false, error: 'Ungueltiger Backup-Name', isError: true });
});

test('malformed, mistyped and unknown calls are rejected with an Error', async () => {
  for (const [cmd, args] of [['save_db', '{"data": '], ['save_db', '{"data": 5}'], ['close_guard', '{}'],
    ['nicht_da', '{}'], ['load_db', '[1]']]) {
    const r = await s.invoke(cmd, args);
    assert.equal(r.ok, false, `${cmd} ${args}`);
    assert.equal(r.isError, true);
    assert.ok(r.error.length > 0);
  }
  const notText = await s.executeAsync('return await window.qzwHost.invoke("load_db", { dir: "/x" });');
  assert.equal(notText.ok, false);
  assert.equal(existsSync('/x'), false);
});

test('the system opener refuses other schemes', async () => {
  const r = await s.executeAsync('return await window.qzwHost.openExternal("file:///etc/passwd");');
  assert.equal(r.ok, false);
});

test('many calls in a row are each answered once and in order', async () => {
  const r = await s.executeAsync(`const out = [];
    for (let i = 0; i < 200; i++) out.push(await window.qzwHost.invoke('save_db', JSON.stringify({ data: String(i) })));
    return [out.length, await window.qzwHost.invoke('load_db', '{}')];`);
  assert.deepEqual(r, { ok: true, value: [200, '199'] });
});

test('link interception takes only primary clicks on _blank or Ctrl/Shift links to the four schemes', async () => {
  const r = await s.execute(`
    const seen = [];
    const record = (ev) => { seen.push(ev.defaultPrevented); ev.preventDefault(); };
    window.addEventListener('click', record);
    const click = (href, target, init = {}) => {
      const a = document.createElement('a');
      a.href = href;
      if (target) a.target = target;
      a.textContent = 'x';
      document.body.append(a);
      a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init }));
      a.remove();
    };
    click('mailto:isb@auenfeld-ds.example', '_blank');      // taken
    click('file:///etc/hostname', '_blank');                // not one of the four schemes
    click('tel:+495115550', '', { ctrlKey: true });         // Ctrl makes any link external
    click('mailto:a@b.example', '');                        // same-window link without modifier
    click('mailto:a@b.example', '_blank', { altKey: true }); // Alt: left alone
    click('mailto:a@b.example', '_blank', { button: 1 });   // not the primary button
    window.removeEventListener('click', record);
    return seen;`);
  assert.deepEqual(r, [true, false, true, false, false, false]);
});
