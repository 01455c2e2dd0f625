// The program with the application page built into it: the page loads and reaches the host.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Session, freshHome } from './webdriver.mjs';

test('the embedded application page loads and its commands reach the host', async () => {
  const home = freshHome();
  const s = await Session.start(process.env.QZW_HOST_BIN, home.env);
  try {
    await s.waitFor("document.readyState === 'complete'");
    const [href, hasHost, secure] = await s.execute('return [location.href, typeof window.qzwHost, isSecureContext];');
    assert.equal(href, 'app://localhost/index.html');
    assert.equal(hasHost, 'object');
    assert.equal(secure, true);
    const user = await s.invoke('os_user', '{}');
    assert.equal(user.ok, true);
    assert.equal(typeof user.value, 'string');
    const missing = await s.executeAsync('const r = await fetch("./gibt-es-nicht.txt"); return r.status;');
    assert.equal(missing.ok, false);  // only embedded assets are served
  } finally {
    await s.quit();
  }
});
