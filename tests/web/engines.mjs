// One way to drive the page in each browser engine: Chromium (the DevTools protocol) and
// Firefox ESR (WebDriver BiDi) through puppeteer-core, WebKitGTK's MiniBrowser through its
// W3C WebDriver under a virtual X server. A tab offers what a person does (the mouse moved,
// a button pressed and let go, a key), script run in the page, and a reload; the rest is
// read from the page itself, the same in every engine.
// WebKit's driver loses the release of a right button after the context menu event (the
// button then stays held for the page, and every later click is a chord); the X server's
// own pointer (xdotool) does not, so WebKit gets the mouse from the X server, as a person's.
import {execFileSync, spawn} from 'node:child_process';
import {existsSync, mkdtempSync, openSync, readFileSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import puppeteer from 'puppeteer-core';

export const kEngines = {
  chromium: {paths: ['/usr/bin/chromium'], kind: 'puppeteer', browser: 'chrome'},
  firefox: {paths: ['/usr/bin/firefox-esr'], kind: 'puppeteer', browser: 'firefox'},
  webkit: {paths: ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/bin/WebKitWebDriver',
                   '/usr/bin/Xvfb', '/usr/bin/xdotool'],
           kind: 'webdriver'},
};

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A page function and its arguments as one expression.
function call(fn, args) {
  return `(${fn})(...${JSON.stringify(args)})`;
}

class PuppeteerTab {
  constructor(page) {
    this.page = page;
  }
  evaluate(fn, ...args) {
    return this.page.evaluate(call(fn, args));
  }
  async move(x, y) {
    await this.page.mouse.move(x, y);
  }
  async down(button) {
    await this.page.mouse.down({button});
  }
  async up(button) {
    await this.page.mouse.up({button});
  }
  // A key by its name (Enter, Backspace, ArrowLeft) or its character; a character without a
  // key on the driver's US layout is typed as the text a German keyboard's key gives.
  async key(key) {
    try {
      await this.page.keyboard.press(key);
    } catch {
      await this.page.keyboard.sendCharacter(key);
    }
  }
  // A finger on the screen for `holdMs`, without moving, timed by the browser in one command:
  // a hold timed from here stretches when the machine is busy, and a tap held past the page's
  // long press is a different input. Chromium's protocol takes the point as it is (WebDriver
  // BiDi's is whole CSS pixels).
  async touch(x, y, holdMs) {
    if (this.page.browser().protocol === 'cdp') {
      const devtools = await this.page.createCDPSession();
      await devtools.send('Input.synthesizeTapGesture', {x, y, duration: holdMs, tapCount: 1,
                                                         gestureSourceType: 'touch'});
      await devtools.detach();
      return;
    }
    await this.page.mainFrame().browsingContext.performActions([{
      type: 'pointer',
      id: 'kolorix-finger',
      parameters: {pointerType: 'touch'},
      actions: [{type: 'pointerMove', x: Math.round(x), y: Math.round(y)}, {type: 'pointerDown', button: 0},
                {type: 'pause', duration: holdMs}, {type: 'pointerUp', button: 0}],
    }]);
  }
  // Keys held together, as "Control+R" names them.
  async chord(keys) {
    const names = keys.split('+');
    for (const name of names) await this.page.keyboard.down(name);
    for (const name of names.reverse()) await this.page.keyboard.up(name);
  }
  // Text that arrives without key-downs, as an input method's or the on-screen keyboard's.
  async insertText(text) {
    for (const character of text) await this.page.keyboard.sendCharacter(character);
  }
  // An input method's composition of `steps` (what it shows while composing), then its text.
  async compose(steps, text) {
    const devtools = await this.page.createCDPSession();
    for (const step of steps) {
      await devtools.send('Input.imeSetComposition', {text: step, selectionStart: step.length,
                                                      selectionEnd: step.length});
    }
    await devtools.send('Input.insertText', {text});
    await devtools.detach();
  }
  // The viewport as the screen shows it, in device pixels (PNG).
  async shot() {
    return Buffer.from(await this.page.screenshot({type: 'png'}));
  }
  // A file chosen for the file field `selector`, as the browser's file chooser gives it.
  async chooseFile(selector, path) {
    await (await this.page.$(selector)).uploadFile(path);
  }
  async reload() {
    await this.page.reload();
  }
  // The tab in front, as a person switches to it before using it.
  async front() {
    await this.page.bringToFront();
  }
  // As a person closes a tab: the page is told it goes.
  async close() {
    await this.page.close({runBeforeUnload: true});
  }
}

async function launchPuppeteer(engine, viewport, profile) {
  const args = engine.browser === 'chrome'
                   ? ['--disable-background-networking', '--disable-component-update', '--no-first-run',
                      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])]
                   : [];
  const browser = await puppeteer.launch({browser: engine.browser, executablePath: engine.paths[0],
                                          headless: true, args, ...(profile ? {userDataDir: profile} : {}),
                                          protocol: engine.browser === 'firefox' ? 'webDriverBiDi' : 'cdp'});
  return {
    touch: true,
    // Chromium's protocol alone sends an input method's composition.
    compose: engine.browser === 'chrome',
    scales: true,
    // Whether the pointer reaches any point of the page, or only whole CSS pixels (Firefox
    // hands the page whole CSS pixels, whatever point its driver was given).
    exactPointer: engine.browser === 'chrome',
    profiles: true,
    // `size`: the viewport and its device pixel ratio, a phone's (`mobile`) or a desktop's.
    async open(url, {touch = false, size = viewport} = {}) {
      const page = await browser.newPage();
      const {width, height, ratio = 1, mobile = false} = size;
      await page.setViewport({width, height, deviceScaleFactor: ratio, isMobile: mobile, hasTouch: touch || mobile});
      await page.goto(url);
      return new PuppeteerTab(page);
    },
    close: () => browser.close(),
    // As a crash ends it: nothing is told, nothing is flushed.
    async kill() {
      const child = browser.process();
      const ended = new Promise((done) => child.once('exit', done));
      child.kill('SIGKILL');
      await ended;
      await browser.disconnect().catch(() => null);
    },
  };
}

const kKeys = {Enter: '\uE007', Backspace: '\uE003', ArrowLeft: '\uE012', Tab: '\uE004', Control: '\uE009',
               Alt: '\uE00A', F1: '\uE031', F2: '\uE032', F3: '\uE033', F5: '\uE035', F6: '\uE036',
               F7: '\uE037', F10: '\uE03A', F12: '\uE03C'};
const keyValue = (name) => kKeys[name] ?? name;

// A window of the WebDriver session. Windows lie side by side on the X screen, never on top
// of each other, so the X pointer reaches the one it is moved over.
class WebDriverTab {
  constructor(session, handle, origin) {
    this.session = session;
    this.handle = handle;
    this.origin = origin;
    this.offset = null;
  }
  send(method, path, body) {
    return this.session.inWindow(this.handle, method, path, body);
  }
  async evaluate(fn, ...args) {
    return this.send('POST', 'execute/sync', {script: `return ${call(fn, args)};`, args: []});
  }
  pointer(...args) {
    execFileSync('xdotool', args, {env: {...process.env, DISPLAY: this.session.display}});
  }
  // Where the page's viewport lies on the X screen: the pointer put somewhere on the page and
  // the page asked where it saw it.
  async calibrate() {
    await this.evaluate(() => {
      window.addEventListener('pointermove', (event) => {
        window.kolorixSeenPointer = [event.clientX, event.clientY];
      }, true);
    });
    const [x, y] = [this.origin[0] + 210, this.origin[1] + 310];
    for (const [dx, dy] of [[-10, -10], [0, 0]]) {
      this.pointer('mousemove', String(x + dx), String(y + dy));
      await sleep(100);
    }
    const [clientX, clientY] = await this.evaluate(() => window.kolorixSeenPointer);
    this.offset = [x - Math.floor(clientX), y - Math.floor(clientY)];
  }
  // A page coordinate falls in the device pixel that the X pointer's whole pixel names.
  async move(x, y) {
    if (!this.offset) await this.calibrate();
    this.pointer('mousemove', String(Math.floor(x + this.offset[0])), String(Math.floor(y + this.offset[1])));
  }
  async down(button) {
    this.pointer('mousedown', button === 'right' ? '3' : '1');
  }
  async up(button) {
    this.pointer('mouseup', button === 'right' ? '3' : '1');
  }
  async chord(keys) {
    const values = keys.split('+').map(keyValue);
    await this.send('POST', 'actions', {actions: [{type: 'key', id: 'keyboard', actions: [
      ...values.map((value) => ({type: 'keyDown', value})),
      ...values.reverse().map((value) => ({type: 'keyUp', value}))]}]});
  }
  key(key) {
    return this.chord(key);
  }
  // As WebDriver BiDi's character without a key: the editing command the text field gets.
  async insertText(text) {
    await this.evaluate((value) => document.execCommand('insertText', false, value), text);
  }
  async shot() {
    return Buffer.from(await this.send('GET', 'screenshot'), 'base64');
  }
  async chooseFile(selector, path) {
    const found = await this.send('POST', 'element', {using: 'css selector', value: selector});
    await this.send('POST', `element/${Object.values(found)[0]}/value`, {text: path});
  }
  async reload() {
    await this.send('POST', 'refresh', {});
  }
  async front() {
    await this.send('GET', 'title');
  }
  async close() {
    await this.session.closeWindow(this.handle);
  }
  // The page's viewport once the window has settled at a size (a new size arrives a moment
  // after the driver has answered).
  async settledViewport() {
    let last = null;
    for (let tries = 0; tries < 40; tries++) {
      await sleep(50);
      const now = (await this.evaluate(() => [window.innerWidth, window.innerHeight])).join('x');
      if (now === last) return now.split('x').map(Number);
      last = now;
    }
    return last.split('x').map(Number);
  }
  // The window sized so that its page's viewport is `width` x `height`, as far as the
  // window takes that size.
  async fit(width, height) {
    const place = {x: this.origin[0], y: this.origin[1]};
    await this.send('POST', 'window/rect', {...place, width, height});
    const [innerWidth, innerHeight] = await this.settledViewport();
    if (innerWidth !== width || innerHeight !== height) {
      await this.send('POST', 'window/rect', {...place, width: 2 * width - innerWidth, height: 2 * height - innerHeight});
      await this.settledViewport();
    }
    this.offset = null;
  }
}

async function freePort() {
  return new Promise((done, failed) => {
    const probe = createServer();
    probe.once('error', failed);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => done(port));
    });
  });
}

// Xvfb on a display it picks itself.
async function startDisplay(folder, screen) {
  const file = join(folder, 'display');
  const fd = openSync(file, 'w');
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${screen.width}x${screen.height}x24`,
                                '-nolisten', 'tcp'], {stdio: ['ignore', 'ignore', 'ignore', fd]});
  for (let i = 0; i < 100; i++) {
    const display = readFileSync(file, 'utf8').trim();
    if (display) return {server, display: `:${display}`};
    await sleep(100);
  }
  server.kill();
  throw new Error('Xvfb did not start');
}

// Two places for windows side by side, and one corner for the session's first window, which
// stays open (the session ends with its last window).
const kScreen = {width: 3200, height: 1200};
const kPlaces = [[0, 0], [1500, 0]];

async function launchWebDriver(engine, viewport) {
  const folder = mkdtempSync(join(tmpdir(), 'kolorix-webkit-'));
  const {server, display} = await startDisplay(folder, kScreen);
  const port = await freePort();
  const driver = spawn(engine.paths[1], [`--port=${port}`, '--host=127.0.0.1'],
                       {env: {...process.env, DISPLAY: display}, stdio: 'ignore'});
  const base = `http://127.0.0.1:${port}`;
  const request = async (method, path, body) => {
    const response = await fetch(`${base}${path}`, {method, headers: {'Content-Type': 'application/json'},
                                                     body: body ? JSON.stringify(body) : undefined});
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  let created = null;
  for (let tries = 0; tries < 50 && !created; tries++) {
    try {
      created = await request('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: engine.paths[0], args: ['--automation']}}}});
    } catch (error) {
      if (tries === 49) throw error;
      await sleep(100);
    }
  }
  const send = (method, path, body) => request(method, `/session/${created.sessionId}/${path}`, body);
  await send('POST', 'window/rect', {x: kScreen.width - 200, y: kScreen.height - 200, width: 200, height: 200});
  const places = new Map();
  const home = await send('GET', 'window');
  let current = home;
  const session = {
    display,
    async inWindow(handle, method, path, body) {
      if (current !== handle) {
        await send('POST', 'window', {handle});
        current = handle;
      }
      return send(method, path, body);
    },
    // New windows are opened from the first one, which stays.
    async closeWindow(handle) {
      await session.inWindow(handle, 'DELETE', 'window');
      places.delete(handle);
      await send('POST', 'window', {handle: home});
      current = home;
    },
  };
  return {
    display,
    // Its driver delivers touch actions as mouse events, and the page sees no touch points.
    touch: false,
    compose: false,
    // The X screen's pixels are the device's: no other device pixel ratio.
    scales: false,
    exactPointer: false,
    // MiniBrowser under automation keeps its storage only for the session.
    profiles: false,
    async open(url, {size = viewport} = {}) {
      const taken = new Set(places.values());
      const place = kPlaces.findIndex((_, index) => !taken.has(index));
      if (place < 0) throw new Error('webkit: no free place for another window');
      const {handle} = await send('POST', 'window/new', {type: 'window'});
      places.set(handle, place);
      const tab = new WebDriverTab(session, handle, kPlaces[place]);
      await tab.fit(size.width, size.height);
      await tab.send('POST', 'url', {url});
      return tab;
    },
    async close() {
      await request('DELETE', `/session/${created.sessionId}`).catch(() => null);
      driver.kill();
      server.kill();
      rmSync(folder, {recursive: true, force: true});
    },
  };
}

// A missing engine is a failure of the run, not a skipped engine.
// `profile`: a folder that keeps the browser's storage across launches.
export function launchEngine(name, viewport, profile = null) {
  const engine = kEngines[name];
  const missing = engine.paths.filter((path) => !existsSync(path));
  if (missing.length) throw new Error(`${name}: ${missing.join(', ')} not installed`);
  return engine.kind === 'puppeteer' ? launchPuppeteer(engine, viewport, profile) : launchWebDriver(engine, viewport);
}
