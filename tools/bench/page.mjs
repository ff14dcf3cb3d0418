// The web page's figures in Debian's Chromium, each site beside a bare page (one canvas and
// one putImageData at load):
//   rest: wake-ups a second of the page's renderer processes (all their threads: scheduler
//     time slices), the median of one-second counts over the rest seconds, on the intro and
//     on the main screen after a click (so with a click tone before it);
//   first picture: milliseconds from the navigation's start to the first picture put on the
//     canvas, over http (median and range of five loads, each in a fresh browser context)
//     and once from file://.
// Usage: node tools/bench/page.mjs [SITE...]   (default build-web; KOLORIX_BENCH_REST seconds,
//        10). Needs Chromium and tests/web's playwright-core (npm ci in tests/web).
import {mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {basename, dirname, join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';

import {startServerProcess} from '../../tests/web/server_process.mjs';

const require = createRequire(new URL('../../tests/web/package.json', import.meta.url));
const {chromium} = require('playwright-core');

const kRestSeconds = Number(process.env.KOLORIX_BENCH_REST ?? 10);
const kLoads = 5;
const kBarePage = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body><canvas id="c" width="640" height="480"></canvas><script>
var picture = new ImageData(640, 480);
for (var i = 3; i < picture.data.length; i += 4) { picture.data[i] = 255; picture.data[i - 1] = 170; }
document.getElementById('c').getContext('2d').putImageData(picture, 0, 0);
</script></body></html>`;

// The first picture put on any canvas, in milliseconds since the navigation started.
function markFirstPicture() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    if (window.firstPictureMs === undefined) window.firstPictureMs = performance.now();
    return put.apply(this, args);
  };
}

function childrenOf(pid) {
  const children = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'latin1');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) children.push(Number(entry));
    } catch {
      // The process ended meanwhile.
    }
  }
  return children;
}

function renderers(ancestorPid) {
  const found = [];
  const visit = (pid) => {
    for (const child of childrenOf(pid)) {
      try {
        if (readFileSync(`/proc/${child}/cmdline`, 'latin1').includes('--type=renderer')) {
          found.push(child);
        }
      } catch {
        continue;
      }
      visit(child);
    }
  };
  visit(ancestorPid);
  return found;
}

function slices(pids) {
  let sum = 0;
  for (const pid of pids) {
    try {
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        sum += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'latin1').split(' ')[2]);
      }
    } catch {
      // A renderer that ended has no more wake-ups.
    }
  }
  return sum;
}

// The median of one-second counts: Chromium's renderers have bursts of their own now and
// then (a thousand slices in a second, with the page or without it), which a mean over a
// short window would make the page's. The browser is this program's only child.
async function wakeupsPerSecond() {
  const pids = renderers(process.pid);
  const counts = [];
  for (let second = 0; second < kRestSeconds; second++) {
    const before = slices(pids);
    await new Promise((done) => setTimeout(done, 1000));
    counts.push(slices(pids) - before);
  }
  return counts.sort((a, b) => a - b)[Math.floor(counts.length / 2)];
}

async function launch() {
  const args = ['--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({executablePath: '/usr/bin/chromium', args});
}

async function firstPictureMs(browser, url) {
  const context = await browser.newContext({viewport: {width: 1400, height: 1000}});
  await context.addInitScript(markFirstPicture);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.firstPictureMs !== undefined, null, {timeout: 20000});
  const ms = await page.evaluate(() => window.firstPictureMs);
  await context.close();
  return ms;
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const f = (v) => v.toFixed(1);
  return `${f(sorted[Math.floor(sorted.length / 2)])} ${f(sorted[0])} ${f(sorted.at(-1))}`;
}

async function clickPicture(page, x, y) {
  const box = await page.locator('canvas').first().boundingBox();
  await page.mouse.move(box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480);
  await page.mouse.down();
  await page.waitForTimeout(80);
  await page.mouse.up();
}

async function rows(name, folder, isGame) {
  // The server in a process of its own: in this one it would wait behind the browser
  // driver's messages, which a page of many files feels more than a page of one.
  const server = startServerProcess(folder);
  const url = `http://127.0.0.1:${await server.port}/`;
  let browser = await launch();
  try {
    const firsts = [];
    for (let i = 0; i < kLoads; i++) firsts.push(await firstPictureMs(browser, url));
    const fromFile = await firstPictureMs(browser, pathToFileURL(join(folder, 'index.html')).href);
    console.log(`${name} first picture ms med/min/max ${summary(firsts)} (file:// ${fromFile.toFixed(1)})`);
    // A fresh browser, so that only the one page's renderer is counted.
    await browser.close();
    browser = await launch();
    const context = await browser.newContext({viewport: {width: 1400, height: 1000}});
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForTimeout(5000);  // the browser's own start-up work is over
    const rest = [await wakeupsPerSecond()];
    if (isGame) {
      await page.keyboard.press('F2');  // the intro ends
      await page.waitForTimeout(1000);
      await clickPicture(page, 40, 14);  // "Weiter"
      await page.waitForTimeout(4000);  // the main screen is set up, the sound put to rest
      rest.push(await wakeupsPerSecond());
    }
    console.log(`${name} rest wakeups/s ${isGame ? 'intro/main' : ''} ${rest.map((v) => v.toFixed(2)).join(' ')}`);
    await context.close();
  } finally {
    await browser.close();
    server.child.kill();
  }
}

const sites = process.argv.slice(2);
const bare = mkdtempSync(join(tmpdir(), 'bare-page-'));
writeFileSync(join(bare, 'index.html'), kBarePage);
try {
  await rows('bare page', bare, false);
  for (const site of sites.length ? sites : ['build-web']) {
    const folder = resolve(site);
    await rows(`${basename(dirname(folder))}/${basename(folder)}`, folder, true);
  }
} finally {
  rmSync(bare, {recursive: true, force: true});
}
