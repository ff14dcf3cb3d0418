// The picture fitted to the window and the finger's reach, in every engine that can show it:
// - at a size between whole factors (1.875 where the engine's window can be set to it) every
//   one-pixel line of the main screen is one width on the device pixels, with at most one
//   mixed device pixel on each of its edges;
// - on a phone, upright and across, a tap 15 CSS pixels beside a hole plugs it, and a tap
//   between two holes plugs the nearer one;
//   and with the on-screen keyboard up for the name the picture keeps its size and shows the
//   name line;
// - a mouse click 15 CSS pixels beside a hole does nothing (the mouse keeps the exact areas).
//   node fit_test.mjs --site build-web [--engines a,b]
import {resolve} from 'node:path';

import {serve} from '../../apps/web/serve.mjs';

import {kEngines, launchEngine} from './engines.mjs';
import {kRgb, kWeiter, sameRgb} from './game_reference.mjs';
import {argument, check, finish, results, run} from './report.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const kZoneRight = 599;  // the last column of row 1's hole zones
const kRowX = 590;
const kHoleY = [210, 250, 290, 330];

async function waitFor(tab, fn, arg, what, timeoutMs = 20000) {
  const started = Date.now();
  for (;;) {
    if (await tab.evaluate(fn, arg)) return;
    if (Date.now() - started > timeoutMs) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await sleep(20);
  }
}

const waitIdle = (tab) => waitFor(tab, () => window.kolorixStatus?.idle === true, null, 'idle');

// The picture the page shows, as the program gave it (before scaling).
const pictureAt = (tab, x, y) =>
  tab.evaluate(([px, py]) => Array.from(KolorixPage.shownPicture().slice((py * 640 + px) * 4, (py * 640 + px) * 4 + 3)), [x, y]);

// A picture point to CSS pixels of the page, shifted by `dx`, `dy` CSS pixels.
async function pagePoint(tab, [x, y], dx = 0, dy = 0) {
  const box = await tab.evaluate(() => {
    const rect = document.getElementById('kolorix-screen').getBoundingClientRect();
    return [rect.left, rect.top, rect.width, rect.height];
  });
  return [box[0] + (x + 0.5) * box[2] / 640 + dx, box[1] + (y + 0.5) * box[3] / 480 + dy];
}

// From the intro to the main screen with the mouse or a finger.
async function toMainScreen(tab, press) {
  await waitFor(tab, () => window.kolorixStatus?.frames > 0, null, 'the first picture');
  await waitIdle(tab);
  await tab.key('x');
  await waitIdle(tab);
  await press(await pagePoint(tab, kWeiter));
  // The selected colour shown beside "Ausgesuchte Farbe:" is the main screen's; then the
  // game's announcement is written, and the board waits for input with nothing changing.
  await waitFor(tab, () => {
    const at = (445 * 640 + 480) * 4;
    const picture = KolorixPage.shownPicture();
    return picture !== null && picture[at + 2] === 170 && picture[at] === 0;
  }, null, 'the main screen');
  for (let frames = -1; ;) {
    await waitIdle(tab);
    const now = await tab.evaluate(() => window.kolorixStatus.frames);
    if (now === frames) return;
    frames = now;
    await sleep(300);
  }
}

const mouseClick = (tab) => async ([x, y]) => {
  await tab.move(x, y);
  await sleep(100);
  await tab.down('left');
  await sleep(60);
  await tab.up('left');
  await sleep(150);
};

const fingerTap = (tab) => async ([x, y]) => {
  await tab.touch(x, y, 60);
  await sleep(150);
};

// Measured in the page: every one-pixel line of the picture (a pixel between two of one other
// colour, on rows above and below alike, so it runs on) across, on the device row at its
// centre; and the same down. A line's width is the sum of how much of its colour each device
// pixel shows, in device pixels.
function measureLines() {
  const canvas = document.getElementById('kolorix-screen');
  const width = canvas.width, height = canvas.height;
  const shown = canvas.getContext('2d').getImageData(0, 0, width, height).data;
  const picture = KolorixPage.shownPicture();
  const source = (x, y) => (y * 640 + x) * 4;
  const same = (a, b) => picture[a] === picture[b] && picture[a + 1] === picture[b + 1] &&
                         picture[a + 2] === picture[b + 2];
  const widths = [];
  let mixedMost = 0;
  const measure = (x, y, across) => {
    const at = (dx, dy) => across ? source(x + dx, y + dy) : source(x + dy, y + dx);
    for (let run = -1; run <= 1; run++) {
      if (!same(at(-1, run), at(1, run)) || !same(at(0, run), at(0, 0)) || !same(at(-1, run), at(-1, 0)) ||
          same(at(0, run), at(-1, run))) {
        return;
      }
    }
    const line = at(0, 0), ground = at(-1, 0);
    let channel = 0;
    for (let c = 1; c < 3; c++) {
      if (Math.abs(picture[line + c] - picture[ground + c]) > Math.abs(picture[line + channel] - picture[ground + channel])) {
        channel = c;
      }
    }
    const scale = across ? width / 640 : height / 480;
    const along = across ? x : y;
    const centre = Math.floor(((across ? y : x) + 0.5) * (across ? height / 480 : width / 640));
    let sum = 0, mixed = 0;
    // The device pixels with their centres from the middle of the pixel before the line to
    // the middle of the one after it show nothing but the line and its ground.
    for (let i = Math.ceil((along - 0.5) * scale - 0.5); i <= Math.floor((along + 1.5) * scale - 0.5); i++) {
      const device = across ? (centre * width + i) * 4 : (i * width + centre) * 4;
      const part = (shown[device + channel] - picture[ground + channel]) / (picture[line + channel] - picture[ground + channel]);
      sum += part;
      if (part > 0.02 && part < 0.98) mixed++;
    }
    widths.push(sum);
    mixedMost = Math.max(mixedMost, mixed);
  };
  for (let y = 3; y < 477; y++) {
    for (let x = 3; x < 637; x++) {
      measure(x, y, true);
      measure(x, y, false);
    }
  }
  return {width, height, count: widths.length, narrowest: Math.min(...widths), widest: Math.max(...widths),
          mixedMost, scale: width / 640};
}

async function lineWidths(browser, name, url) {
  const tab = await browser.open(url);
  await toMainScreen(tab, mouseClick(tab));
  const lines = await tab.evaluate(measureLines);
  const factor = (lines.width / 640).toFixed(4);
  results.push(`${name}: ${lines.count} one-pixel lines at ${lines.width} x ${lines.height} device pixels ` +
               `(${factor} per picture pixel): ${lines.narrowest.toFixed(3)} to ${lines.widest.toFixed(3)} ` +
               `device pixels wide, at most ${lines.mixedMost} mixed device pixels`);
  // Drawn as whole device pixels a line would be 1 or 2 wide at 1.875.
  check(lines.width % 640 !== 0 && lines.count > 100 && lines.narrowest > lines.scale - 0.15 &&
            lines.widest < lines.scale + 0.15 && lines.mixedMost <= 2,
        `${name}: at ${factor} every one-pixel line of the main screen is one width, its edges sharp`);
  return tab;
}

// A tap or click `dx`, `dy` CSS pixels from a picture point, once the game waits for input.
async function pressBeside(tab, press, [x, y], dx, dy) {
  await waitIdle(tab);
  await press(await pagePoint(tab, [x, y], dx, dy));
  await waitIdle(tab);
}

const holeColour = (tab, hole) => pictureAt(tab, kRowX, kHoleY[hole]);

async function fingerReach(name, url, viewport, what) {
  const browser = await launchEngine(name, viewport);
  try {
    if (!browser.touch) {
      results.push(`skipped: ${name}: ${what}: taps (its driver sends no touch input)`);
      return;
    }
    await fingerTaps(await browser.open(url, {touch: true}), name, what);
  } finally {
    await browser.close();
  }
}

async function fingerTaps(tab, name, what) {
  const tap = fingerTap(tab);
  await toMainScreen(tab, tap);
  const empty = await holeColour(tab, 1);
  // 15 CSS pixels right of hole 2's zone; its centre row.
  const scale = await tab.evaluate(() => document.getElementById('kolorix-screen').getBoundingClientRect().width / 640);
  await pressBeside(tab, tap, [kZoneRight, kHoleY[1]], 15, 0);
  const plugged = await holeColour(tab, 1);
  check(sameRgb(plugged, kRgb[1]) && !sameRgb(empty, plugged),
        `${name}: ${what}: a tap 15 CSS pixels beside a hole plugs it`, `hole ${empty} -> ${plugged}`);
  // Between hole 3's zone (bottom 299) and hole 4's (top 321): 4 pixels below the one, 18 above
  // the other, and the other way round.
  const before = [await holeColour(tab, 2), await holeColour(tab, 3)];
  await pressBeside(tab, tap, [kRowX, 299 + 4], 0, 0);
  const nearUpper = [await holeColour(tab, 2), await holeColour(tab, 3)];
  await pressBeside(tab, tap, [kRowX, 321 - 4], 0, 0);
  const nearLower = [await holeColour(tab, 2), await holeColour(tab, 3)];
  check(!sameRgb(before[0], kRgb[1]) && sameRgb(nearUpper[0], kRgb[1]) && sameRgb(nearUpper[1], before[1]) &&
            sameRgb(nearLower[1], kRgb[1]),
        `${name}: ${what}: a tap between two holes plugs the nearer`,
        `holes 3 and 4: ${before.join(' ')} -> ${nearUpper.join(' ')} -> ${nearLower.join(' ')}`);
  results.push(`${name}: ${what}: the picture ${(scale * 640).toFixed(1)} CSS pixels wide`);
  await keyboardUp(tab, name, what);
}

// The name prompt's text field focused, as the program asks for it at the prompt (the page's
// own call: a won game would take much longer), and an on-screen keyboard taking 55 % of the
// height: the picture keeps its size and its name line (rows 450 to 458) stays in view.
async function keyboardUp(tab, name, what) {
  const place = () => tab.evaluate(() => {
    const rect = document.getElementById('kolorix-screen').getBoundingClientRect();
    const view = window.visualViewport;
    return {top: rect.top, width: rect.width, height: rect.height, visible: view.offsetTop + view.height};
  });
  const before = await place();
  await tab.evaluate(() => KolorixPage.typing(true));
  const viewport = tab.page.viewport();
  await tab.page.setViewport({...viewport, height: Math.round(viewport.height * 0.45)});
  await sleep(200);
  const up = await place();
  const line = [up.top + 450 * up.height / 480, up.top + 459 * up.height / 480];
  check(up.width === before.width && line[0] >= 0 && line[1] <= up.visible,
        `${name}: ${what}: with the on-screen keyboard up the picture keeps its size, the name line in view`,
        `before ${JSON.stringify(before)}, with the keyboard ${JSON.stringify(up)}`);
}

async function mouseExact(tab, name) {
  const click = mouseClick(tab);
  const empty = await holeColour(tab, 1);
  await pressBeside(tab, click, [kZoneRight, kHoleY[1]], 15, 0);
  const beside = await holeColour(tab, 1);
  await pressBeside(tab, click, [kRowX, kHoleY[1]], 0, 0);
  const on = await holeColour(tab, 1);
  check(sameRgb(beside, empty) && sameRgb(on, kRgb[1]),
        `${name}: a mouse click 15 CSS pixels beside a hole does nothing, one on it plugs it`,
        `hole ${empty} -> ${beside} -> ${on}`);
}

async function playEngine(name, url) {
  // 1400 x 900 CSS pixels: the picture 1200 x 900, 1.875 per picture pixel.
  const browser = await launchEngine(name, {width: 1400, height: 900});
  try {
    const tab = await lineWidths(browser, name, url);
    await mouseExact(tab, name);
  } finally {
    await browser.close();
  }
  if (kEngines[name].kind !== 'puppeteer') {
    results.push(`skipped: ${name}: the phone's taps (its driver sends no touch input)`);
    return;
  }
  await fingerReach(name, url, {width: 360, height: 640, ratio: 3, mobile: true}, 'upright phone');
  await fingerReach(name, url, {width: 640, height: 360, ratio: 3, mobile: true}, 'phone held across');
}

async function main() {
  const site = resolve(argument('--site', 'build-web'));
  const engines = argument('--engines', 'chromium,firefox,webkit').split(',');
  const began = Date.now();
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    for (const engine of engines) {
      const started = Date.now();
      try {
        await playEngine(engine, url);
      } catch (error) {
        check(false, `${engine}: fitting and reach`, error.stack);
      }
      results.push(`${engine}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
    }
  } finally {
    server.close();
  }
  results.push(`took ${((Date.now() - began) / 1000).toFixed(1)} s`);
  finish('fit');
}

run(main);
