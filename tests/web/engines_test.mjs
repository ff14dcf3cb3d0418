// The player's paths of the browser test in every engine, through one driver layer
// (engines.mjs): Chromium, Firefox ESR and WebKitGTK each play the intro, the instructions
// and a whole lost game with the engine's own mouse at a person's timing (every click's
// effect at once, every scored row as the headless device has it), win the next game, type
// the name with an umlaut and a slip mended by Backspace, and find it in the Hall of Fame
// after a reload, shown under "Fames" as the headless device shows the stored file.
//   node engines_test.mjs --site build-web --replay build/kolorix-replay [--engines a,b]
// The page is served from a copy whose first script fixes the clock and records tones and
// pictures, so every engine runs the same page without a driver's own injection.
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {packSite} from '../../apps/web/pack_site.mjs';
import {serve} from '../../apps/web/serve.mjs';

import {launchEngine} from './engines.mjs';
import {canvasDifference, cp437Name, firstGameReference, guessClicks, kFames, kHiddenY, kNeu,
        kPageTime, kPlayerName, kRgb, kWeiter, pictureReader, readPng, recordTones, replay,
        replayClick, sameRgb} from './game_reference.mjs';
import {argument, check, finish, results, run} from './report.mjs';

const kViewport = {width: 1400, height: 1000};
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
  packSite(copy, new URL('../../apps/web/service_worker.js', import.meta.url).pathname);
  return copy;
}

async function waitFor(tab, fn, arg, timeoutMs, what) {
  const started = Date.now();
  for (;;) {
    if (await tab.evaluate(fn, arg)) return;
    if (Date.now() - started > timeoutMs) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await sleep(20);
  }
}

const waitIdle = (tab) => waitFor(tab, () => window.kolorixStatus?.idle === true, null, 20000, 'idle');

async function canvasPoint(tab, [x, y]) {
  const box = await tab.evaluate(() => {
    const rect = document.getElementById('kolorix-screen').getBoundingClientRect();
    return {x: rect.left, y: rect.top, width: rect.width, height: rect.height};
  });
  return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480];
}

// A person's click: a move, 120 ms, a hold of 30-160 ms or (every fourth) a quick tap, 180 ms.
async function personClick(tab, person, at, button = 'left') {
  person.clicks++;
  const [x, y] = await canvasPoint(tab, at);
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
  if (!browser.tabs) {
    results.push(`skipped: ${name}: two tabs (the layer drives one window of this engine)`);
    return;
  }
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

async function playEngine(name, url, game, tool) {
  const browser = await launchEngine(name, kViewport);
  try {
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

    const fames = replay(tool, [`time ${game.startText}`, 'wait 200', 'type x', 'wait 300', replayClick(kWeiter),
                                'wait 500', replayClick(kFames), 'wait 500', 'shot fames.png'],
                         {'Fames.wdh': Buffer.from(stored ?? [])});
    await waitIdle(tab);
    await tab.key('Enter');
    await expectScreen(tab, name, game.reference, 'instructions.png', 'after the reload: the instructions');
    await waitIdle(tab);
    await personClick(tab, person, kWeiter);
    await expectScreen(tab, name, game.reference, 'main.png', 'after the reload: the main screen');
    await waitIdle(tab);
    await personClick(tab, person, kFames);
    await expectScreen(tab, name, fames, 'fames.png', '"Fames" shows the kept table');
    rmSync(fames, {recursive: true, force: true});
    const errors = await tab.evaluate(() => window.kolorixErrors);
    check(errors.length === 0, `${name}: no page errors`, errors.join('; '));
    await fingerGame(browser, name, url);
    await twoTabs(browser, name, url, game);
  } finally {
    await browser.close();
  }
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
  try {
    for (const engine of engines) {
      const started = Date.now();
      try {
        await playEngine(engine, url, game, tool);
      } catch (error) {
        check(false, `${engine}: the player's paths`, error.stack);
      }
      results.push(`${engine}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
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
