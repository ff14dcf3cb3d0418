// Plays the web page in Debian's Chromium and holds every screen against the headless
// device's screen for the same moment (the replay tool's shots). The first game is clicked
// the way a person clicks (a move, 120 ms, a hold of 30-160 ms or a quick tap, 180 ms to the
// next move, never waiting for the page), and every click's effect must show at once.
//   node browser_test.mjs --site build-web --replay build/kolorix-replay
// The page's clock is fixed, so every hidden combination is drawn from the same seed; the
// headless run starts early by exactly the time it takes to reach its first game, so its
// seed is the same too. A first game is lost (which shows the combination), the second is
// won at once, a name is entered, the page is reloaded and "Fames" must show the name.
// Beside that, what only Chromium's protocol measures or only Playwright drives: the main
// thread's and processes' load, the tone lengths, a phone's on-screen keyboard, the page
// from a file, the installed game's downloads and manifest, the browser's own download and
// file chooser. The player's other paths run in every engine in engines_test.mjs.
import {spawn} from 'node:child_process';
import {cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {pathToFileURL} from 'node:url';
import {delimiter, join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';

import {chromium} from 'playwright-core';

import {serve} from '../../apps/web/serve.mjs';

import {canvasDifference, cp437Name, dosFamesFile, firstGameReference, guessClicks, heldLockNames, kEnde, kFames,
        kFamesOk, kHiddenY, kHoleY, kMergedFames, kNeu, kOk, kPageTime, kPegColours, kPlayerName, kRgb, kWeiter,
        pictureReader, readPng, recordTones, replay, replayClick, sameRgb} from './game_reference.mjs';
import {argument, check, finish, results, run} from './report.mjs';

function findOnPath(names) {
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of names) {
      const candidate = join(folder, name);
      if (folder && existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// ---- the page ----

async function canvasPoint(page, [x, y]) {
  const box = await page.locator('#kolorix-screen').boundingBox();
  return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480];
}

// A person's clicks: each is counted, and one whose effect does not show is lost.
const person = {clicks: 0, lost: 0};
async function personClick(page, at, button = 'left') {
  person.clicks++;
  const [x, y] = await canvasPoint(page, at);
  await page.mouse.move(x, y);
  await page.waitForTimeout(120);
  await page.mouse.down({button});
  // Every fourth click a quick tap; the others held 30 to 160 ms.
  if (person.clicks % 4 !== 0) await page.waitForTimeout(30 + (person.clicks * 37) % 131);
  await page.mouse.up({button});
  await page.waitForTimeout(180);
}

async function canvasRgb(page, [x, y]) {
  return page.evaluate(([px, py]) => window.kolorixPixel(px, py), [x, y]);
}

async function toneCount(page, hertz) {
  return page.evaluate((h) => window.kolorixTones.filter((tone) => tone.hertz === h).length, hertz);
}

// Clicks until `effect` (an async test of the page) holds within two seconds of a click,
// as a player repeats a click that did nothing; each repeat counts a lost click.
async function clickUntil(page, at, button, effect, what) {
  for (let tries = 0; tries < 4; tries++) {
    const before = await effect.before?.(page);
    await personClick(page, at, button);
    const started = Date.now();
    while (Date.now() - started < 2000) {
      if (await effect.holds(page, before)) return;
      await page.waitForTimeout(20);
    }
    person.lost++;
    results.push(`lost: ${what} (click ${person.clicks})`);
  }
  throw new Error(`${what} never took effect`);
}

// The effects a person's click must have: a colour field sounds its click and shows its
// colour beside "Ausgesuchte Farbe:"; a left click on a hole shows the peg, a right click
// the empty hole again; "O.K." sounds its click (the scored row is held against the
// headless device's afterwards).
function effectOf(click, attempt, selected) {
  const rowX = 590 - 53 * (attempt - 1);
  if (click.field !== undefined) {
    return {
      before: (page) => toneCount(page, 2100),
      holds: async (page, tones) => await toneCount(page, 2100) > tones &&
                                    sameRgb(await canvasRgb(page, [480, 445]), kRgb[click.field]),
    };
  }
  if (click.hole !== undefined) {
    const colour = click.button === 'right' ? 7 : selected;
    return {holds: async (page) => sameRgb(await canvasRgb(page, [rowX + 8, kHiddenY[click.hole]]),
                                           kRgb[colour])};
  }
  return {
    before: (page) => toneCount(page, 3000),
    holds: async (page, tones) => await toneCount(page, 3000) > tones,
  };
}

async function waitIdle(page) {
  await page.waitForFunction(() => window.kolorixStatus?.idle === true, null,
                             {polling: 5, timeout: 20000});
}

async function clickCanvas(page, at, button = 'left') {
  await waitIdle(page);
  const [x, y] = await canvasPoint(page, at);
  await page.mouse.click(x, y, {button});
}

// Failing screens are kept beside the expected ones for a look: KOLORIX_WEB_TEST_KEEP=DIR.
async function expectScreen(page, folder, shot, what) {
  const result = await canvasDifference(page, readPng(join(folder, shot)));
  const ok = check(result.count === 0, what,
                   result.count < 0 ? 'no picture on the canvas' :
                                      `${result.count} pixels differ, the first at ${result.first}`);
  const keep = process.env.KOLORIX_WEB_TEST_KEEP;
  if (!ok && keep && result.count > 0) {
    await page.locator('#kolorix-screen').screenshot({path: join(keep, `page-${shot}`)});
    writeFileSync(join(keep, `expected-${shot}`), readFileSync(join(folder, shot)));
  }
  return result;
}

async function storedHallOfFame(page) {
  return page.evaluate(() => new Promise((done) => {
    const request = indexedDB.open('/kolorix');
    request.onerror = () => done(null);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return done(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/kolorix/Fames.wdh');
      get.onsuccess = () => done(get.result ? Array.from(get.result.contents) : null);
      get.onerror = () => done(null);
    };
  }));
}

// The main screen as the headless device shows it when its first game is set up.
let mainScreen = null;

// "Weiter", then the main screen drawn and its first game announced: a press that came
// earlier could be read by the start of the game instead of the board.
async function toMainScreen(page, press) {
  await press(page, kWeiter);
  const result = await canvasDifference(page, mainScreen);
  if (result.count !== 0) throw new Error(`no main screen: ${result.count} pixels differ`);
  await waitIdle(page);
}

// From the intro of a page that has just loaded: a key, "Weiter" and "Fames", which must show
// `file` as the headless device (started at `time`) shows that file.
async function expectFames(page, tool, time, file, what) {
  const reference = replay(tool, [`time ${time}`, 'wait 200', 'type x', 'wait 300', replayClick(kWeiter),
                                  'wait 500', replayClick(kFames), 'wait 500', 'shot fames.png'],
                           {'Fames.wdh': file});
  await waitIdle(page);
  await page.keyboard.press('Enter');
  await toMainScreen(page, clickCanvas);
  await clickCanvas(page, kFames);
  await waitIdle(page);
  await expectScreen(page, reference, 'fames.png', what);
  rmSync(reference, {recursive: true, force: true});
}

const kDesktop = {viewport: {width: 1400, height: 1000}};

// Runs `work` in a fresh browser context (its own storage), closed afterwards.
async function inContext(browser, options, work) {
  const context = await browser.newContext(options);
  try {
    return await work(context);
  } finally {
    await context.close();
  }
}

// A fresh page of `context` with the fixed clock and the tone recorder; its console errors
// and page errors go to `problems`.
async function openGame(context, url, problems) {
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.clock.setFixedTime(kPageTime);
  await page.addInitScript(recordTones);
  await page.addInitScript(pictureReader);
  await page.goto(url);
  return page;
}

// A finger held still on the picture for `ms` (a tap by default), through the browser's own
// touch input, timed by the browser in one command: a hold timed from here stretches when the
// machine is busy, and a tap held past the page's long press is a different input.
const devtoolsOf = new WeakMap();
async function holdFinger(page, at, ms) {
  await waitIdle(page);
  const [x, y] = await canvasPoint(page, at);
  if (!devtoolsOf.has(page)) devtoolsOf.set(page, await page.context().newCDPSession(page));
  await devtoolsOf.get(page).send('Input.synthesizeTapGesture', {x, y, duration: ms, tapCount: 1,
                                                                 gestureSourceType: 'touch'});
}

const tapCanvas = (page, at) => holdFinger(page, at, 60);

// The page's first game is the seeded one: past the intro and instructions, the hidden
// combination plugged in at the first attempt, up to the name prompt. `press` clicks or taps.
async function winToPrompt(page, hidden, press) {
  await waitIdle(page);
  await press(page, [320, 240]);  // the intro ends on a click too
  await toMainScreen(page, press);
  for (const {at} of guessClicks(hidden, 1)) await press(page, at);
  await page.waitForFunction(() => window.kolorixStatus.typing, null, {timeout: 20000});
  await waitIdle(page);
}

// "ENDE !" from the main screen, then the names of the Hall of Fame as stored.
async function endAndReadNames(page, press) {
  const saves = await page.evaluate(() => window.kolorixStatus.saves);
  await press(page, kEnde);
  await page.waitForFunction(() => window.kolorixStatus.ended, null, {timeout: 10000});
  await page.waitForFunction((before) => window.kolorixStatus.saves > before, saves,
                             {timeout: 10000});
  return storedNames(page);
}

async function storedNames(page) {
  const stored = await storedHallOfFame(page);
  const names = [];
  for (let slot = 0; stored && slot < 10; slot++) {
    names.push(cp437Name(stored.slice(slot * 258, slot * 258 + 258)));
  }
  return names;
}

// The colour shown in the middle of a hole of the first row.
async function holeCentre(page, hole) {
  return page.evaluate(([x, y]) => Array.from(window.kolorixPicture()
                                                  .subarray((y * 640 + x) * 4, (y * 640 + x) * 4 + 4)),
                       [590, kHoleY[hole]]);
}

// A phone, 740 x 360 at 2x, played with a finger: a peg put in, taken out again with a long
// press, put back; the won game's name typed on the on-screen keyboard, which types into the
// page's text field.
async function phoneGame(browser, url, hidden, problems) {
  const phone = {viewport: {width: 740, height: 360}, deviceScaleFactor: 2, hasTouch: true,
                 isMobile: true};
  await inContext(browser, phone, async (context) => {
    const page = await openGame(context, url, problems);
    await waitIdle(page);
    await tapCanvas(page, [320, 240]);
    await toMainScreen(page, tapCanvas);
    const [colour, hole] = guessClicks(hidden, 1);
    await waitIdle(page);
    const empty = await holeCentre(page, 0);
    await tapCanvas(page, colour.at);
    await tapCanvas(page, hole.at);
    await waitIdle(page);
    const plugged = await holeCentre(page, 0);
    await holdFinger(page, hole.at, 800);
    await waitIdle(page);
    const taken = await holeCentre(page, 0);
    check(plugged.join() !== empty.join() && taken.join() === empty.join(),
          'phone: a tap plugs a peg, a long press takes it out again',
          `empty ${empty}, plugged ${plugged}, after the long press ${taken}`);
    await tapCanvas(page, hole.at);
    const guess = guessClicks(hidden, 1).slice(2);
    for (const {at} of guess) await tapCanvas(page, at);
    await page.waitForFunction(() => window.kolorixStatus.typing, null, {timeout: 20000});
    await waitIdle(page);
    check(await page.evaluate(() => document.activeElement?.id) === 'kolorix-typing',
          'phone: the name prompt focuses the text field (the on-screen keyboard opens)');
    await page.keyboard.insertText('Müller');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !window.kolorixStatus.typing, null, {timeout: 10000});
    check(await page.evaluate(() => document.activeElement?.id) !== 'kolorix-typing',
          'phone: the text field lets go of the focus after the name');
    const names = await endAndReadNames(page, tapCanvas);
    check(names[0] === 'Müller', 'phone: the name typed on the on-screen keyboard is kept',
          names.join(' | '));
  });
}

// The page opened as a file plays, with its WebAssembly from the script beside it; over http
// the page streams the WebAssembly itself and never loads that script. A page whose script or
// WebAssembly cannot be loaded says so on the page.
async function fromFile(browser, site, url, problems) {
  await inContext(browser, kDesktop, async (context) => {
    const page = await openGame(context, pathToFileURL(join(site, 'index.html')).href, problems);
    await page.waitForFunction(() => window.kolorixStatus?.frames > 0, null, {timeout: 10000});
    await waitIdle(page);
    await page.keyboard.press('x');
    await clickCanvas(page, kWeiter);
    const frames = await page.evaluate(() => window.kolorixStatus.frames);
    check(frames > 1 && !(await page.locator('#kolorix-note').isVisible()) &&
              await page.evaluate(() => typeof kolorixWasmText === 'string'),
          'the page opened by file:// plays, its WebAssembly from the script beside it',
          `${frames} pictures`);
    await page.close();
    const requested = [];
    const streamed = await context.newPage();
    streamed.on('request', (request) => requested.push(new URL(request.url()).pathname));
    await streamed.goto(url);
    await streamed.waitForFunction(() => window.kolorixStatus?.frames > 0, null, {timeout: 10000});
    check(requested.includes('/kolorix.wasm') && !requested.includes('/kolorix.wasm.js') &&
              await streamed.evaluate(() => typeof kolorixWasmText === 'undefined'),
          'over http the page fetches the WebAssembly, not the script made for file://',
          requested.join(' '));
    await streamed.close();
  });
  const withoutScript = mkdtempSync(join(tmpdir(), 'kolorix-site-'));
  cpSync(site, withoutScript, {recursive: true});
  rmSync(join(withoutScript, 'kolorix.wasm.js'));
  const cases = [
    ['kolorix.js', url, '**/kolorix.js'],
    ['kolorix.wasm', url, '**/kolorix.wasm'],
    ['kolorix.wasm.js', pathToFileURL(join(withoutScript, 'index.html')).href, null],
  ];
  try {
    for (const [missing, address, route] of cases) {
      await inContext(browser, kDesktop, async (context) => {
        // An earlier visit's unstored save waits, so the page asks for the storage lock as
        // it loads: a game that never starts must give it back, or other tabs could store
        // nothing until this one closes.
        await context.addInitScript(() => localStorage.setItem('kolorix-unsaved-earlier', '[]'));
        const broken = await context.newPage();
        if (route) await broken.route(route, (request) => request.abort());
        await broken.goto(address);
        const note = broken.locator('#kolorix-note');
        await note.filter({hasText: 'nicht gestartet'}).waitFor({timeout: 10000});
        const text = await note.textContent();
        check(text.includes(`${missing} fehlt`), `a page without ${missing} says so`, text);
        const held = await heldLocks(broken);
        check(held.length === 0, `a page without ${missing} holds no storage lock`, held.join(' '));
      });
    }
  } finally {
    rmSync(withoutScript, {recursive: true, force: true});
  }
}

// The locks the page's origin still holds after a moment (a release reaches the browser a
// little later).
async function heldLocks(page) {
  await page.waitForTimeout(300);
  return page.evaluate(heldLockNames);
}

// Chromium with a profile of its own, driven through its debugging port, so that the test
// can kill it as a crash would.
async function startChromium(executable, profile, args) {
  const child = spawn(executable, [...args, '--headless', '--remote-debugging-port=0',
                                   `--user-data-dir=${profile}`, 'about:blank'],
                      {detached: true, stdio: ['ignore', 'ignore', 'pipe']});
  const address = await new Promise((found, failed) => {
    let text = '';
    child.stderr.on('data', (chunk) => {
      text += chunk;
      const match = /DevTools listening on (ws:\S+)/.exec(text);
      if (match) found(match[1]);
    });
    child.on('exit', () => failed(new Error(`chromium ended: ${text}`)));
  });
  return {child, browser: await chromium.connectOverCDP(address)};
}

async function killChromium(child) {
  const ended = new Promise((done) => child.once('exit', done));
  process.kill(-child.pid, 'SIGKILL');
  await ended;
}

// ---- installed and offline ----

// The server's bytes on the wire, headers included, over every connection so far: what the
// page and its service worker downloaded.
async function countingServer(site) {
  const server = await serve(site, 0);
  const open = new Set();
  let closed = 0;
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => {
      closed += socket.bytesWritten;
      open.delete(socket);
    });
  });
  server.sentBytes = () => closed + [...open].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  return server;
}

function hexColour(rgb) {
  return `#${[...rgb].map((value) => value.toString(16).padStart(2, '0')).join('')}`;
}

async function fetchedBytes(page, url) {
  const response = await page.request.get(url);
  return {type: response.headers()['content-type'], body: await response.body()};
}

async function controlledBy(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 20000});
  return page.evaluate(() => navigator.serviceWorker.controller.scriptURL);
}

// The cache names and, for each, the paths it holds.
async function cachedFiles(page) {
  return page.evaluate(async () => {
    const found = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      found[name] = (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
    }
    return found;
  });
}

// The manifest as a browser reads it: linked from the page, served as a manifest, with the
// fields an installed game needs, its colours from the game's picture, and icons that are
// PNGs of the sizes they claim; the maskable one keeps everything but its plain face inside
// the circle a launcher's mask leaves. Chromium itself finds nothing against installing it.
async function checkManifest(context, page, url) {
  const href = await page.evaluate(() => document.querySelector('link[rel=manifest]')?.href);
  const {type, body} = await fetchedBytes(page, href);
  const manifest = JSON.parse(body.toString('utf8'));
  const scope = new URL(manifest.scope, href).href;
  const start = new URL(manifest.start_url, href).href;
  const colours = new Set();
  for (let i = 0; i < mainScreen.rgb.length; i += 3) colours.add(hexColour(mainScreen.rgb.subarray(i, i + 3)));
  check(type === 'application/manifest+json' && manifest.name === 'Kolorix' && manifest.short_name &&
            start.startsWith(scope) && scope === url && ['fullscreen', 'standalone'].includes(manifest.display) &&
            manifest.orientation === 'landscape' && manifest.lang === 'de' &&
            colours.has(manifest.background_color) && colours.has(manifest.theme_color),
        'the manifest is linked, served as such, and names the game, its start, landscape, German ' +
            'and colours of its own picture', `${type}: ${JSON.stringify(manifest)}`);
  const icons = [];
  for (const icon of manifest.icons) {
    const {type: iconType, body: bytes} = await fetchedBytes(page, new URL(icon.src, href).href);
    const picture = readPng(bytes);
    icons.push({...icon, picture, fits: iconType === 'image/png' && icon.sizes === `${picture.width}x${picture.height}`});
  }
  const sizes = icons.map(({picture}) => picture.width);
  check(icons.every(({fits}) => fits) && sizes.some((size) => size >= 192 && size < 512) && sizes.includes(512),
        'the manifest\'s icons are PNGs of their sizes, 192 and 512 pixels among them', sizes.join(', '));
  const maskable = icons.find(({purpose}) => (purpose ?? '').split(' ').includes('maskable'));
  let outside = -1;
  if (maskable) {
    const {width, rgb} = maskable.picture;
    const face = rgb.subarray(0, 3);
    outside = 0;
    for (let y = 0; y < width; y++) {
      for (let x = 0; x < width; x++) {
        const inCircle = Math.hypot(x + 0.5 - width / 2, y + 0.5 - width / 2) <= 0.4 * width;
        if (!inCircle && rgb.compare(face, 0, 3, (y * width + x) * 3, (y * width + x) * 3 + 3) !== 0) outside++;
      }
    }
  }
  check(outside === 0, 'a maskable icon: outside the kept circle only its plain face', `${outside} other pixels`);
  const favicon = await page.evaluate(() => document.querySelector('link[rel=icon]')?.href);
  const faviconPicture = favicon?.startsWith('http') ? readPng((await fetchedBytes(page, favicon)).body) : null;
  check(faviconPicture?.width === 32, 'the favicon is the game\'s icon', favicon);
  return start;
}

// Chromium's own verdict, in a browser with a profile (no private window, where nothing
// installs).
async function installable(executable, args, url) {
  const profile = mkdtempSync(join(tmpdir(), 'kolorix-profile-'));
  let running = null;
  try {
    running = await startChromium(executable, profile, args);
    const context = running.browser.contexts()[0];
    const page = await context.newPage();
    await page.goto(url);
    await controlledBy(page);
    const devtools = await context.newCDPSession(page);
    const {installabilityErrors} = await devtools.send('Page.getInstallabilityErrors');
    const {errors} = await devtools.send('Page.getAppManifest');
    check(installabilityErrors.length === 0 && errors.length === 0, 'Chromium finds the game installable',
          JSON.stringify([installabilityErrors, errors]));
  } finally {
    if (running) await killChromium(running.child);
    rmSync(profile, {recursive: true, force: true});
  }
}

// A first visit installs the worker, which takes the page over and caches the game's files
// and nothing else; with the network gone the reloaded page plays (the intro, then a click
// to the instructions), and so does the manifest's start address, where an installed icon
// opens it. What the visitor downloads on both visits is counted on the server.
async function installedAndOffline(browser, site, reference, problems) {
  const server = await countingServer(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    await inContext(browser, kDesktop, async (context) => {
      const page = await openGame(context, url, problems);
      const worker = await controlledBy(page);
      await expectScreen(page, reference, 'intro.png', 'first visit: the intro');
      const firstVisit = server.sentBytes();
      const cached = await cachedFiles(page);
      const names = Object.keys(cached);
      const files = names.length === 1 ? cached[names[0]] : [];
      const own = ['/', '/index.html', '/kolorix.js', '/kolorix.wasm', '/kolorix.css',
                   '/kolorix.webmanifest', '/icons/kolorix-192.png'];
      check(worker === `${url}service-worker.js` && names.length === 1 &&
                own.every((path) => files.includes(path)) &&
                files.every((path) => !/\.(br|gz|xz|tar|wasm\.js)$|service-worker/.test(path)),
            'the worker controls the page and has cached the game\'s files in one cache',
            `${worker}: ${JSON.stringify(cached)}`);
      // A file of the folder that is not the game's (the server's compressed copy).
      await page.evaluate(() => fetch('index.html.br').catch(() => null));
      check(JSON.stringify(await cachedFiles(page)) === JSON.stringify(cached),
            'a request for something else is not cached');
      const start = await checkManifest(context, page, url);
      await page.close();

      const before = server.sentBytes();
      const second = await openGame(context, url, problems);
      await expectScreen(second, reference, 'intro.png', 'second visit: the intro');
      await second.waitForTimeout(500);
      const secondVisit = server.sentBytes() - before;
      results.push(`a visitor downloads ${firstVisit} bytes on the first visit (the worker's ` +
                   `revalidations included), ${secondVisit} on the second`);
      check(secondVisit < 20000, 'the second visit downloads next to nothing', `${secondVisit} bytes`);

      await context.setOffline(true);
      await second.reload();
      await expectScreen(second, reference, 'intro.png', 'offline: the reloaded page shows the intro');
      await waitIdle(second);
      await personClick(second, [320, 240]);
      await expectScreen(second, reference, 'instructions.png', 'offline: a click leads to the instructions');
      const installed = await openGame(context, start, problems);
      await expectScreen(installed, reference, 'intro.png', 'offline: the installed icon\'s address plays');
      await context.setOffline(false);
    });
  } finally {
    server.close();
  }
}

// ---- the Hall of Fame as a file ----

async function openFamesControl(page) {
  const panel = page.locator('.kolorix-fames-panel');
  if (!(await panel.isVisible())) await page.click('.kolorix-fames-toggle');
  await panel.waitFor({state: 'visible'});
}

async function exported(page) {
  await openFamesControl(page);
  const download = page.waitForEvent('download');
  await page.click('.kolorix-fames-save');
  const file = await download;
  return {name: file.suggestedFilename(), bytes: readFileSync(await file.path())};
}

async function imported(page, name, bytes) {
  await openFamesControl(page);
  const before = await page.evaluate(() => window.kolorixResultsFile.lastMessage);
  const chooser = page.waitForEvent('filechooser');
  await page.click('.kolorix-fames-load');
  await (await chooser).setFiles({name, mimeType: 'application/octet-stream', buffer: bytes});
  await page.waitForFunction((old) => window.kolorixResultsFile.lastMessage !== old, before);
  return page.evaluate(() => window.kolorixResultsFile.lastMessage);
}

// The control beside the picture through the browser's own download and file chooser: the
// table saved as "Fames.wdh", exactly the stored file, and a DOS disk's FAMES.WDH chosen
// after "Laden …" merged by the game's rule. (The rest of the file cases, in every engine:
// engines_test.mjs.)
async function resultsFile(browser, url, hidden, problems) {
  await inContext(browser, kDesktop, async (context) => {
    const page = await openGame(context, url, problems);
    await winToPrompt(page, hidden, clickCanvas);
    const saves = await page.evaluate(() => window.kolorixStatus.saves);
    await page.keyboard.type('Eva');
    await page.keyboard.press('Enter');
    await page.waitForFunction((old) => window.kolorixStatus.saves > old, saves, {timeout: 10000});

    const first = await exported(page);
    const stored = Buffer.from(await storedHallOfFame(page));
    check(first.name === 'Fames.wdh' && first.bytes.length === 2580 && first.bytes.equals(stored),
          'the browser saves the table as Fames.wdh: 2,580 bytes, the stored table', `${first.name}, ${first.bytes.length} bytes`);

    const savesBefore = await page.evaluate(() => window.kolorixStatus.saves);
    const message = await imported(page, 'FAMES.WDH', dosFamesFile());
    await page.waitForFunction((old) => window.kolorixStatus.saves > old, savesBefore, {timeout: 10000});
    const names = await storedNames(page);
    check(names.join('|') === kMergedFames.join('|') && /2 Ergebnisse/.test(message),
          'a DOS FAMES.WDH from the file chooser is merged by the game\'s rule', `${names.join(' | ')}; "${message}"`);
  });
}

async function main() {
  const site = resolve(argument('--site', 'build-web'));
  const tool = resolve(argument('--replay', 'build/kolorix-replay'));
  const executable = process.env.CHROMIUM ?? findOnPath(['chromium', 'chromium-browser']);
  if (!executable) throw new Error('no chromium on PATH (or set CHROMIUM)');
  const began = Date.now();

  const {startText, guesses, reference, hidden} = firstGameReference(tool);
  mainScreen = readPng(join(reference, 'main.png'));
  check(hidden.every((colour) => kPegColours.includes(colour)) && new Set(hidden).size === 4,
        `the lost headless game uncovers four different colours (${hidden})`);

  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({executablePath: executable, args});
  const problems = [];
  try {
    const context = await browser.newContext(kDesktop);
    const page = await openGame(context, url, problems);
    const intro = await expectScreen(page, reference, 'intro.png', 'the intro as on the headless device');
    const status = await page.evaluate(() => window.kolorixStatus);
    const box = await page.locator('#kolorix-screen').boundingBox();
    check(box.width === 1280 && box.height === 960 && box.x === 60 && box.y === 20,
          'the canvas is shown at twice its size, centred', JSON.stringify(box));
    check(await page.evaluate(() => getComputedStyle(document.getElementById('kolorix-screen'))
                                        .imageRendering) === 'pixelated',
          'the canvas is scaled without smoothing');
    check(await page.evaluate(() => document.getElementById('kolorix-screen').style.cursor) === 'none',
          'no pointer over the intro');

    // F2 arrives as 0 and its scan code; the intro takes both from the keyboard.
    await waitIdle(page);
    await page.keyboard.press('F2');
    await expectScreen(page, reference, 'instructions.png', 'a key ends the intro: the instructions');
    await waitIdle(page);
    const cursor = await page.evaluate(() => document.getElementById('kolorix-screen').style.cursor);
    check(cursor.startsWith('url("data:image/png'), 'the instructions show our arrow as the pointer',
          cursor.slice(0, 40));
    await clickCanvas(page, kWeiter);
    await expectScreen(page, reference, 'main.png', '"Weiter" leads to the main screen');

    // An idle game leaves the page's main thread nearly free.
    const devtools = await context.newCDPSession(page);
    await devtools.send('Performance.enable');
    const busy = async () => (await devtools.send('Performance.getMetrics')).metrics
                                 .find((metric) => metric.name === 'TaskDuration').value;
    const idleStart = await busy();
    await page.waitForTimeout(3000);
    const idleShare = (await busy() - idleStart) / 3;
    check(idleShare < 0.1, 'the idle main screen keeps the main thread below 10 %',
          `${(idleShare * 100).toFixed(1)} %`);
    results.push(`idle main screen: main thread busy ${(idleShare * 100).toFixed(2)} % of the time`);

    // Game 1, lost, at a person's timing: every click's effect at once, and every scored
    // row, panel and key pins as the headless device has them.
    let selected = 1;
    for (let i = 0; i < guesses.length; i++) {
      const clicks = guessClicks(guesses[i], i + 1);
      if (i === 0) {
        // A peg taken out again with the right button and put back.
        clicks.splice(2, 0, {...clicks[1], button: 'right'}, {...clicks[1]});
      }
      for (const click of clicks) {
        if (click.field !== undefined) selected = click.field;
        await clickUntil(page, click.at, click.button ?? 'left', effectOf(click, i + 1, selected),
                         `attempt ${i + 1}: ${JSON.stringify(click)}`);
      }
      await expectScreen(page, reference, `guess${i + 1}.png`,
                         `attempt ${i + 1}: pegs, key pins and message panel`);
    }
    check(person.lost === 0, 'every click of a person\'s timing took effect the first time',
          `${person.lost} lost`);
    results.push(`person's clicks: ${person.clicks - person.lost} took effect of ${person.clicks}`);
    check((await page.evaluate(() => window.kolorixMenus)).every((prevented) => prevented),
          'the right button opens no context menu over the canvas');

    const tones = await page.evaluate(() => window.kolorixTones);
    const clickTones = tones.filter((tone) => [2000, 2100, 3000].includes(tone.hertz));
    const lengths = clickTones.map((tone) => (tone.stop - tone.start) * 1000);
    // Exact unless the page's timers ran later than the device's allowance (a loaded
    // machine); then a click is longer, never shorter or missing.
    const exact = lengths.filter((ms) => Math.abs(ms - 10) < 0.5).length;
    check(clickTones.length > 20 && exact >= 0.9 * lengths.length &&
              lengths.every((ms) => ms > 9.5 && ms < 60),
          'every press sounds its 10 ms click (Web Audio)',
          `${clickTones.length} clicks, lengths ${lengths.map((ms) => ms.toFixed(1))}`);

    // The idle main screen put the sound to rest; the first click's tone resumed it, as
    // soon as a running context would have started it.
    const resumes = await page.evaluate(() => window.kolorixStatus.resumes);
    check(resumes.length > 0 && resumes.every(({lateMs}) => lateMs < 30),
          'a tone after a rest resumes the sound and starts within 30 ms', JSON.stringify(resumes));
    results.push(`sound resumed ${resumes.length} times, in ${resumes.map(({resumeMs}) =>
        resumeMs.toFixed(1)).join(', ')} ms; first tones late by at most ` +
                 `${Math.max(...resumes.map(({lateMs}) => lateMs)).toFixed(1)} ms`);

    // Game 2: the same seed, so the uncovered combination wins at the first attempt.
    await clickCanvas(page, kNeu);
    for (const {at} of guessClicks(hidden, 1)) await clickCanvas(page, at);
    await waitIdle(page);
    // A slip first: a letter, a cursor key (which the name ignores) and Backspace.
    for (const key of ['Q', 'ArrowLeft', 'Backspace']) await page.keyboard.press(key);
    for (const key of kPlayerName) {
      // Playwright types only the US layout's keys; the others arrive as a German
      // keyboard's key-downs would.
      if (/[ -~]/.test(key)) {
        await page.keyboard.press(key);
      } else {
        await page.evaluate((value) => window.dispatchEvent(new KeyboardEvent('keydown', {key: value})), key);
      }
    }
    await page.keyboard.press('Enter');
    // A busy machine may still be working through the keys.
    await page.waitForFunction(() => !window.kolorixStatus.typing, null, {timeout: 20000});
    await waitIdle(page);

    const typed = (await page.evaluate(() => window.kolorixTones)).filter((tone) => tone.hertz === 800);
    const typedLengths = typed.map((tone) => (tone.stop - tone.start) * 1000);
    const typedExact = typedLengths.filter((ms) => Math.abs(ms - 5) < 0.5).length;
    check(typed.length >= kPlayerName.length + 2 && typedExact >= 0.9 * typed.length &&
              typedLengths.every((ms) => ms > 4.5 && ms < 60),
          'every typed letter and Backspace sounds its 5 ms tone',
          `${typed.length} tones, lengths ${typedLengths.map((ms) => ms.toFixed(1))}`);

    // Leaving the page is the regular end: the Hall of Fame is saved on the way out.
    await page.reload();
    await expectScreen(page, reference, 'intro.png', 'after the reload the intro again');
    let stored = null;
    for (let tries = 0; tries < 100 && !stored; tries++) {
      stored = await storedHallOfFame(page);
      if (!stored) await page.waitForTimeout(50);
    }
    check(stored?.length === 2580, 'the Hall of Fame file is kept in IndexedDB',
          stored ? `${stored.length} bytes` : 'none');
    const names = [];
    for (let slot = 0; stored && slot < 10; slot++) {
      names.push(cp437Name(stored.slice(slot * 258, slot * 258 + 258)));
    }
    check(names[0] === kPlayerName, `the first place holds the name entered`, names.join(' | '));

    // The reloaded page: through the intro and instructions to "Fames", which shows the
    // kept file as the headless device shows the same file.
    await expectFames(page, tool, startText, Buffer.from(stored ?? []),
                      '"Fames" shows the name after the reload');

    // "ENDE !" ends the program; the save reaches the database.
    const saves = await page.evaluate(() => window.kolorixStatus.saves);
    await clickCanvas(page, kFamesOk);
    await clickCanvas(page, kEnde);
    await page.waitForFunction(() => window.kolorixStatus.ended, null, {timeout: 10000});
    await page.waitForFunction((before) => window.kolorixStatus.saves > before, saves,
                               {timeout: 10000});
    check(await page.locator('#kolorix-note').isVisible(), '"ENDE !" ends the game with a note');

    await page.waitForTimeout(2500);
    check(await page.evaluate(() => window.kolorixStatus.audio) === 'suspended',
          'after "ENDE !" and two seconds of silence the sound is suspended');
    const system = await browser.newBrowserCDPSession();
    const processTimes = async () => {
      const times = new Map();
      for (const {type, cpuTime} of (await system.send('SystemInfo.getProcessInfo')).processInfo) {
        times.set(type, (times.get(type) ?? 0) + cpuTime);
      }
      return times;
    };
    const restStart = await processTimes();
    await page.waitForTimeout(5000);
    const restEnd = await processTimes();
    const shares = [...restEnd].map(([type, seconds]) =>
        [type, (seconds - (restStart.get(type) ?? 0)) / 5 * 100]);
    results.push(`at rest after "ENDE !": ${shares.map(([type, share]) =>
        `${type} ${share.toFixed(2)} %`).join(', ')} of a processor`);
    const share = (type) => shares.find(([name]) => name === type)?.[1] ?? 0;
    check(restEnd.has('renderer') && share('renderer') < 2 && share('audio.mojom.AudioService') < 0.5,
          'at rest after "ENDE !" the page takes under 2 % of a processor, the audio service 0.5 %',
          shares.join('; '));

    results.push(`first frame after ${status.firstFrameMs.toFixed(0)} ms, intro complete on the ` +
                 `canvas after ${intro.at.toFixed(0)} ms`);
    await context.close();

    await phoneGame(browser, url, hidden, problems);
    await fromFile(browser, site, url, problems);
    await installedAndOffline(browser, site, reference, problems);
    await installable(executable, args, url);
    await resultsFile(browser, url, hidden, problems);
  } finally {
    await browser.close();
    server.close();
    rmSync(reference, {recursive: true, force: true});
  }
  check(problems.length === 0, 'no console errors', problems.join('; '));
  for (const name of ['kolorix.js', 'kolorix.wasm']) {
    const bytes = readFileSync(join(site, name));
    results.push(`${name}: ${statSync(join(site, name)).size} bytes, ` +
                 `${gzipSync(bytes, {level: 9}).length} gzipped`);
  }
  results.push(`took ${((Date.now() - began) / 1000).toFixed(1)} s`);
  finish('browser');
}

run(main);
