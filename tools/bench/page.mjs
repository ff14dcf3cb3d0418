// The web page's figures in Debian's Chromium, each site beside bare pages that put one
// picture of one colour on a canvas: a page that draws it in a script of its own (the bare
// page), one whose script fetches a tiny WebAssembly program that draws it (the bare
// WebAssembly page), and that program built with emscripten's runtime, which the game's
// page also loads (the bare emscripten page; built here when emcc is installed):
//   rest: wake-ups a second of the page's renderer processes (all their threads: scheduler
//     time slices), the median of one-second counts over the rest seconds, on the intro and
//     on the main screen after a click (so with a click tone before it);
//   first picture: milliseconds from the navigation's start to the first picture put on the
//     canvas, over http, the pages taking turns (median and range of five loads): a first
//     visit, in a fresh browser context, and a returning one, the third load in that context
//     after two that ended by leaving the page; and once from file://.
// Usage: node tools/bench/page.mjs [SITE...]   (default build-web; KOLORIX_BENCH_REST seconds,
//        10). Needs Chromium and tests/web's playwright-core (npm ci in tests/web).
import {spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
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
const kBareWasmPage = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare wasm</title></head>
<body><canvas id="c" width="640" height="480"></canvas><script>
WebAssembly.instantiateStreaming(fetch('fill.wasm')).then(function(result) {
  var program = result.instance.exports;
  var picture = new Uint8ClampedArray(program.memory.buffer, program.Fill(), 640 * 480 * 4);
  document.getElementById('c').getContext('2d').putImageData(new ImageData(picture, 640, 480), 0, 0);
});
</script></body></html>`;
const kBareEmscriptenPage = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare emscripten</title></head>
<body><canvas id="c" width="640" height="480"></canvas><script src="bare.js"></script></body></html>`;
const kProgram = new URL('bare_page.c', import.meta.url).pathname;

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

async function firstPictureOf(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.firstPictureMs !== undefined, null, {timeout: 20000})
      .catch((error) => { throw new Error(`${url}: no picture (${error.message})`); });
  return page.evaluate(() => window.firstPictureMs);
}

// A first visit and a returning one, in milliseconds (the returning one null if not asked).
async function firstPictureMs(browser, url, returning) {
  const context = await browser.newContext({viewport: {width: 1400, height: 1000}});
  await context.addInitScript(markFirstPicture);
  const page = await context.newPage();
  const first = await firstPictureOf(page, url);
  let again = null;
  for (let visit = 0; returning && visit < 2; visit++) {
    await page.waitForTimeout(1500);  // the game waits on its intro
    await page.goto('about:blank');  // leaving is the game's regular end
    await page.waitForTimeout(1500);
    again = await firstPictureOf(page, url);
  }
  await context.close();
  return {first, again};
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

async function firstPictures(pages) {
  const browser = await launch();
  try {
    for (let i = 0; i < kLoads; i++) {
      for (const page of pages) {
        const {first, again} = await firstPictureMs(browser, page.url, true);
        page.firsts.push(first);
        page.agains.push(again);
      }
    }
    for (const page of pages) {
      // A page opened from a file may fetch nothing, so the bare pages that fetch a program
      // have no such figure.
      const fromFile = page.fetches ? null
          : await firstPictureMs(browser, pathToFileURL(join(page.folder, 'index.html')).href, false);
      console.log(`${page.name} first picture ms med/min/max first visit ${summary(page.firsts)}, ` +
                  `returning ${summary(page.agains)}${fromFile ? ` (file:// ${fromFile.first.toFixed(1)})` : ''}`);
    }
  } finally {
    await browser.close();
  }
}

async function rest(page, isGame) {
  // A fresh browser, so that only the one page's renderer is counted.
  const browser = await launch();
  try {
    const context = await browser.newContext({viewport: {width: 1400, height: 1000}});
    const tab = await context.newPage();
    await tab.goto(page.url);
    await tab.waitForTimeout(5000);  // the browser's own start-up work is over
    const counts = [await wakeupsPerSecond()];
    if (isGame) {
      await tab.keyboard.press('F2');  // the intro ends
      await tab.waitForTimeout(1000);
      await clickPicture(tab, 40, 14);  // "Weiter"
      await tab.waitForTimeout(4000);  // the main screen is set up, the sound put to rest
      counts.push(await wakeupsPerSecond());
    }
    console.log(`${page.name} rest wakeups/s ${isGame ? 'intro/main' : ''} ${counts.map((v) => v.toFixed(2)).join(' ')}`);
    await context.close();
  } finally {
    await browser.close();
  }
}

// Builds a bare page's program; false (and why) where emcc is missing or fails.
function emcc(name, args) {
  const built = spawnSync('emcc', ['-O2', kProgram, ...args],
                          {env: {...process.env, NODE_PATH: '/usr/share/nodejs'}, encoding: 'utf8'});
  if (built.status === 0) return true;
  console.log(`${name}: not measured (emcc: ${built.error?.message ?? built.stderr.trim()})`);
  return false;
}

function barePages(scratch) {
  const pages = [];
  const add = (name, html, args) => {
    const folder = join(scratch, String(pages.length));
    mkdirSync(folder);
    if (args && !emcc(name, args(folder))) return;
    writeFileSync(join(folder, 'index.html'), html);
    pages.push({name, folder, fetches: args !== null});
  };
  add('bare page', kBarePage, null);
  add('bare WebAssembly page', kBareWasmPage,
      (folder) => ['--no-entry', '-sEXPORTED_FUNCTIONS=_Fill', '-o', join(folder, 'fill.wasm')]);
  add('bare emscripten page', kBareEmscriptenPage,
      (folder) => ['-DWITH_RUNTIME', '-sENVIRONMENT=web', '-o', join(folder, 'bare.js')]);
  return pages;
}

const scratch = mkdtempSync(join(tmpdir(), 'bare-pages-'));
const servers = [];
try {
  const bare = barePages(scratch);
  const games = (process.argv.length > 2 ? process.argv.slice(2) : ['build-web']).map((site) => {
    const folder = resolve(site);
    return {name: `${basename(dirname(folder))}/${basename(folder)}`, folder};
  });
  const pages = [...bare, ...games];
  for (const page of pages) {
    // The server in a process of its own: in this one it would wait behind the browser
    // driver's messages, which a page of many files feels more than a page of one.
    const server = startServerProcess(page.folder);
    servers.push(server);
    page.url = `http://127.0.0.1:${await server.port}/`;
    page.firsts = [];
    page.agains = [];
  }
  await firstPictures(pages);
  await rest(bare[0], false);
  for (const game of games) await rest(game, true);
} finally {
  for (const server of servers) server.child.kill();
  rmSync(scratch, {recursive: true, force: true});
}
