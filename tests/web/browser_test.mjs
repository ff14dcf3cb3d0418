// Plays the web page in Debian's Chromium and holds every screen against the headless
// device's screen for the same moment (the replay tool's shots). The first game is clicked
// the way a person clicks (a move, 120 ms, a hold of 30-160 ms or a quick tap, 180 ms to the
// next move, never waiting for the page), and every click's effect must show at once.
//   node browser_test.mjs --site build-web --replay build/kolorix-replay
// The page's clock is fixed, so every hidden combination is drawn from the same seed; the
// headless run starts early by exactly the time it takes to reach its first game, so its
// seed is the same too. A first game is lost (which shows the combination), the second is
// won at once, a name is entered, the page is reloaded and "Fames" must show the name.
import {spawn} from 'node:child_process';
import {appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync,
        writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {pathToFileURL} from 'node:url';
import {delimiter, join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';

import {chromium} from 'playwright-core';

import {packSite} from '../../apps/web/pack_site.mjs';
import {serve} from '../../apps/web/serve.mjs';

import {canvasDifference, cp437Name, firstGameReference, guessClicks, kEnde, kFames, kFamesOk,
        kHiddenY, kHoleY, kNeu, kOk, kPageTime, kPegColours, kPlayerName, kRgb, kWeiter,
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
async function openGame(context, url, problems, prepare = null) {
  const page = await context.newPage();
  if (prepare) await page.addInitScript(prepare);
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

async function tapCanvas(page, at) {
  await waitIdle(page);
  const [x, y] = await canvasPoint(page, at);
  await page.touchscreen.tap(x, y);
}

// A finger held still on the picture for `ms`, through the browser's own touch input.
async function holdFinger(page, devtools, at, ms) {
  await waitIdle(page);
  const [x, y] = await canvasPoint(page, at);
  await devtools.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
  await page.waitForTimeout(ms);
  await devtools.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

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
    const devtools = await context.newCDPSession(page);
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
    await holdFinger(page, devtools, hole.at, 800);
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

// Text that arrives without key-downs (an input method's composition, inserted text) and
// key-downs mixed: every character reaches the name once.
async function typedTextGame(browser, url, hidden, problems) {
  await inContext(browser, kDesktop, async (context) => {
    const page = await openGame(context, url, problems);
    const devtools = await context.newCDPSession(page);
    await winToPrompt(page, hidden, clickCanvas);
    await page.keyboard.press('M');
    await devtools.send('Input.imeSetComposition', {text: 'u', selectionStart: 1, selectionEnd: 1});
    await devtools.send('Input.imeSetComposition', {text: 'ü', selectionStart: 1, selectionEnd: 1});
    await devtools.send('Input.insertText', {text: 'ü'});
    await page.keyboard.press('l');
    await page.keyboard.insertText('ler');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !window.kolorixStatus.typing, null, {timeout: 10000});
    const names = await endAndReadNames(page, clickCanvas);
    check(names[0] === 'Müller', 'text from an input method and inserted text reaches the name once',
          names.join(' | '));
  });
}

// The browser's own keys pass while the game runs, and it does not read them: the intro
// stays until a key of the game's ends it. After "ENDE !" every key is the browser's, so Tab
// reaches the link that starts again.
async function browserKeys(browser, url, problems) {
  await inContext(browser, kDesktop, async (context) => {
    const page = await openGame(context, url, problems);
    await waitIdle(page);
    await page.evaluate(() => {
      window.kolorixKeys = [];
      window.addEventListener('keydown', (event) => window.kolorixKeys.push(
          [event.key, event.ctrlKey, event.defaultPrevented]));
    });
    const keys = ['F1', 'F3', 'F6', 'F7', 'F10', 'F12', 'Control+R', 'Control+F5', 'Alt+D',
                  'Alt+ArrowLeft', 'F5'];
    for (const key of keys) await page.keyboard.press(key);
    await page.waitForTimeout(300);
    const seen = await page.evaluate(() => window.kolorixKeys ?? null);
    const cancelled = (seen ?? []).filter(([, , prevented]) => prevented);
    check(seen !== null && seen.length >= keys.length - 1 && cancelled.length === 0,
          'reload, find, help, address bar, menu and developer keys are not cancelled',
          JSON.stringify(seen));
    // F5 may have reloaded the page: the game starts over at the intro, which is fine.
    await page.waitForFunction(() => window.kolorixStatus?.frames > 0, null, {timeout: 10000});
    await waitIdle(page);
    const before = await page.evaluate(() => window.kolorixStatus.frames);
    await page.waitForTimeout(200);
    check(await page.evaluate(() => window.kolorixStatus.frames) === before,
          'the browser\'s keys do not end the intro');
    await page.evaluate(() => {
      window.kolorixKeys = [];
      window.addEventListener('keydown', (event) => window.kolorixKeys.push(
          [event.key, event.ctrlKey, event.defaultPrevented]));
    });
    await page.keyboard.press('x');
    await waitIdle(page);
    await toMainScreen(page, clickCanvas);
    await clickCanvas(page, kEnde);
    await page.waitForFunction(() => window.kolorixStatus.ended, null, {timeout: 10000});
    await page.keyboard.press('Tab');
    const after = await page.evaluate(() => ({keys: window.kolorixKeys,
                                               focus: document.activeElement?.textContent}));
    check(after.keys[0]?.[2] === true && after.keys.at(-1)?.[0] === 'Tab' &&
              after.keys.at(-1)[2] === false && after.focus === 'Noch einmal spielen',
          'a game key is cancelled while the game runs; after "ENDE !" Tab reaches the link',
          JSON.stringify(after));
  });
}

// The page opened as a file plays (its WebAssembly is inside the script); a page whose
// script cannot be loaded says so on the page.
async function fromFile(browser, site, url, problems) {
  await inContext(browser, kDesktop, async (context) => {
    const page = await openGame(context, pathToFileURL(join(site, 'index.html')).href, problems);
    await page.waitForFunction(() => window.kolorixStatus?.frames > 0, null, {timeout: 10000});
    await waitIdle(page);
    await page.keyboard.press('x');
    await clickCanvas(page, kWeiter);
    const frames = await page.evaluate(() => window.kolorixStatus.frames);
    check(frames > 1 && !(await page.locator('#kolorix-note').isVisible()),
          'the page opened by file:// plays', `${frames} pictures`);
    await page.close();
    const broken = await context.newPage();
    await broken.route('**/kolorix.js', (route) => route.abort());
    await broken.goto(url);
    const note = broken.locator('#kolorix-note');
    await note.filter({hasText: 'nicht gestartet'}).waitFor({timeout: 10000});
    check(/kolorix\.js fehlt/.test(await note.textContent()),
          'a script that cannot be loaded is told on the page', await note.textContent());
  });
}

// Two tabs of one browser both win and enter a name; the second tab's save, and both tabs'
// last saves when they are closed, keep the other tab's result.
async function twoTabs(browser, url, hidden, problems) {
  await inContext(browser, kDesktop, async (context) => {
    const first = await openGame(context, url, problems);
    const second = await openGame(context, url, problems);
    await winToPrompt(first, hidden, clickCanvas);
    await winToPrompt(second, hidden, clickCanvas);
    for (const [page, name] of [[first, 'Anna'], [second, 'Bert']]) {
      const saves = await page.evaluate(() => window.kolorixStatus.saves);
      await page.keyboard.type(name);
      await page.keyboard.press('Enter');
      await page.waitForFunction((before) => window.kolorixStatus.saves > before, saves,
                                 {timeout: 10000});
    }
    const whileOpen = await storedNames(first);
    await second.close({runBeforeUnload: true});
    await first.close({runBeforeUnload: true});
    const later = await openGame(context, url, problems);
    await later.waitForFunction(() => window.kolorixStatus?.frames > 0, null, {timeout: 10000});
    const afterClosing = await storedNames(later);
    check(whileOpen.slice(0, 2).join() === 'Bert,Anna' &&
              afterClosing.slice(0, 2).join() === 'Bert,Anna',
          'two tabs that both win keep both results, also when both are closed',
          `${whileOpen.join(' | ')} / ${afterClosing.join(' | ')}`);
  });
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

// A result entered, and three seconds later the browser dies: the next visit has it.
async function killedBrowser(executable, args, url, hidden, problems) {
  const profile = mkdtempSync(join(tmpdir(), 'kolorix-profile-'));
  let running = null;
  try {
    running = await startChromium(executable, profile, args);
    const page = await openGame(running.browser.contexts()[0], url, problems);
    await winToPrompt(page, hidden, clickCanvas);
    await page.keyboard.type('Kim');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !window.kolorixStatus.typing, null, {timeout: 10000});
    await page.waitForTimeout(3000);
    await killChromium(running.child);
    running = await startChromium(executable, profile, args);
    const next = await running.browser.contexts()[0].newPage();
    await next.goto(url);
    await next.waitForFunction(() => window.kolorixStatus?.frames > 0, null, {timeout: 10000});
    const names = await storedNames(next);
    check(names[0] === 'Kim', 'a result entered 3 s before the browser was killed is kept',
          names.join(' | '));
  } finally {
    if (running) await killChromium(running.child);
    rmSync(profile, {recursive: true, force: true});
  }
}

// A save whose storing fails (as when the page goes before IndexedDB has finished) is
// stored by the next visit.
async function unstoredSave(browser, url, hidden, problems) {
  await inContext(browser, kDesktop, async (context) => {
    const failing = await openGame(context, url, [], () => {
      IDBObjectStore.prototype.put = () => {
        throw new DOMException('no room', 'QuotaExceededError');
      };
    });
    await winToPrompt(failing, hidden, clickCanvas);
    await failing.keyboard.type('Ida');
    await failing.keyboard.press('Enter');
    await failing.waitForFunction(() => !window.kolorixStatus.typing, null, {timeout: 10000});
    await failing.waitForTimeout(300);
    const kept = await failing.evaluate(() => window.kolorixStatus.saves);
    await failing.close({runBeforeUnload: true});
    const next = await openGame(context, url, problems);
    await next.waitForFunction(() => window.kolorixStatus?.saves > 0, null, {timeout: 10000});
    const names = await storedNames(next);
    const journals = await next.evaluate(() => Object.keys(localStorage));
    check(kept === 0 && names[0] === 'Ida' && journals.length === 0,
          'a save that could not be stored is stored by the next visit',
          `${kept} saves, ${names.join(' | ')}, left: ${journals}`);
  });
}

// The first and last device pixel that show picture pixel `pixel` of `pixels` when the
// picture is `count` device pixels across (each device pixel shows the picture pixel at its
// centre).
function devicePixelsOf(pixel, pixels, count) {
  const first = (p) => Math.ceil(p * count / pixels - 0.5);
  return [first(pixel), first(pixel + 1) - 1];
}

// The picture at window sizes of laptops, desktops with scaled displays and phones: as
// large as the window allows, every picture pixel a solid block of whole device pixels, and
// the pointer's device pixel taken as the picture pixel shown there, at a hole's zone edges.
async function scaling(browser, url, reference, problems) {
  const expected = readPng(join(reference, 'intro.png'));
  const sizes = [[1366, 657, 1, false], [1920, 1080, 1.25, false], [1920, 1080, 1.5, false],
                 [360, 640, 3, true]];
  for (const [width, height, ratio, phone] of sizes) {
    const what = `${width} x ${height} at ${ratio}`;
    const options = {viewport: {width, height}, deviceScaleFactor: ratio, isMobile: phone,
                     hasTouch: phone};
    await inContext(browser, options, async (context) => {
      const page = await openGame(context, url, problems);
      await expectScreen(page, reference, 'intro.png', `${what}: the intro`);
      const box = await page.locator('#kolorix-screen').boundingBox();
      const [left, top, across, down] = [box.x, box.y, box.width, box.height].map(
          (value) => Math.round(value * ratio));
      const shot = readPng(await page.screenshot({scale: 'device'}));
      let wrong = 0, firstWrong = '';
      for (let y = 0; y < down; y++) {
        const pictureY = Math.floor((y + 0.5) * 480 / down);
        for (let x = 0; x < across; x++) {
          const pictureX = Math.floor((x + 0.5) * 640 / across);
          const shown = ((top + y) * shot.width + left + x) * 3;
          const wanted = (pictureY * 640 + pictureX) * 3;
          if (shot.rgb.compare(expected.rgb, wanted, wanted + 3, shown, shown + 3) !== 0 &&
              wrong++ === 0) {
            firstWrong = `device pixel ${x}, ${y}`;
          }
        }
      }
      const fill = Math.max(across / (width * ratio), down / (height * ratio));
      const factor = across / 640;
      results.push(`${what}: picture ${box.width} x ${box.height} CSS pixels, ${across} x ${down} ` +
                   `device pixels (${factor.toFixed(4)} per picture pixel), ${(fill * 100).toFixed(1)} % ` +
                   `of the window's ${across / (width * ratio) > down / (height * ratio) ? 'width' : 'height'}`);
      check(wrong === 0 && fill >= 0.85 && factor >= 1 && left + across <= width * ratio &&
                Math.abs(2 * left + across - width * ratio) <= 1 &&
                Math.abs(2 * top + down - height * ratio) <= 1,
            `${what}: the picture fills the window, centred, every picture pixel a solid block`,
            `${wrong} device pixels wrong, the first at ${firstWrong}; fill ${fill}`);

      // On the main screen: a colour, then at hole 1 the device pixels just outside and just
      // inside its zone's left edge (x 580 and 581), at hole 2 its top edge (y 240 and 241).
      const press = phone ? tapCanvas : clickCanvas;
      await press(page, [320, 240]);
      await toMainScreen(page, press);
      await press(page, [340, 385]);
      const hit = async (pictureX, pictureY, edge) => {
        const [fromX, toX] = devicePixelsOf(pictureX, 640, across);
        const [fromY, toY] = devicePixelsOf(pictureY, 480, down);
        const x = (left + (edge === 'last' ? toX : fromX) + 0.5) / ratio;
        const y = (top + (edge === 'last' ? toY : fromY) + 0.5) / ratio;
        await waitIdle(page);
        if (phone) await page.touchscreen.tap(x, y);
        else await page.mouse.click(x, y);
        await waitIdle(page);
      };
      const empty = [await holeCentre(page, 0), await holeCentre(page, 1)];
      await hit(580, 210, 'last');
      await hit(590, 240, 'last');
      const outside = [await holeCentre(page, 0), await holeCentre(page, 1)];
      await hit(581, 210, 'first');
      await hit(590, 241, 'first');
      const inside = [await holeCentre(page, 0), await holeCentre(page, 1)];
      check(outside.join() === empty.join() && inside[0].join() !== empty[0].join() &&
                inside[1].join() !== empty[1].join(),
            `${what}: the pointer hits a hole's zone exactly at its edges`,
            `empty ${empty.join(' / ')}, outside ${outside.join(' / ')}, inside ${inside.join(' / ')}`);
    });
  }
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
      const own = ['/', '/index.html', '/kolorix.js', '/kolorix.css', '/kolorix.webmanifest',
                   '/icons/kolorix-192.png'];
      check(worker === `${url}service-worker.js` && names.length === 1 &&
                own.every((path) => files.includes(path)) &&
                files.every((path) => !/\.(br|gz|xz|tar)$|service-worker/.test(path)),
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

// A new build in the folder: its worker installs beside the playing page, the page offers
// it, and taking the offer starts the page again on the new files, with the old cache gone.
async function newBuild(browser, site, reference, problems) {
  const copy = mkdtempSync(join(tmpdir(), 'kolorix-site-'));
  cpSync(site, copy, {recursive: true});
  const server = await serve(copy, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    await inContext(browser, kDesktop, async (context) => {
      const page = await openGame(context, url, problems);
      await controlledBy(page);
      const oldCaches = Object.keys(await cachedFiles(page));
      const marker = `/* build ${Date.now()} */`;
      appendFileSync(join(copy, 'kolorix.css'), `${marker}\n`);
      packSite(copy, new URL('../../apps/web/service_worker.js', import.meta.url).pathname);
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      const offer = page.locator('#kolorix-update');
      await offer.waitFor({state: 'visible', timeout: 20000});
      const reloaded = page.waitForEvent('load', {timeout: 20000});
      await offer.locator('button').click();
      await reloaded;
      await expectScreen(page, reference, 'intro.png', 'the new build: the intro');
      const newCaches = Object.keys(await cachedFiles(page));
      const style = await page.evaluate(() => fetch('kolorix.css').then((response) => response.text()));
      check(oldCaches.length === 1 && newCaches.length === 1 && newCaches[0] !== oldCaches[0] &&
                style.includes(marker),
            'a new build\'s worker is offered, taken, and replaces the old cache',
            `${oldCaches} -> ${newCaches}, new style ${style.includes(marker)}`);
    });
  } finally {
    server.close();
    rmSync(copy, {recursive: true, force: true});
  }
}

// ---- the Hall of Fame as a file ----

function record(name, attempts, level) {
  const bytes = Buffer.alloc(258);
  const text = Buffer.from(name, 'latin1');
  bytes[0] = text.length;
  text.copy(bytes, 1);
  bytes[256] = attempts;
  bytes[257] = level;
  return bytes;
}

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

// A won game's result stored: the page asks once for lasting storage. The control beside
// the picture saves the table as "Fames.wdh", exactly the stored file; a DOS disk's
// FAMES.WDH of three records is merged by the game's rule (two results in their places, its
// default line not again) and "Fames" shows the merged table; the same file again adds
// nothing; files that are no table are refused with a message and change nothing.
async function resultsFile(browser, url, hidden, tool, problems) {
  await inContext(browser, kDesktop, async (context) => {
    const page = await openGame(context, url, problems, () => {
      window.kolorixPersistAsked = 0;
      if (navigator.storage) {
        const persist = navigator.storage.persist.bind(navigator.storage);
        navigator.storage.persist = () => {
          window.kolorixPersistAsked++;
          return persist();
        };
      }
    });
    await winToPrompt(page, hidden, clickCanvas);
    const askedBefore = await page.evaluate(() => window.kolorixPersistAsked);
    const saves = await page.evaluate(() => window.kolorixStatus.saves);
    await page.keyboard.type('Eva');
    await page.keyboard.press('Enter');
    await page.waitForFunction((old) => window.kolorixStatus.saves > old, saves, {timeout: 10000});
    await page.waitForFunction(() => window.kolorixResultsFile.persistence !== 'asked', null, {timeout: 10000});
    const persistence = await page.evaluate(() => window.kolorixResultsFile.persistence);
    check(askedBefore === 0 && await page.evaluate(() => window.kolorixPersistAsked) === 1 &&
              ['granted', 'refused'].includes(persistence),
          'a stored result asks the browser once to keep the storage', `${askedBefore}, ${persistence}`);
    results.push(`lasting storage: ${persistence} by headless Chromium`);

    const first = await exported(page);
    const stored = Buffer.from(await storedHallOfFame(page));
    check(first.name === 'Fames.wdh' && first.bytes.length === 2580 && first.bytes.equals(stored),
          'the table saved as Fames.wdh: 2,580 bytes, the stored table', `${first.name}, ${first.bytes.length} bytes`);

    const dosFile = Buffer.concat([record('Dora', 3, 2), record('Emil', 1, 1), record('    Kolorix 1.1   ', 10, 1)]);
    const savesBefore = await page.evaluate(() => window.kolorixStatus.saves);
    const message = await imported(page, 'FAMES.WDH', dosFile);
    await page.waitForFunction((old) => window.kolorixStatus.saves > old, savesBefore, {timeout: 10000});
    const names = await storedNames(page);
    const merged = ['Emil', 'Eva', 'Dora', '    Kolorix 1.1   ', '   Ein Spiel von', '     Wendrath',
                    '   Viel Vergnügen!', '', '', ''];
    check(names.join('|') === merged.join('|') && /2 Ergebnisse/.test(message),
          'a DOS FAMES.WDH is merged by the game\'s rule', `${names.join(' | ')}; "${message}"`);
    const mergedBytes = Buffer.from(await storedHallOfFame(page));
    check((await exported(page)).bytes.equals(mergedBytes), 'the merged table is saved as it is stored');

    const random = Buffer.alloc(2580);
    for (let i = 0; i < random.length; i++) random[i] = (i * 151 + 7) & 255;
    const refusals = [
      ['the same file again', 'FAMES.WDH', dosFile, /schon in der Hall of Fame/],
      ['a 100-byte file', 'kurz.wdh', Buffer.alloc(100, 65), /keine Hall-of-Fame-Datei/],
      ['an empty file', 'leer.wdh', Buffer.alloc(0), /keine Hall-of-Fame-Datei/],
      ['2,580 bytes that are no table', 'bild.wdh', random, /nicht schreibt/],
      ['a file far too large', 'gross.wdh', Buffer.alloc(258 * 1000), /keine Hall-of-Fame-Datei/],
    ];
    for (const [what, name, bytes, wanted] of refusals) {
      const answer = await imported(page, name, bytes);
      const now = Buffer.from(await storedHallOfFame(page));
      check(wanted.test(answer) && now.equals(mergedBytes) &&
                (await exported(page)).bytes.equals(mergedBytes),
            `${what}: a message, and the table stays as it is`, `"${answer}"`);
    }

    // The merged table is the browser's: the page loaded again shows it under "Fames" as the
    // headless device shows the same file.
    await page.reload();
    await expectFames(page, tool, '12:00:00.00', mergedBytes,
                      '"Fames" shows the merged table after a reload');
  });
}

// A phone held upright: a line above the picture asks to turn it, and a tap through the
// picture still plays; held across, or on a desktop, no line. The file control stays beside
// or below the picture, also in a 4:3 window, where the picture alone would fill the window.
async function upright(browser, reference, url, problems) {
  const sizes = [[390, 844, true, true], [844, 390, true, false], [1400, 1000, false, false],
                 [1024, 768, false, false], [800, 600, false, false]];
  for (const [width, height, phone, hint] of sizes) {
    const options = {viewport: {width, height}, deviceScaleFactor: phone ? 3 : 1, isMobile: phone,
                     hasTouch: phone};
    await inContext(browser, options, async (context) => {
      const page = await openGame(context, url, problems);
      await expectScreen(page, reference, 'intro.png', `${width} x ${height}: the intro`);
      const shown = await page.locator('#kolorix-turn').isVisible();
      const canvas = await page.locator('#kolorix-screen').boundingBox();
      const control = await page.locator('.kolorix-fames-toggle').boundingBox();
      const turn = await page.locator('#kolorix-turn').boundingBox();
      const apart = (a, b) => !b || a.x + a.width <= b.x || b.x + b.width <= a.x ||
                              a.y + a.height <= b.y || b.y + b.height <= a.y;
      check(shown === hint && apart(canvas, control) && apart(canvas, shown ? turn : null),
            `${width} x ${height}: ${hint ? 'the hint to turn the phone' : 'no hint'}, beside the picture as the file control`,
            `hint ${shown}, canvas ${JSON.stringify(canvas)}, control ${JSON.stringify(control)}, hint ${JSON.stringify(turn)}`);
      if (hint) {
        await tapCanvas(page, [320, 240]);
        await expectScreen(page, reference, 'instructions.png', `${width} x ${height}: a tap plays under the hint`);
      }
    });
  }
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

    await scaling(browser, url, reference, problems);
    await phoneGame(browser, url, hidden, problems);
    await typedTextGame(browser, url, hidden, problems);
    await browserKeys(browser, url, problems);
    await fromFile(browser, site, url, problems);
    await twoTabs(browser, url, hidden, problems);
    await unstoredSave(browser, url, hidden, problems);
    await killedBrowser(executable, args, url, hidden, problems);
    await installedAndOffline(browser, site, reference, problems);
    await installable(executable, args, url);
    await newBuild(browser, site, reference, problems);
    await resultsFile(browser, url, hidden, tool, problems);
    await upright(browser, reference, url, problems);
  } finally {
    await browser.close();
    server.close();
    rmSync(reference, {recursive: true, force: true});
  }
  check(problems.length === 0, 'no console errors', problems.join('; '));
  for (const name of ['kolorix.js']) {
    const bytes = readFileSync(join(site, name));
    results.push(`${name}: ${statSync(join(site, name)).size} bytes, ` +
                 `${gzipSync(bytes, {level: 9}).length} gzipped`);
  }
  results.push(`took ${((Date.now() - began) / 1000).toFixed(1)} s`);
  finish('browser');
}

run(main);
