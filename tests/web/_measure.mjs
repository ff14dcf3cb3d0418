import {chromium} from 'playwright-core';
import {serve} from '../../tools/web/serve.mjs';
const old = await import('/tmp/old_serve.mjs');
const site = process.argv[2];
function counting(server) {
  const open = new Set(); let closed = 0;
  server.on('connection', (s) => { open.add(s); s.on('close', () => { closed += s.bytesWritten; open.delete(s); }); });
  return () => closed + [...open].reduce((a, s) => a + s.bytesWritten, 0);
}
const browser = await chromium.launch({executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update']});
for (const [label, start, workers] of [['before (old server, no worker)', old.serve, 'block'], ['new server, worker blocked', serve, 'block'], ['now (precompressed, ETag, worker)', serve, 'allow']]) {
  const server = await start(site, 0);
  const sent = counting(server);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.newContext({serviceWorkers: workers, viewport: {width: 1400, height: 1000}});
  const visit = async () => {
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.kolorixStatus?.frames > 0);
    if (workers === 'allow') await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 20000}).catch(() => {});
    await page.waitForTimeout(1500);
    await page.close();
  };
  const a = sent(); await visit(); const first = sent() - a;
  const b = sent(); await visit(); const second = sent() - b;
  const c = sent(); await visit(); const third = sent() - c;
  console.log(`${label}: first visit ${first} bytes, second ${second}, third ${third}`);
  await context.close(); server.close();
}
await browser.close();
