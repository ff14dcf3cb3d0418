// The player's paths of the browser test in every engine, through one driver layer
// (engines.mjs): Chromium, Firefox ESR and WebKitGTK each play the intro, the instructions
// and a whole lost game with the engine's own mouse at a person's timing (every click's
// effect at once, every scored row as the headless device has it), win the next game, type
// the name with an umlaut and a slip mended by Backspace, and find it in the Hall of Fame
// after a reload, shown under "Fames" as the headless device shows the stored file. Then,
// each case on its own: taps and a long press, two tabs, the browser's keys left alone, text
// without key-downs, a save that could not be stored, the picture's scaling and the hole's
// zone edges, the upright phone's hint, the installed game offline and replaced by a new
// build, the Hall of Fame saved to and loaded from a file, and a killed browser. What an
// engine's driver cannot do is reported as skipped, with the reason.
//   node engines_test.mjs --site build-web --replay build/kolorix-replay [--engines a,b] [--serial]
//        [--cases 'two tabs,upright phone']   (only those cases, without the whole game first)
// The page is served from a copy whose first script fixes the clock and records tones and
// pictures, so every engine runs the same page without a driver's own injection.
import {appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {packSite} from '../../apps/web/pack_site.mjs';
import {serve} from '../../apps/web/serve.mjs';

import {launchEngine} from './engines.mjs';
import {canvasDifference, cp437Name, dosFamesFile, firstGameReference, guessClicks, heldLockNames, kEnde, kFames,
        kHiddenY, kHoleY, kMergedFames, kNeu, kPageTime, kPlayerName, kRgb, kWeiter, pictureReader,
        readPng, recordTones, replay, replayClick, sameRgb} from './game_reference.mjs';
import {argument, check, finish, results, run} from './report.mjs';

const kViewport = {width: 1400, height: 1000};
const kCases = argument('--cases', null)?.split(',');
const kWorkerTemplate = new URL('../../apps/web/service_worker.js', import.meta.url).pathname;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The first script of the page: the fixed time of day, the recorders, page errors kept.
function prelude() {
  const fixed = kPageTime.getTime();
  return `(function() {
  var RealDate = Date;
  class FixedDate extends RealDate {
    constructor(...values) {
      if (values.length) super(...values); else super(${fixed});
    }
    static now() { return ${fixed}; }
  }
  window.Date = FixedDate;
  window.kolorixErrors = [];
  window.addEventListener('error', function(event) { window.kolorixErrors.push(String(event.message)); });
  window.addEventListener('unhandledrejection', function(event) {
    window.kolorixErrors.push(String(event.reason));
  });
  // What the page hands the browser to save: the name and bytes behind a download link. The
  // browser's own saving is left out (WebKit's would open a dialog over the game's window).
  window.kolorixDownloads = [];
  var blobs = new Map();
  var createUrl = URL.createObjectURL;
  URL.createObjectURL = function(blob) {
    var made = createUrl.call(URL, blob);
    blobs.set(made, blob);
    return made;
  };
  document.addEventListener('click', function(event) {
    var link = event.target;
    if (!(link instanceof HTMLAnchorElement) || !link.hasAttribute('download')) return;
    event.preventDefault();
    var saved = {name: link.download, bytes: null};
    window.kolorixDownloads.push(saved);
    blobs.get(link.href).arrayBuffer().then(function(buffer) {
      saved.bytes = Array.from(new Uint8Array(buffer));
    });
  }, true);
  window.kolorixPersistAsked = 0;
  if (navigator.storage && navigator.storage.persist) {
    var persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = function() {
      window.kolorixPersistAsked++;
      return persist();
    };
  }
  // A visit whose storing fails, as when the page goes before IndexedDB has finished.
  if (location.search.indexOf('kolorix-unstored') >= 0) {
    IDBObjectStore.prototype.put = function() { throw new DOMException('no room', 'QuotaExceededError'); };
  }
})();
(${recordTones})();
(${pictureReader})();
`;
}

function preparedSite(site) {
  const copy = mkdtempSync(join(tmpdir(), 'kolorix-engines-'));
  cpSync(site, copy, {recursive: true});
  writeFileSync(join(copy, 'test-prelude.js'), prelude());
  const page = readFileSync(join(copy, 'index.html'), 'utf8');
  writeFileSync(join(copy, 'index.html'), page.replace('<meta charset="utf-8">',
                                                       '<meta charset="utf-8">\n<script src="test-prelude.js"></script>'));
  packSite(copy, kWorkerTemplate);
  return copy;
}

// A page that is being replaced answers nothing for a moment: asked again.
async function waitFor(tab, fn, arg, timeoutMs, what) {
  const started = Date.now();
  for (;;) {
    if (await tab.evaluate(fn, arg).catch(() => false)) return;
    if (Date.now() - started > timeoutMs) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await sleep(20);
  }
}

const waitIdle = (tab) => waitFor(tab, () => window.kolorixStatus?.idle === true, null, 20000, 'idle');

const canvasBox = (tab) => tab.evaluate(() => {
  const rect = document.getElementById('kolorix-screen').getBoundingClientRect();
  return {x: rect.left, y: rect.top, width: rect.width, height: rect.height};
});

async function canvasPoint(tab, [x, y]) {
  const box = await canvasBox(tab);
  return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480];
}

// A person's click: a move, 120 ms, a hold of 30-160 ms or (every fourth) a quick tap, 180 ms.
async function personClick(tab, person, at, button = 'left') {
  const [x, y] = await canvasPoint(tab, at);
  await pressAt(tab, person, x, y, button);
}

// The same at a point of the page.
async function pressAt(tab, person, x, y, button = 'left') {
  person.clicks++;
  await tab.move(x, y);
  await sleep(120);
  await tab.down(button);
  if (person.clicks % 4 !== 0) await sleep(30 + (person.clicks * 37) % 131);
  await tab.up(button);
  await sleep(180);
}

async function expectScreen(tab, engine, folder, shot, what) {
  const result = await canvasDifference(tab, readPng(join(folder, shot)));
  return check(result.count === 0, `${engine}: ${what}`,
               result.count < 0 ? 'no picture' : `${result.count} pixels differ, the first at ${result.first}`);
}

const toneCount = (tab, hertz) => tab.evaluate((h) => window.kolorixTones.filter((t) => t.hertz === h).length, hertz);

// What a click must show at once (as in the Chromium test): a colour field its click tone and
// its colour beside "Ausgesuchte Farbe:", a hole its peg (or, right, the empty hole), "O.K."
// its click tone. Where the engine has no sound, a field shows its colour and "O.K." its
// pressed look (a new picture).
function effectOf(click, attempt, selected, sound) {
  const rowX = 590 - 53 * (attempt - 1);
  const pixel = (tab, at) => tab.evaluate(([x, y]) => window.kolorixPixel(x, y), at);
  const frames = (tab) => tab.evaluate(() => window.kolorixStatus.frames);
  if (click.field !== undefined) {
    return {before: (tab) => (sound ? toneCount(tab, 2100) : 0),
            holds: async (tab, tones) => (!sound || await toneCount(tab, 2100) > tones) &&
                                         sameRgb(await pixel(tab, [480, 445]), kRgb[click.field])};
  }
  if (click.hole !== undefined) {
    const colour = click.button === 'right' ? 7 : selected;
    return {holds: async (tab) => sameRgb(await pixel(tab, [rowX + 8, kHiddenY[click.hole]]), kRgb[colour])};
  }
  return sound ? {before: (tab) => toneCount(tab, 3000), holds: async (tab, tones) => await toneCount(tab, 3000) > tones}
               : {before: frames, holds: async (tab, shown) => await frames(tab) > shown};
}

// Whether the engine's audio context starts here, after the page had a key (some engines'
// contexts never start without an audio device).
function soundStarts(tab) {
  return tab.evaluate(async () => {
    const context = new AudioContext();
    const state = await Promise.race([context.resume().then(() => context.state),
                                      new Promise((done) => setTimeout(() => done(context.state), 1500))]);
    context.close();
    return state === 'running';
  });
}

async function clickUntil(tab, person, click, effect, what) {
  for (let tries = 0; tries < 4; tries++) {
    const before = await effect.before?.(tab);
    await personClick(tab, person, click.at, click.button ?? 'left');
    const started = Date.now();
    while (Date.now() - started < 2000) {
      if (await effect.holds(tab, before)) return;
      await sleep(20);
    }
    person.lost++;
    results.push(`lost: ${what} (click ${person.clicks})`);
  }
  throw new Error(`${what} never took effect`);
}

async function storedNames(tab) {
  const stored = await tab.evaluate(() => new Promise((done) => {
    const request = indexedDB.open('/kolorix');
    request.onerror = () => done(null);
    request.onsuccess = () => {
      const get = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/kolorix/Fames.wdh');
      get.onsuccess = () => done(get.result ? Array.from(get.result.contents) : null);
      get.onerror = () => done(null);
    };
  }));
  const names = [];
  for (let slot = 0; stored && slot < 10; slot++) names.push(cp437Name(stored.slice(slot * 258, slot * 258 + 258)));
  return {stored, names};
}

// A finger on a second tab: a tap ends the intro and another "Weiter"; a tap plugs a peg, a
// long press (800 ms) takes it out again.
async function fingerGame(browser, name, url) {
  if (!browser.touch) {
    results.push(`skipped: ${name}: taps and a long press (its driver sends no touch input; the ` +
                 'page takes touch through the same pointer events as in the other engines)');
    return;
  }
  const tab = await browser.open(url, {touch: true});
  const tap = async (at, holdMs = 60) => {
    await waitIdle(tab);
    const [x, y] = await canvasPoint(tab, at);
    await tab.touch(x, y, holdMs);
  };
  const hole = (tab) => tab.evaluate(() => window.kolorixPixel(598, 210));
  await waitFor(tab, () => window.kolorixStatus?.frames > 0, null, 20000, `${name}: the touch tab`);
  await tap([320, 240]);
  await tap(kWeiter);
  await waitIdle(tab);
  const empty = await hole(tab);
  await tap([340, 385]);
  await tap([590, 211]);
  await waitIdle(tab);
  const plugged = await hole(tab);
  await tap([590, 211], 800);
  await waitIdle(tab);
  const taken = await hole(tab);
  check(!sameRgb(plugged, empty) && sameRgb(plugged, kRgb[1]) && sameRgb(taken, empty),
        `${name}: a tap plugs a peg, a long press takes it out again`,
        `empty ${empty}, plugged ${plugged}, after the long press ${taken}`);
  await tab.close();
}

// From the intro of a fresh tab to the name prompt of its first game, won at once.
async function winToPrompt(tab, person, game, name) {
  await tab.front();
  await waitFor(tab, () => window.kolorixStatus?.idle === true, null, 20000, `${name}: a new tab`);
  await tab.key('x');
  await waitIdle(tab);
  await personClick(tab, person, kWeiter);
  const main = await canvasDifference(tab, readPng(join(game.reference, 'main.png')));
  if (main.count !== 0) throw new Error(`${name}: no main screen (${main.count} pixels differ)`);
  for (const {at} of guessClicks(game.hidden, 1)) {
    await waitIdle(tab);
    await personClick(tab, person, at);
  }
  await waitFor(tab, () => window.kolorixStatus.typing, null, 20000, `${name}: the name prompt`);
  await waitIdle(tab);
}

async function enterName(tab, name, what) {
  const saves = await tab.evaluate(() => window.kolorixStatus.saves);
  for (const key of [...name, 'Enter']) await tab.key(key);
  await waitFor(tab, (before) => window.kolorixStatus.saves > before, saves, 20000, `${what}: the save`);
}

// Two tabs of one browser both win and enter a name; both results are kept while they are
// open and after both were closed.
async function twoTabs(browser, name, url, game) {
  const person = {clicks: 0, lost: 0};
  const first = await browser.open(url);
  const second = await browser.open(url);
  await winToPrompt(first, person, game, name);
  await winToPrompt(second, person, game, name);
  await first.front();
  await enterName(first, 'Anna', name);
  await second.front();
  await enterName(second, 'Bert', name);
  const whileOpen = (await storedNames(first)).names;
  await second.close();
  await first.close();
  const later = await browser.open(url);
  await waitFor(later, () => window.kolorixStatus?.frames > 0, null, 20000, `${name}: a later tab`);
  const afterClosing = (await storedNames(later)).names;
  check(whileOpen.slice(0, 2).join() === 'Bert,Anna' && afterClosing.slice(0, 2).join() === 'Bert,Anna',
        `${name}: two tabs that both win keep both results, also when both are closed`,
        `${whileOpen.join(' | ')} / ${afterClosing.join(' | ')}`);
  await later.close();
}

// Where the engine has sound here: at rest after silence, and woken by the tone of the next
// press (`press`), which starts as soon as on a running context.
async function soundRests(tab, name, sound, press) {
  if (!sound) return press();
  await sleep(2500);
  const audio = await tab.evaluate(() => window.kolorixStatus.audio);
  await press();
  await waitFor(tab, () => window.kolorixStatus.resumes.length > 0, null, 5000, `${name}: a resume`)
      .catch(() => null);
  const resumes = await tab.evaluate(() => window.kolorixStatus.resumes);
  check(audio === 'suspended' && resumes.length > 0 && resumes.every(({lateMs}) => lateMs < 30),
        `${name}: the sound rests after silence, and a tone after the rest starts within 30 ms`,
        `${audio}, ${JSON.stringify(resumes)}`);
}

// ---- what else a player does ----

const open = async (browser, url, options) => {
  const tab = await browser.open(url, options);
  await waitFor(tab, () => window.kolorixStatus?.frames > 0, null, 20000, 'a new tab');
  return tab;
};

const recordKeys = (tab) => tab.evaluate(() => {
  window.kolorixKeys = [];
  window.addEventListener('keydown', (event) => window.kolorixKeys.push([event.key, event.defaultPrevented]));
});

// "ENDE !" from the main screen, then the names of the Hall of Fame as stored.
async function endAndReadNames(tab, person) {
  const saves = await tab.evaluate(() => window.kolorixStatus.saves);
  await waitIdle(tab);
  await personClick(tab, person, kEnde);
  await waitFor(tab, (before) => window.kolorixStatus.ended && window.kolorixStatus.saves > before, saves,
                10000, 'the save at the end');
  return (await storedNames(tab)).names;
}

// The browser's own keys pass while the game runs, and it does not read them: the intro
// stays. After "ENDE !" every key is the browser's, so Tab reaches the link that starts again.
async function browserKeys(browser, name, url, game) {
  const tab = await open(browser, url);
  const person = {clicks: 0, lost: 0};
  await waitIdle(tab);
  await recordKeys(tab);
  const keys = ['F1', 'F3', 'F6', 'F7', 'F10', 'F12', 'Control+R', 'Control+F5', 'Alt+D', 'Alt+ArrowLeft', 'F5'];
  for (const key of keys) await tab.chord(key);
  await sleep(300);
  const seen = await tab.evaluate(() => window.kolorixKeys ?? null);
  check(seen !== null && seen.length >= keys.length - 1 && seen.every(([, prevented]) => !prevented),
        `${name}: reload, find, help, address bar, menu and developer keys are not cancelled`, JSON.stringify(seen));
  // F5 may have reloaded the page: the game starts over at the intro, which is fine.
  await waitFor(tab, () => window.kolorixStatus?.frames > 0, null, 10000, `${name}: the page after the keys`);
  await waitIdle(tab);
  const before = await tab.evaluate(() => window.kolorixStatus.frames);
  await sleep(200);
  check(await tab.evaluate(() => window.kolorixStatus.frames) === before, `${name}: the browser's keys do not end the intro`);
  await recordKeys(tab);
  await tab.key('x');
  await waitIdle(tab);
  await personClick(tab, person, kWeiter);
  await expectScreen(tab, name, game.reference, 'main.png', 'after the browser\'s keys, "Weiter": the main screen');
  await waitIdle(tab);
  await personClick(tab, person, kEnde);
  await waitFor(tab, () => window.kolorixStatus.ended, null, 10000, `${name}: "ENDE !"`);
  await tab.key('Tab');
  const after = await tab.evaluate(() => ({keys: window.kolorixKeys, focus: document.activeElement?.textContent}));
  check(after.keys[0]?.[1] === true && after.keys.at(-1)?.[0] === 'Tab' && after.keys.at(-1)[1] === false &&
            after.focus === 'Noch einmal spielen',
        `${name}: a game key is cancelled while the game runs; after "ENDE !" Tab reaches the link`, JSON.stringify(after));
  await tab.close();
}

// Text that arrives without key-downs (an input method's composition where the driver sends
// one, inserted text) and key-downs mixed: every character reaches the name once.
async function typedText(browser, name, url, game) {
  const tab = await browser.open(url);
  const person = {clicks: 0, lost: 0};
  await winToPrompt(tab, person, game, name);
  await tab.key('M');
  if (browser.compose) {
    await tab.compose(['u', 'ü'], 'ü');
  } else {
    results.push(`skipped: ${name}: an input method's composition (its driver sends none); the letter is inserted text`);
    await tab.insertText('ü');
  }
  await tab.key('l');
  await tab.insertText('ler');
  await tab.key('Enter');
  await waitFor(tab, () => !window.kolorixStatus.typing, null, 10000, `${name}: the name entered`);
  const names = await endAndReadNames(tab, person);
  check(names[0] === 'Müller', `${name}: inserted text${browser.compose ? ', an input method\'s' : ''} and keys reach the name once`,
        names.join(' | '));
  await tab.close();
}

// A save whose storing fails is stored by the next visit.
async function unstoredSave(browser, name, url, game) {
  const failing = await browser.open(`${url}?kolorix-unstored`);
  await winToPrompt(failing, {clicks: 0, lost: 0}, game, name);
  for (const key of ['I', 'd', 'a', 'Enter']) await failing.key(key);
  await waitFor(failing, () => !window.kolorixStatus.typing, null, 10000, `${name}: the name entered`);
  await sleep(300);
  const kept = await failing.evaluate(() => window.kolorixStatus.saves);
  await failing.close();
  const next = await browser.open(url);
  await waitFor(next, () => window.kolorixStatus?.saves > 0, null, 10000, `${name}: the next visit's save`);
  const {names} = await storedNames(next);
  const journals = await next.evaluate(() => Object.keys(localStorage));
  // The next visit took the save over under the lock it asked for as it loaded, and gave it
  // back: a lock held on would keep every later save of every tab from being stored.
  const held = await next.evaluate(heldLockNames);
  check(kept === 0 && names[0] === 'Ida' && journals.length === 0 && held.length === 0,
        `${name}: a save that could not be stored is stored by the next visit`,
        `${kept} saves, ${names.join(' | ')}, left: ${journals}, locks held: ${held}`);
  await next.close();
}

// A result entered, and three seconds later the browser dies: the next launch on the same
// profile has it. An engine whose automation keeps no profile shows that the table is gone
// with the session.
async function killedBrowser(name, url, game) {
  const profile = mkdtempSync(join(tmpdir(), 'kolorix-profile-'));
  let browser = await launchEngine(name, kViewport, profile);
  try {
    if (!browser.profiles) {
      const tab = await browser.open(url);
      await winToPrompt(tab, {clicks: 0, lost: 0}, game, name);
      await enterName(tab, 'Kim', name);
      await browser.close();
      browser = await launchEngine(name, kViewport, profile);
      const next = await open(browser, url);
      const {stored} = await storedNames(next);
      results.push(`skipped: ${name}: the killed browser (its automation keeps storage for one session only: ` +
                   `a new session finds ${stored ? 'a' : 'no'} stored table)`);
      return;
    }
    const tab = await browser.open(url);
    await winToPrompt(tab, {clicks: 0, lost: 0}, game, name);
    for (const key of ['K', 'i', 'm', 'Enter']) await tab.key(key);
    await waitFor(tab, () => !window.kolorixStatus.typing, null, 10000, `${name}: the name entered`);
    await sleep(3000);
    await browser.kill();
    browser = await launchEngine(name, kViewport, profile);
    const next = await open(browser, url);
    const {names} = await storedNames(next);
    check(names[0] === 'Kim', `${name}: a result entered 3 s before the browser was killed is kept`, names.join(' | '));
  } finally {
    await browser.close().catch(() => null);
    rmSync(profile, {recursive: true, force: true});
  }
}

// The colour shown in the middle of a hole of the first row.
const holeCentre = (tab, hole) => tab.evaluate((y) => window.kolorixPixel(590, y), kHoleY[hole]);

// The first and last device pixel that show picture pixel `pixel` of `pixels` when the
// picture is `count` device pixels across (each device pixel shows the picture pixel at its
// centre).
function devicePixelsOf(pixel, pixels, count) {
  const first = (p) => Math.ceil(p * count / pixels - 0.5);
  return [first(pixel), first(pixel + 1) - 1];
}

// Whether every channel of `rgb` lies between the least and the most of the picture pixels
// around (x, y): a fitted size mixes a picture pixel with its neighbour at their edge.
function betweenNeighbours(picture, x, y, rgb) {
  for (let c = 0; c < 3; c++) {
    let least = 255, most = 0;
    for (let dy = -1; dy <= 1; dy++) {
      for (let dx = -1; dx <= 1; dx++) {
        const at = (Math.min(479, Math.max(0, y + dy)) * 640 + Math.min(639, Math.max(0, x + dx))) * 3 + c;
        least = Math.min(least, picture.rgb[at]);
        most = Math.max(most, picture.rgb[at]);
      }
    }
    if (rgb[c] < least || rgb[c] > most) return false;
  }
  return true;
}

// Every device pixel of the picture on the screen against the picture pixel at its centre:
// at a whole factor that pixel exactly, at a fitted size it or a mix with a neighbour
// (fit_test.mjs measures the widths).
function wrongDevicePixels(shot, expected, left, top, across, down) {
  let wrong = 0, first = '';
  for (let y = 0; y < down; y++) {
    const pictureY = Math.floor((y + 0.5) * 480 / down);
    for (let x = 0; x < across; x++) {
      const pictureX = Math.floor((x + 0.5) * 640 / across);
      const shown = ((top + y) * shot.width + left + x) * 3;
      const wanted = (pictureY * 640 + pictureX) * 3;
      const exact = across % 640 === 0 ||
                    !betweenNeighbours(expected, pictureX, pictureY, shot.rgb.subarray(shown, shown + 3));
      if (exact && shot.rgb.compare(expected.rgb, wanted, wanted + 3, shown, shown + 3) !== 0 && wrong++ === 0) {
        first = `device pixel ${x}, ${y}`;
      }
    }
  }
  return {wrong, first};
}

// The picture at window sizes of laptops, scaled desktops and phones: as large as the window
// allows, at a whole factor every picture pixel a solid block of whole device pixels, and the pointer's device
// pixel taken as the picture pixel shown there, at a hole's zone edges.
async function scaling(browser, name, url, game) {
  const expected = readPng(join(game.reference, 'intro.png'));
  const sizes = [[1366, 657, 1, false], [1920, 1080, 1.25, false], [1920, 1080, 1.5, false], [360, 640, 3, true]];
  for (const [width, height, ratio, mobile] of sizes) {
    const what = `${name}: ${width} x ${height} at ${ratio}`;
    if (ratio !== 1 && !browser.scales) {
      results.push(`skipped: ${what} (its driver sets no device pixel ratio)`);
      continue;
    }
    const tab = await open(browser, url, {size: {width, height, ratio, mobile}});
    await expectScreen(tab, name, game.reference, 'intro.png', `${width} x ${height} at ${ratio}: the intro`);
    const box = await canvasBox(tab);
    const [left, top, across, down] = [box.x, box.y, box.width, box.height].map((value) => Math.round(value * ratio));
    const shot = readPng(await tab.shot());
    const {wrong, first} = wrongDevicePixels(shot, expected, left, top, across, down);
    const fill = Math.max(across / (width * ratio), down / (height * ratio));
    results.push(`${what}: picture ${across} x ${down} device pixels, ${(fill * 100).toFixed(1)} % of the window`);
    check(shot.width === Math.round(width * ratio) && wrong === 0 && fill >= 0.85 && across >= 640 &&
              Math.abs(2 * left + across - width * ratio) <= 1 && Math.abs(2 * top + down - height * ratio) <= 1,
          `${what}: the picture fills the window, centred, its pixels as scaled`,
          `screen ${shot.width} wide, ${wrong} device pixels wrong, the first at ${first}; fill ${fill}`);

    // On the main screen: a colour, then at hole 1 the device pixels just outside and just
    // inside its zone's left edge (x 580 and 581), at hole 2 its top edge (y 240 and 241).
    const person = {clicks: 0, lost: 0};
    const press = async (x, y) => {
      await waitIdle(tab);
      if (mobile) await tab.touch(x, y, 60);
      else await pressAt(tab, person, x, y);
      await waitIdle(tab);
    };
    const pressPicture = async (at) => press(...await canvasPoint(tab, at));
    await pressPicture([320, 240]);
    await pressPicture(kWeiter);
    await pressPicture([340, 385]);
    // A page point inside device pixel `device`: its middle, or for a pointer of whole CSS
    // pixels the one that lies inside it, if any does.
    const inside = (device) => {
      if (browser.exactPointer) return (device + 0.5) / ratio;
      const css = Math.ceil(device / ratio);
      return css * ratio < device + 1 ? css : null;
    };
    const points = [[580, 210, 'last'], [590, 240, 'last'], [581, 210, 'first'], [590, 241, 'first']].map(
        ([pictureX, pictureY, edge]) => {
          const [fromX, toX] = devicePixelsOf(pictureX, 640, across);
          const [fromY, toY] = devicePixelsOf(pictureY, 480, down);
          return [inside(left + (edge === 'last' ? toX : fromX)), inside(top + (edge === 'last' ? toY : fromY))];
        });
    if (points.flat().includes(null)) {
      results.push(`skipped: ${what}: the hole's zone edges (its pointer gives the page whole CSS pixels, and ` +
                   'no whole CSS pixel lies in an edge\'s device pixel)');
      await tab.close();
      continue;
    }
    // The mouse, also on the phone: a finger reaches the nearest hole (fit_test.mjs).
    const hit = async (index) => {
      await waitIdle(tab);
      await pressAt(tab, person, ...points[index]);
      await waitIdle(tab);
    };
    const empty = [await holeCentre(tab, 0), await holeCentre(tab, 1)];
    await hit(0);
    await hit(1);
    const outside = [await holeCentre(tab, 0), await holeCentre(tab, 1)];
    await hit(2);
    await hit(3);
    const within = [await holeCentre(tab, 0), await holeCentre(tab, 1)];
    check(outside.join() === empty.join() && within[0].join() !== empty[0].join() && within[1].join() !== empty[1].join(),
          `${what}: the pointer hits a hole's zone exactly at its edges`,
          `empty ${empty.join(' / ')}, outside ${outside.join(' / ')}, inside ${within.join(' / ')}`);
    await tab.close();
  }
}

// A phone held upright: a line above the picture asks to turn it, and a tap through the
// picture still plays; held across, or on a desktop, no line. The file control stays beside
// or below the picture, also in a 4:3 window. Without a device pixel ratio the phone's
// sizes are windows of its size, and the tap a click.
async function upright(browser, name, url, game) {
  const sizes = [[390, 844, true, true], [844, 390, true, false], [1400, 1000, false, false],
                 [1024, 768, false, false], [800, 600, false, false]];
  for (const [width, height, phone, hint] of sizes) {
    const size = phone && browser.scales ? {width, height, ratio: 3, mobile: true} : {width, height};
    const tab = await open(browser, url, {size});
    // A window that takes no such size is held to the same expectation at the size it takes
    // (MiniBrowser's is at least 447 CSS pixels wide, still a phone's upright shape).
    const viewport = await tab.evaluate(() => [window.innerWidth, window.innerHeight]);
    if (viewport.join() !== [width, height].join()) {
      results.push(`${name}: ${width} x ${height} played at ${viewport.join(' x ')}, the size its window takes`);
    }
    await expectScreen(tab, name, game.reference, 'intro.png', `${width} x ${height}: the intro`);
    const layout = await tab.evaluate(() => {
      const box = (selector) => {
        const element = document.querySelector(selector);
        const rect = element.getBoundingClientRect();
        const shown = rect.width > 0 && rect.height > 0 && getComputedStyle(element).visibility !== 'hidden';
        return shown ? {x: rect.left, y: rect.top, width: rect.width, height: rect.height} : null;
      };
      return {canvas: box('#kolorix-screen'), control: box('.kolorix-fames-toggle'), turn: box('#kolorix-turn'),
              viewport: [window.innerWidth, window.innerHeight]};
    });
    const apart = (a, b) => !b || a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                            b.y + b.height <= a.y;
    check((layout.turn !== null) === hint && apart(layout.canvas, layout.control) && apart(layout.canvas, layout.turn),
          `${name}: ${viewport.join(' x ')}: ${hint ? 'the hint to turn the phone' : 'no hint'}, beside the picture as the file control`,
          JSON.stringify(layout));
    if (hint) {
      const [x, y] = await canvasPoint(tab, [320, 240]);
      await waitIdle(tab);
      if (browser.touch) await tab.touch(x, y, 60);
      else await pressAt(tab, {clicks: 0, lost: 0}, x, y);
      await waitIdle(tab);
      await expectScreen(tab, name, game.reference, 'instructions.png', `${width} x ${height}: a tap plays under the hint`);
    }
    await tab.close();
  }
}

// ---- installed and offline ----

async function controlledBy(tab, what) {
  await waitFor(tab, () => navigator.serviceWorker?.controller != null, null, 20000, `${what}: the worker`);
  return tab.evaluate(() => navigator.serviceWorker.controller.scriptURL);
}

// The cache names and, for each, the paths it holds.
const cachedFiles = (tab) => tab.evaluate(async () => {
  const found = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    found[name] = (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
  }
  return found;
});

// A server of its own for a case: its own origin, so its own storage, worker and caches.
// `stop` ends it and every connection, as a lost network does.
async function ownServer(folder) {
  const server = await serve(folder, 0);
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return {url: `http://127.0.0.1:${server.address().port}/`,
          stop: () => {
            server.close();
            for (const socket of sockets) socket.destroy();
          }};
}

// A first visit installs the worker, which takes the page over and caches the game's files
// and nothing else; with the server gone the reloaded page plays (the intro, then a click to
// the instructions), and so does the manifest's start address, where an installed icon opens it.
async function installedAndOffline(browser, name, site, game) {
  const server = await ownServer(site);
  const {url} = server;
  try {
    const tab = await open(browser, url);
    const worker = await controlledBy(tab, name);
    await expectScreen(tab, name, game.reference, 'intro.png', 'first visit: the intro');
    const cached = await cachedFiles(tab);
    const names = Object.keys(cached);
    const files = names.length === 1 ? cached[names[0]] : [];
    const own = ['/', '/index.html', '/kolorix.js', '/kolorix.wasm', '/kolorix.css', '/kolorix.webmanifest',
                 '/icons/kolorix-192.png'];
    check(worker === `${url}service-worker.js` && names.length === 1 && own.every((path) => files.includes(path)) &&
              files.every((path) => !/\.(br|gz|xz|tar|wasm\.js)$|service-worker/.test(path)),
          `${name}: the worker controls the page and has cached the game's files in one cache`,
          `${worker}: ${JSON.stringify(cached)}`);
    await tab.evaluate(() => fetch('index.html.br').catch(() => null));
    check(JSON.stringify(await cachedFiles(tab)) === JSON.stringify(cached), `${name}: a request for something else is not cached`);
    const start = await tab.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]').href;
      return new URL((await (await fetch(link)).json()).start_url, link).href;
    });
    server.stop();
    await tab.reload();
    await expectScreen(tab, name, game.reference, 'intro.png', 'offline: the reloaded page shows the intro');
    await waitIdle(tab);
    await personClick(tab, {clicks: 0, lost: 0}, [320, 240]);
    await expectScreen(tab, name, game.reference, 'instructions.png', 'offline: a click leads to the instructions');
    await tab.close();
    const installed = await browser.open(start);
    await expectScreen(installed, name, game.reference, 'intro.png', 'offline: the installed icon\'s address plays');
    await installed.close();
  } finally {
    server.stop();
  }
}

// A new build in the folder: its worker installs beside the playing page, the page offers
// it, and taking the offer (a click on it) starts the page again on the new files, with the
// old cache gone.
async function newBuild(browser, name, site, game) {
  const copy = mkdtempSync(join(tmpdir(), 'kolorix-site-'));
  cpSync(site, copy, {recursive: true});
  const server = await ownServer(copy);
  try {
    const tab = await open(browser, server.url);
    await controlledBy(tab, name);
    const oldCaches = Object.keys(await cachedFiles(tab));
    const marker = `/* build ${Date.now()} */`;
    appendFileSync(join(copy, 'kolorix.css'), `${marker}\n`);
    packSite(copy, kWorkerTemplate);
    await tab.evaluate(() => {
      window.kolorixOldPage = true;
      return navigator.serviceWorker.getRegistration().then((registration) => registration.update());
    });
    await waitFor(tab, () => !document.getElementById('kolorix-update').hidden, null, 20000, `${name}: the offer`);
    const [x, y] = await tab.evaluate(() => {
      const rect = document.querySelector('#kolorix-update button').getBoundingClientRect();
      return [rect.left + rect.width / 2, rect.top + rect.height / 2];
    });
    await pressAt(tab, {clicks: 0, lost: 0}, x, y);
    await waitFor(tab, () => !window.kolorixOldPage && window.kolorixStatus?.frames > 0, null, 20000,
                  `${name}: the page on the new build`);
    await expectScreen(tab, name, game.reference, 'intro.png', 'the new build: the intro');
    const newCaches = Object.keys(await cachedFiles(tab));
    const style = await tab.evaluate(() => fetch('kolorix.css').then((response) => response.text()));
    check(oldCaches.length === 1 && newCaches.length === 1 && newCaches[0] !== oldCaches[0] && style.includes(marker),
          `${name}: a new build's worker is offered, taken, and replaces the old cache`,
          `${oldCaches} -> ${newCaches}, new style ${style.includes(marker)}`);
    await tab.close();
  } finally {
    server.stop();
    rmSync(copy, {recursive: true, force: true});
  }
}

// ---- the Hall of Fame as a file ----

// A control of the page pressed with the person's mouse.
async function pressControl(tab, selector) {
  const [x, y] = await tab.evaluate((chosen) => {
    const rect = document.querySelector(chosen).getBoundingClientRect();
    return [rect.left + rect.width / 2, rect.top + rect.height / 2];
  }, selector);
  await pressAt(tab, {clicks: 0, lost: 0}, x, y);
}

async function openFamesControl(tab) {
  if (await tab.evaluate(() => document.querySelector('.kolorix-fames-panel').hidden)) {
    await pressControl(tab, '.kolorix-fames-toggle');
  }
  await waitFor(tab, () => !document.querySelector('.kolorix-fames-panel').hidden, null, 5000, 'the file control');
}

// "Sichern" pressed: the name and bytes the page hands the browser to save.
async function exported(tab) {
  await openFamesControl(tab);
  const count = await tab.evaluate(() => window.kolorixDownloads.length);
  await pressControl(tab, '.kolorix-fames-save');
  await waitFor(tab, (before) => window.kolorixDownloads[before]?.bytes, count, 5000, 'the saved file');
  const {name, bytes} = await tab.evaluate((at) => window.kolorixDownloads[at], count);
  return {name, bytes: Buffer.from(bytes)};
}

// A file chosen in the file field (the driver's file chooser), and the page's answer.
async function imported(tab, folder, name, bytes) {
  await openFamesControl(tab);
  const file = join(folder, name);
  writeFileSync(file, bytes);
  const before = await tab.evaluate(() => window.kolorixResultsFile.lastMessage);
  await tab.chooseFile('#kolorix-fames input[type=file]', file);
  await waitFor(tab, (old) => window.kolorixResultsFile.lastMessage !== old, before, 10000, 'the answer to a file');
  rmSync(file);
  return tab.evaluate(() => window.kolorixResultsFile.lastMessage);
}

// A won game's result stored: the page asks once for lasting storage. The control beside the
// picture saves the table as "Fames.wdh", exactly the stored file; a DOS disk's FAMES.WDH of
// three records is merged by the game's rule and "Fames" shows the merged table; the same
// file again adds nothing; files that are no table are refused with a message.
async function resultsFile(browser, name, url, game, tool) {
  const folder = mkdtempSync(join(tmpdir(), 'kolorix-files-'));
  const tab = await browser.open(url);
  const person = {clicks: 0, lost: 0};
  try {
    await winToPrompt(tab, person, game, name);
    const askedBefore = await tab.evaluate(() => window.kolorixPersistAsked);
    await enterName(tab, 'Eva', name);
    // A browser may leave the question to the person (a prompt no one answers here), or
    // offer no lasting storage at all; then nothing is asked.
    await waitFor(tab, () => window.kolorixResultsFile.persistence !== 'asked', null, 3000, 'lasting storage')
        .catch(() => null);
    const persistence = await tab.evaluate(() => window.kolorixResultsFile.persistence);
    const offered = await tab.evaluate(() => Boolean(navigator.storage?.persist));
    const asked = await tab.evaluate(() => window.kolorixPersistAsked);
    check(askedBefore === 0 && (offered ? asked === 1 && ['granted', 'refused', 'asked'].includes(persistence)
                                        : asked === 0 && persistence === 'unavailable'),
          `${name}: a stored result asks the browser once to keep the storage, where it offers that`,
          `${askedBefore}, ${asked}, ${persistence}`);
    results.push(`${name}: lasting storage ${persistence === 'asked' ? 'asked, no answer yet' : persistence}`);

    const first = await exported(tab);
    const stored = Buffer.from((await storedNames(tab)).stored ?? []);
    check(first.name === 'Fames.wdh' && first.bytes.length === 2580 && first.bytes.equals(stored),
          `${name}: the table saved as Fames.wdh: 2,580 bytes, the stored table`, `${first.name}, ${first.bytes.length} bytes`);

    const dosFile = dosFamesFile();
    const saves = await tab.evaluate(() => window.kolorixStatus.saves);
    const message = await imported(tab, folder, 'FAMES.WDH', dosFile);
    await waitFor(tab, (old) => window.kolorixStatus.saves > old, saves, 10000, `${name}: the merged save`);
    const {names, stored: merged} = await storedNames(tab);
    check(names.join('|') === kMergedFames.join('|') && /2 Ergebnisse/.test(message),
          `${name}: a DOS FAMES.WDH is merged by the game's rule`, `${names.join(' | ')}; "${message}"`);
    const mergedBytes = Buffer.from(merged);
    check((await exported(tab)).bytes.equals(mergedBytes), `${name}: the merged table is saved as it is stored`);

    const random = Buffer.alloc(2580);
    for (let i = 0; i < random.length; i++) random[i] = (i * 151 + 7) & 255;
    const refusals = [
      ['the same file again', 'FAMES.WDH', dosFile, /schon in der Hall of Fame/],
      ['a 100-byte file', 'kurz.wdh', Buffer.alloc(100, 65), /keine Hall-of-Fame-Datei/],
      ['an empty file', 'leer.wdh', Buffer.alloc(0), /keine Hall-of-Fame-Datei/],
      ['2,580 bytes that are no table', 'bild.wdh', random, /nicht schreibt/],
      ['a file far too large', 'gross.wdh', Buffer.alloc(258 * 1000), /keine Hall-of-Fame-Datei/],
    ];
    for (const [what, file, bytes, answer] of refusals) {
      const said = await imported(tab, folder, file, bytes);
      const now = Buffer.from((await storedNames(tab)).stored ?? []);
      check(answer.test(said) && now.equals(mergedBytes) && (await exported(tab)).bytes.equals(mergedBytes),
            `${name}: ${what}: a message, and the table stays as it is`, `"${said}"`);
    }
    await tab.reload();
    await waitFor(tab, () => window.kolorixStatus?.frames > 0, null, 20000, `${name}: the reloaded page`);
    await famesShows(tab, person, tool, '12:00:00.00', mergedBytes, name, '"Fames" shows the merged table after a reload');
  } finally {
    await tab.close();
    rmSync(folder, {recursive: true, force: true});
  }
}

// From the intro of a page that has just loaded: a key, "Weiter" and "Fames", which must show
// `file` as the headless device (started at `time`) shows that file.
// With `reference`, the instructions and main screen on the way are held against its shots.
async function famesShows(tab, person, tool, time, file, name, what, reference = null) {
  const fames = replay(tool, [`time ${time}`, 'wait 200', 'type x', 'wait 300', replayClick(kWeiter),
                              'wait 500', replayClick(kFames), 'wait 500', 'shot fames.png'], {'Fames.wdh': file});
  try {
    await waitIdle(tab);
    await tab.key('Enter');
    if (reference) await expectScreen(tab, name, reference, 'instructions.png', 'after the reload: the instructions');
    await waitIdle(tab);
    await personClick(tab, person, kWeiter);
    if (reference) await expectScreen(tab, name, reference, 'main.png', 'after the reload: the main screen');
    await waitIdle(tab);
    await personClick(tab, person, kFames);
    await expectScreen(tab, name, fames, 'fames.png', what);
  } finally {
    rmSync(fames, {recursive: true, force: true});
  }
}

// `work(url)` on an origin of its own, whose storage no other case has touched.
async function onOwnOrigin(site, work) {
  const server = await ownServer(site);
  try {
    await work(server.url);
  } finally {
    server.stop();
  }
}

// Each case on its own: one that breaks fails, and the next still runs.
async function eachCase(name, cases) {
  for (const [what, work] of cases) {
    if (kCases && !kCases.includes(what)) continue;
    const started = Date.now();
    try {
      await work();
    } catch (error) {
      check(false, `${name}: ${what}`, error.stack);
    }
    results.push(`${name}: ${what}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
}

// The intro, the instructions, a lost game at a person's timing, a won one, the name kept.
async function wholeGame(browser, name, url, game, tool) {
  const tab = await browser.open(url);
  const person = {clicks: 0, lost: 0};
  await expectScreen(tab, name, game.reference, 'intro.png', 'the intro as on the headless device');
  await waitIdle(tab);
  await tab.key('x');
  await expectScreen(tab, name, game.reference, 'instructions.png', 'a key ends the intro: the instructions');
  const sound = await soundStarts(tab);
  if (!sound) results.push(`skipped: ${name}: the click tones (its audio context does not start on this machine)`);
  await waitIdle(tab);
  await personClick(tab, person, kWeiter);
  await expectScreen(tab, name, game.reference, 'main.png', '"Weiter" leads to the main screen');
  await waitIdle(tab);

  let selected = 1;
  let rows = 0;
  for (let i = 0; i < game.guesses.length; i++) {
    const clicks = guessClicks(game.guesses[i], i + 1);
    // A peg taken out again with the right button and put back.
    if (i === 0) clicks.splice(2, 0, {...clicks[1], button: 'right'}, {...clicks[1]});
    for (const click of clicks) {
      if (click.field !== undefined) selected = click.field;
      await clickUntil(tab, person, click, effectOf(click, i + 1, selected, sound),
                       `${name}: attempt ${i + 1}`);
    }
    const result = await canvasDifference(tab, readPng(join(game.reference, `guess${i + 1}.png`)));
    if (result.count === 0) rows++;
    else results.push(`${name}: attempt ${i + 1} differs in ${result.count} pixels, the first at ${result.first}`);
  }
  check(rows === game.guesses.length, `${name}: a lost game, every scored row as on the headless device`,
        `${rows} of ${game.guesses.length}`);
  check(person.lost === 0, `${name}: every click of a person's timing took effect the first time`,
        `${person.lost} of ${person.clicks} lost`);
  results.push(`${name}: ${person.clicks - person.lost} of ${person.clicks} clicks took effect`);

  // The next game has the same seed: the uncovered combination wins at once.
  await waitIdle(tab);
  await soundRests(tab, name, sound, () => personClick(tab, person, kNeu));
  for (const {at} of guessClicks(game.hidden, 1)) {
    await waitIdle(tab);
    await personClick(tab, person, at);
  }
  await waitFor(tab, () => window.kolorixStatus.typing, null, 20000, `${name}: the name prompt`);
  await waitIdle(tab);
  await enterName(tab, ['Q', 'ArrowLeft', 'Backspace', ...kPlayerName], name);
  await tab.reload();
  await waitFor(tab, () => window.kolorixStatus?.frames > 0, null, 20000, `${name}: the reloaded page`);
  const {stored, names} = await storedNames(tab);
  check(names[0] === kPlayerName, `${name}: the name typed with umlauts and a Backspace is kept across a reload`,
        names.join(' | '));

  await famesShows(tab, person, tool, game.startText, Buffer.from(stored ?? []), name,
                   'after the reload "Fames" shows the kept table', game.reference);
  const errors = await tab.evaluate(() => window.kolorixErrors);
  check(errors.length === 0, `${name}: no page errors`, errors.join('; '));
  await tab.close();
}

async function playEngine(name, url, site, game, tool) {
  const browser = await launchEngine(name, kViewport);
  try {
    if (!kCases) await wholeGame(browser, name, url, game, tool);
    await eachCase(name, [
      ['taps and a long press', () => fingerGame(browser, name, url)],
      ['two tabs', () => onOwnOrigin(site, (own) => twoTabs(browser, name, own, game))],
      ['browser keys', () => browserKeys(browser, name, url, game)],
      ['typed text', () => onOwnOrigin(site, (own) => typedText(browser, name, own, game))],
      ['an unstored save', () => onOwnOrigin(site, (own) => unstoredSave(browser, name, own, game))],
      ['scaling and hit edges', () => scaling(browser, name, url, game)],
      ['upright phone', () => upright(browser, name, url, game)],
      ['installed and offline', () => installedAndOffline(browser, name, site, game)],
      ['a new build', () => newBuild(browser, name, site, game)],
      ['the Hall of Fame as a file', () => onOwnOrigin(site, (own) => resultsFile(browser, name, own, game, tool))],
    ]);
  } finally {
    await browser.close();
  }
  await eachCase(name, [['a killed browser', () => killedBrowser(name, url, game)]]);
}

async function main() {
  const site = resolve(argument('--site', 'build-web'));
  const tool = resolve(argument('--replay', 'build/kolorix-replay'));
  const engines = argument('--engines', 'chromium,firefox,webkit').split(',');
  const began = Date.now();
  const game = firstGameReference(tool);
  const copy = preparedSite(site);
  const server = await serve(copy, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  // The engines play at the same time, each in its own browser and display: the page's
  // checks are of its own clock, and a run of one engine after another would take three times
  // as long. `--serial` plays them one after another.
  const serial = process.argv.includes('--serial');
  const play = async (engine) => {
    const started = Date.now();
    try {
      await playEngine(engine, url, copy, game, tool);
    } catch (error) {
      check(false, `${engine}: the player's paths`, error.stack);
    }
    results.push(`${engine}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
  };
  try {
    if (serial) {
      for (const engine of engines) await play(engine);
    } else {
      await Promise.all(engines.map(play));
    }
  } finally {
    server.close();
    rmSync(copy, {recursive: true, force: true});
    rmSync(game.reference, {recursive: true, force: true});
  }
  results.push(`took ${((Date.now() - began) / 1000).toFixed(1)} s`);
  finish('engines');
}

run(main);
