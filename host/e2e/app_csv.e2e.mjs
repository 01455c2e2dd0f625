// The register CSV import in the real host: WebKit reads the chosen file's bytes, the preview
// tells what it found, nothing is stored before "Replace all rows", and the rows then reach the
// database file.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, realpathSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { Session, freshHome } from './webdriver.mjs';

const binary = realpathSync(process.env.QZW_HOST_BIN);
const READY = "document.documentElement.dataset.ready === '1'";
const DIALOG = "document.getElementById('csvImportDialog')";

function storedR3(dataDir) {
  const file = join(dataDir, 'QUORVEX-NIS2.json');
  if (!existsSync(file)) return null;
  try {
    return JSON.parse(readFileSync(file, 'utf8')).register?.reg_3 ?? null;
  } catch {
    return null;
  }
}

/** Hands bytes to the register's file input as a chosen file, as the file dialog would. */
function chooseFile(s, name, bytes) {
  return s.execute(
    `const input = document.querySelector('#regcard-3 input.reg-import-file');
     const dt = new DataTransfer();
     dt.items.add(new File([new Uint8Array(arguments[1])], arguments[0], { type: 'text/csv' }));
     input.files = dt.files;
     input.dispatchEvent(new Event('change', { bubbles: true }));`,
    [name, [...bytes]],
  );
}

async function dialogText(s) {
  await s.waitFor(DIALOG);
  return s.execute(`return ${DIALOG}.textContent.replace(/\\s+/g, ' ');`);
}

test('a Windows-1252 comma file with English option labels is previewed, then stored by Replace', async () => {
  const home = freshHome();
  const s = await Session.start(binary, home.env);
  try {
    await s.waitFor(READY, 20000);
    await s.cmd('POST', `/element/${await s.find('#tabs [data-view="register"]')}/click`, {});
    await s.waitFor("document.querySelector('#regcard-3 input.reg-import-file')");

    // A PNG renamed to .csv is refused and changes nothing.
    await chooseFile(s, 'photo.csv', [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d]);
    assert.match(await dialogText(s), /Not a CSV file: it contains binary data \(NUL bytes\)/);
    assert.equal(await s.execute(`return ${DIALOG}.querySelectorAll('[data-role="replace"]').length;`), 0);
    await s.cmd('POST', `/element/${await s.find('#csvImportDialog [data-role="cancel"]')}/click`, {});
    await s.waitFor(`!${DIALOG}`);

    const text =
      'System ID/identifier,Designation,Type (server/client/network component/mobile),Location/retrieval\r\n' +
      'AST-92,Drucker,network component,Büro 2. OG\r\n';
    await chooseFile(s, 'windows.csv', Buffer.from(text, 'latin1'));
    const preview = await dialogText(s);
    assert.match(preview, /Windows-1252 \(the file is not UTF-8/);
    assert.match(preview, /comma \(,\)/);
    assert.match(preview, /“network component” → “Netzkomponente” \(1×\)/);
    assert.match(preview, /Büro 2\. OG/);
    const before = await s.execute("return document.querySelector('#regcard-3 .reg-count').textContent;");
    await s.cmd('POST', `/element/${await s.find('#csvImportDialog [data-role="replace"]')}/click`, {});
    await s.waitFor(`!${DIALOG}`);
    await s.waitFor("document.querySelector('#regcard-3 .reg-count').textContent === '1 row(s)'");
    assert.notEqual(before, '1 row(s)');

    const end = Date.now() + 10000;
    let rows = storedR3(home.dataDir);
    while (!(rows && rows.length === 1) && Date.now() < end) {
      await sleep(100);
      rows = storedR3(home.dataDir);
    }
    assert.deepEqual(rows?.[0]?.slice(0, 4), ['AST-92', 'Drucker', 'Netzkomponente', 'Büro 2. OG']);
  } finally {
    await s.quit();
  }
});
