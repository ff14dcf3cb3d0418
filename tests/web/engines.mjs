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
  // A finger on the screen for `holdMs`, without moving.
  async touch(x, y, holdMs) {
    await this.page.touchscreen.touchStart(x, y);
    await sleep(holdMs);
    await this.page.touchscreen.touchEnd();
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

async function launchPuppeteer(engine, viewport) {
  const args = engine.browser === 'chrome'
                   ? ['--disable-background-networking', '--disable-component-update', '--no-first-run',
                      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])]
                   : [];
  const browser = await puppeteer.launch({browser: engine.browser, executablePath: engine.paths[0],
                                          headless: true, args,
                                          protocol: engine.browser === 'firefox' ? 'webDriverBiDi' : 'cdp'});
  return {
    touch: true,
    tabs: true,
    async open(url, {touch = false} = {}) {
      const page = await browser.newPage();
      await page.setViewport({...viewport, hasTouch: touch});
      await page.goto(url);
      return new PuppeteerTab(page);
    },
    close: () => browser.close(),
  };
}

const kKeys = {Enter: '\uE007', Backspace: '\uE003', ArrowLeft: '\uE012'};

class WebDriverTab {
  constructor(session, display) {
    this.session = session;
    this.display = display;
    this.offset = null;
  }
  async evaluate(fn, ...args) {
    return this.session.send('POST', 'execute/sync', {script: `return ${call(fn, args)};`, args: []});
  }
  pointer(...args) {
    execFileSync('xdotool', args, {env: {...process.env, DISPLAY: this.display}});
  }
  // Where the page's viewport lies on the X screen: the pointer put somewhere on the page and
  // the page asked where it saw it.
  async calibrate() {
    await this.evaluate(() => {
      window.addEventListener('pointermove', (event) => {
        window.kolorixSeenPointer = [event.screenX - event.clientX, event.screenY - event.clientY,
                                     event.clientX, event.clientY];
      }, true);
    });
    for (const [x, y] of [[200, 300], [210, 310]]) {
      this.pointer('mousemove', String(x), String(y));
      await sleep(100);
    }
    const [, , clientX, clientY] = await this.evaluate(() => window.kolorixSeenPointer);
    this.offset = [210 - clientX, 310 - clientY];
  }
  async move(x, y) {
    if (!this.offset) await this.calibrate();
    this.pointer('mousemove', String(Math.round(x + this.offset[0])), String(Math.round(y + this.offset[1])));
  }
  async down(button) {
    this.pointer('mousedown', button === 'right' ? '3' : '1');
  }
  async up(button) {
    this.pointer('mouseup', button === 'right' ? '3' : '1');
  }
  async key(key) {
    const value = kKeys[key] ?? key;
    await this.session.send('POST', 'actions', {actions: [{type: 'key', id: 'keyboard', actions: [
      {type: 'keyDown', value}, {type: 'keyUp', value}]}]});
  }
  async reload() {
    await this.session.send('POST', 'refresh', {});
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
async function startDisplay(folder, viewport) {
  const file = join(folder, 'display');
  const fd = openSync(file, 'w');
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${viewport.width + 200}x${viewport.height + 200}x24`,
                                '-nolisten', 'tcp'], {stdio: ['ignore', 'ignore', 'ignore', fd]});
  for (let i = 0; i < 100; i++) {
    const display = readFileSync(file, 'utf8').trim();
    if (display) return {server, display: `:${display}`};
    await sleep(100);
  }
  server.kill();
  throw new Error('Xvfb did not start');
}

async function launchWebDriver(engine, viewport) {
  const folder = mkdtempSync(join(tmpdir(), 'kolorix-webkit-'));
  const {server, display} = await startDisplay(folder, viewport);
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
  const session = {send: (method, path, body) => request(method, `/session/${created.sessionId}/${path}`, body)};
  await session.send('POST', 'window/rect', {x: 0, y: 0, width: viewport.width, height: viewport.height});
  return {
    display,
    // Its driver delivers touch actions as mouse events, and the page sees no touch points.
    touch: false,
    // One window: a second one would need the X pointer moved between windows that lie on top
    // of each other, which this layer does not do.
    tabs: false,
    async open(url) {
      await session.send('POST', 'url', {url});
      return new WebDriverTab(session, display);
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
export function launchEngine(name, viewport) {
  const engine = kEngines[name];
  const missing = engine.paths.filter((path) => !existsSync(path));
  if (missing.length) throw new Error(`${name}: ${missing.join(', ')} not installed`);
  return engine.kind === 'puppeteer' ? launchPuppeteer(engine, viewport) : launchWebDriver(engine, viewport);
}
