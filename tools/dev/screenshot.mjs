import { chromium } from 'playwright-core';
const b = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'],
});
const p = await b.newPage({ viewport: { width: 1320, height: 880 } });
p.on('console', (m) => console.log('console:', m.text()));
p.on('pageerror', (e) => console.log('pageerror:', e.message));
await p.goto(process.argv[2] ?? 'http://localhost:8090/index.html');
await p.waitForTimeout(800);
await p.screenshot({ path: process.argv[3] ?? '/tmp/shot.png' });
await b.close();
