// What the page is held against: the headless device's screens of the same game from the
// replay tool, and the page-side helpers that read the page's picture, tones and locks. Shared by
// the Chromium test and the test that plays in every engine.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {inflateSync} from 'node:zlib';

export const kPegColours = [1, 2, 4, 5, 14, 15];
// Where the main screen's controls are, in picture pixels.
export const kWeiter = [40, 14];
export const kNeu = [191, 14];
export const kEnde = [600, 14];
export const kFames = [40, 77];
export const kFamesOk = [322, 406];
export const kOk = [592, 389];
export const kHoleY = [211, 251, 291, 331];
export const kHiddenX = 45;
export const kHiddenY = [210, 250, 290, 330];
export const kReleaseHoldMs = 40;  // the replay tool holds a clicked button this long
export const kPlayerName = 'Testerin Ölfaß';
// The page's fixed time of day (local time).
export const kPageTime = new Date(2026, 0, 5, 10, 20, 30, 455);

// The replay tool's pictures (4-bit indexed PNG) and screenshots (8-bit RGB or RGBA), from
// a file or its bytes, to RGB bytes.
export function readPng(file) {
  const data = Buffer.isBuffer(file) ? file : readFileSync(file);
  let offset = 8, width = 0, height = 0, depth = 0, type = 0, palette = null;
  const chunks = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const kind = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      chunks.push(body);
    }
    offset += 12 + length;
  }
  const channels = {0: 1, 2: 3, 3: 1, 6: 4}[type];
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil(width * bitsPerPixel / 8);
  const unit = Math.max(1, bitsPerPixel >> 3);
  const raw = inflateSync(Buffer.concat(chunks));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const left = i >= unit ? rows[y * stride + i - unit] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= unit ? rows[(y - 1) * stride + i - unit] : 0;
      let value = line[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + i] = value & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let r, g, b;
      if (type === 3) {
        const bit = x * depth;
        const byte = rows[y * stride + (bit >> 3)];
        const index = (byte >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        [r, g, b] = palette.subarray(index * 3, index * 3 + 3);
      } else {
        const at = y * stride + x * channels;
        [r, g, b] = channels >= 3 ? rows.subarray(at, at + 3) : [rows[at], rows[at], rows[at]];
      }
      rgb.set([r, g, b], (y * width + x) * 3);
    }
  }
  return {width, height, rgb};
}

// Runs the replay tool on `lines` in a fresh folder, with `files` put there first.
export function replay(tool, lines, files = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'kolorix-replay-'));
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes);
  writeFileSync(join(folder, 'run.kscript'), lines.join('\n') + '\n');
  execFileSync(tool, ['run.kscript'], {cwd: folder, stdio: ['ignore', 'ignore', 'inherit']});
  return folder;
}

export function clockText(ms) {
  const day = 24 * 3600 * 1000;
  const t = ((Math.floor(ms / 10) * 10) % day + day) % day;
  const two = (n) => String(n).padStart(2, '0');
  return `${two(Math.floor(t / 3600000))}:${two(Math.floor(t / 60000) % 60)}:` +
         `${two(Math.floor(t / 1000) % 60)}.${two(Math.floor(t / 10) % 100)}`;
}

export function replayClick([x, y], right = false) {
  return `${right ? 'rclick' : 'click'} ${x} ${y}`;
}

// Clicks that plug a combination into the current row (attempt 1 to 10) and press "O.K.".
export function guessClicks(guess, attempt) {
  const rowX = 590 - 53 * (attempt - 1);
  const clicks = [];
  guess.forEach((colour, hole) => {
    clicks.push({at: [340 + 40 * kPegColours.indexOf(colour), 385], field: colour});
    clicks.push({at: [rowX, kHoleY[hole]], hole});
  });
  clicks.push({at: kOk});
  return clicks;
}

// The colour of the peg at (x, y) in a dump of colour numbers: the most common peg colour
// around its centre (highlight and shadow are smaller).
export function pegColour(dump, x, y) {
  const counts = new Map();
  for (let dy = -4; dy <= 4; dy++) {
    for (let dx = -4; dx <= 4; dx++) {
      const colour = dump[(y + dy) * 640 + x + dx];
      if (kPegColours.includes(colour)) counts.set(colour, (counts.get(colour) ?? 0) + 1);
    }
  }
  return [...counts.entries()].sort((a, b) => b[1] - a[1])[0]?.[0] ?? 0;
}

// Game 1 on the headless device: the intro ended by a key, "Weiter", ten guesses. Shots of
// the intro, the instructions, the main screen and every scored row; the final dump shows
// the uncovered combination.
export function headlessFirstGame(tool, startText, guesses) {
  const lines = [`time ${startText}`, 'wait 200', 'shot intro.png', 'type x', 'wait 300',
                 'shot instructions.png', replayClick(kWeiter), 'wait 500', 'shot main.png'];
  guesses.forEach((guess, i) => {
    for (const {at, right} of guessClicks(guess, i + 1)) lines.push(replayClick(at, right));
    lines.push('wait 3000', `shot guess${i + 1}.png`);
  });
  lines.push('dump end.dump');
  return replay(tool, lines);
}

// How long the headless run takes from its start to the first hidden combination: the
// combination is drawn when the main screen's first click tone (the pressed "Level I"
// button, sounded right after "Weiter" was let go) has ended.
export function timeToFirstCombination(tool) {
  const weiterAt = 200 + 300;
  const folder = replay(tool, ['time 12:00:00.00', 'wait 200', 'type x', 'wait 300',
                               replayClick(kWeiter), 'wait 500', 'tones tones.txt']);
  const tones = readFileSync(join(folder, 'tones.txt'), 'utf8').trim().split('\n')
                    .map((line) => line.split(/\s+/).map(Number));
  rmSync(folder, {recursive: true, force: true});
  const first = tones.find(([start]) => start >= weiterAt + kReleaseHoldMs);
  if (!first) throw new Error('the main screen sounded no click in the headless run');
  return first[0] + first[2];
}

// Ten different guesses that do not include the hidden combination, so the game is lost.
export function losingGuesses(hidden) {
  const guesses = [];
  const colours = kPegColours;
  for (let a = 0; a < 6 && guesses.length < 10; a++) {
    const guess = [colours[a], colours[(a + 1) % 6], colours[(a + 2) % 6], colours[(a + 3) % 6]];
    if (guess.join() !== hidden?.join()) guesses.push(guess);
  }
  for (let a = 0; a < 6 && guesses.length < 10; a++) {
    const guess = [colours[(a + 3) % 6], colours[(a + 1) % 6], colours[a], colours[(a + 5) % 6]];
    if (guess.join() !== hidden?.join()) guesses.push(guess);
  }
  return guesses;
}

export const kRgb = {1: [0, 0, 170], 2: [0, 170, 0], 4: [170, 0, 0], 5: [0, 0, 0], 7: [170, 170, 170],
              14: [255, 255, 85], 15: [255, 255, 255]};

export function sameRgb(a, b) {
  return a.length === b.length && a.every((value, i) => value === b[i]);
}

// The picture the canvas shows, 640 x 480 RGBA, whatever its scale: at a fitted size the
// canvas has a pixel per device pixel, and each picture pixel is read at its first one.
// kolorixPixel reads the RGB of one picture pixel the same way.
// The picture shown: at a whole factor the canvas holds it pixel for pixel (the browser
// scales it); at a fitted size the canvas mixes neighbouring pixels at their edges, and the
// picture is read as the page was given it (fit_test.mjs checks the scaling).
export function pictureReader() {
  window.kolorixPicture = () => {
    const canvas = document.getElementById('kolorix-screen');
    if (canvas.width !== 640) return window.KolorixPage.shownPicture().slice();
    return canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
  };
  window.kolorixPixel = (x, y) => Array.from(window.kolorixPicture().slice((y * 640 + x) * 4, (y * 640 + x) * 4 + 3));
}

// In the page: the names of the locks its origin holds (none where it has no locks, as a
// page opened from a file).
export async function heldLockNames() {
  return navigator.locks ? (await navigator.locks.query()).held.map((lock) => lock.name) : [];
}

// Records every square wave the page starts, with its frequency and audio-clock times.
export function recordTones() {
  window.kolorixTones = [];
  window.kolorixMenus = [];
  window.addEventListener('contextmenu', (event) => window.kolorixMenus.push(event.defaultPrevented));
  const create = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function() {
    const oscillator = create.call(this);
    const tone = {hertz: 0, start: null, stop: null};
    window.kolorixTones.push(tone);
    const start = oscillator.start.bind(oscillator);
    const stop = oscillator.stop.bind(oscillator);
    oscillator.start = (when) => {
      tone.hertz = oscillator.frequency.value;
      tone.start = when;
      tone.clock = this.currentTime;
      start(when);
    };
    oscillator.stop = (when) => {
      tone.stop = when;
      stop(when);
    };
    return oscillator;
  };
}

// A record of the Hall of Fame file: the name (length first), its attempts and level.
function famesRecord(name, attempts, level) {
  const bytes = Buffer.alloc(258);
  const text = Buffer.from(name, 'latin1');
  bytes[0] = text.length;
  text.copy(bytes, 1);
  bytes[256] = attempts;
  bytes[257] = level;
  return bytes;
}

// A DOS disk's FAMES.WDH of three records, and the table it makes merged into one that holds
// "Eva" (won at the first attempt): two results in their places, its default line not again.
export function dosFamesFile() {
  return Buffer.concat([famesRecord('Dora', 3, 2), famesRecord('Emil', 1, 1), famesRecord('    Kolorix 1.1   ', 10, 1)]);
}
export const kMergedFames = ['Emil', 'Eva', 'Dora', '    Kolorix 1.1   ', '   Ein Spiel von', '     Wendrath',
                             '   Viel Vergnügen!', '', '', ''];

export function cp437Name(record) {
  const table = {0x84: 'ä', 0x94: 'ö', 0x81: 'ü', 0x8e: 'Ä', 0x99: 'Ö', 0x9a: 'Ü', 0xe1: 'ß'};
  return record.slice(1, 1 + record[0]).map((c) => table[c] ?? String.fromCharCode(c)).join('');
}

// Mismatching pixels between the canvas and the expected RGB picture, waiting up to
// `timeoutMs` for them to become none. `page` is anything that runs a function with one
// argument in the page (a Playwright page, a tab of the engines' driver layer).
export async function canvasDifference(page, expected, timeoutMs = 10000) {
  const base64 = Buffer.from(expected.rgb).toString('base64');
  const started = Date.now();
  for (;;) {
    const result = await page.evaluate((picture) => {
      const canvas = document.getElementById('kolorix-screen');
      if (!canvas || canvas.hidden || !window.kolorixStatus?.frames) return {count: -1};
      const shown = window.kolorixPicture();
      const bytes = atob(picture);
      let count = 0, first = null;
      for (let i = 0; i < 640 * 480; i++) {
        const same = shown[i * 4] === bytes.charCodeAt(i * 3) &&
                     shown[i * 4 + 1] === bytes.charCodeAt(i * 3 + 1) &&
                     shown[i * 4 + 2] === bytes.charCodeAt(i * 3 + 2);
        if (!same && count++ === 0) first = `x ${i % 640}, y ${Math.floor(i / 640)}`;
      }
      return {count, first, at: performance.now()};
    }, base64);
    if (result.count === 0 || Date.now() - started > timeoutMs) return result;
    await new Promise((done) => setTimeout(done, 25));
  }
}

// The headless side of the first game: started early by the time it takes to reach its
// first combination, so that it draws the page's; ten losing guesses (chosen again when one
// would have won), the shots of every screen, and the hidden combination they uncover.
export function firstGameReference(tool) {
  const lead = timeToFirstCombination(tool);
  const startText = clockText(kPageTime.getHours() * 3600000 + kPageTime.getMinutes() * 60000 +
                              kPageTime.getSeconds() * 1000 + kPageTime.getMilliseconds() - lead);
  let guesses = losingGuesses(null);
  let reference = headlessFirstGame(tool, startText, guesses);
  let hidden = kHiddenY.map((y) => pegColour(readFileSync(join(reference, 'end.dump')), kHiddenX, y));
  if (guesses.some((guess) => guess.join() === hidden.join())) {
    rmSync(reference, {recursive: true, force: true});
    guesses = losingGuesses(hidden);
    reference = headlessFirstGame(tool, startText, guesses);
    hidden = kHiddenY.map((y) => pegColour(readFileSync(join(reference, 'end.dump')), kHiddenX, y));
  }
  return {startText, guesses, reference, hidden};
}
