// What the browser suite and the page benchmark share: the built page served on
// 127.0.0.1 from a port the system picks, Debian's Chromium driven headless on
// software WebGL, and the game's own view of itself.
//
// playwright-core comes from NODE_PATH (scripts/web.sh installs it outside the clone).

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

/// Serves `buildDir` as scripts/serve.py does (the compressed copy beside a file
/// when the browser takes it); `url(query)` is the page's address.
export async function servePage(buildDir) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const accepted = String(req.headers['accept-encoding'] || '');
    try {
      let body = null;
      let encoding = null;
      for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (!accepted.includes(name)) continue;
        body = await readFile(join(buildDir, path + suffix)).catch(() => null);
        if (body) { encoding = name; break; }
      }
      body ??= await readFile(join(buildDir, path));
      res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream',
                           ...(encoding ? { 'Content-Encoding': encoding } : {}) });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { url: (query = '') => `${origin}/slabway.html${query}`, close: () => server.close() };
}

const chromiumOptions = {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
};

export function launchChromium() {
  return chromium.launch(chromiumOptions);
}

/// A browser with a profile kept in `userDataDir` (not incognito: a page can be
/// installed only there), as one context with `options`.
export function launchProfile(userDataDir, options) {
  return chromium.launchPersistentContext(userDataDir, { ...chromiumOptions, ...options });
}

/// A phone in portrait: 390 x 844 CSS pixels, touch, one device pixel per CSS pixel
/// (software WebGL pays for every pixel).
export const phone = { width: 390, height: 844 };
export const phoneContext = (browser) =>
  browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });

/// Software WebGL on two busy cores draws a few frames a second: waits are this long at most.
export const slow = 120000;

/// The game's state ({started: false} before its first frame) and a wait for it to satisfy
/// `test(state, arg)`, which runs in the page; resolves to that state.
export function gameState(page) {
  const state = () => page.evaluate(() => (typeof Module !== 'undefined' && Module.calledRun
    ? JSON.parse(Module.ccall('slabway_state', 'string', [], [])) : { started: false }));
  const until = async (test, arg, timeout = slow) => {
    const handle = await page.waitForFunction(([source, a]) => {
      if (typeof Module === 'undefined' || !Module.calledRun) return false;
      const s = JSON.parse(Module.ccall('slabway_state', 'string', [], []));
      return s.started && new Function('s', 'a', `return (${source})(s, a)`)(s, a) ? s : false;
    }, [test.toString(), arg], { timeout, polling: 50 });
    return handle.jsonValue();
  };
  // Canvas pixels (what the game reports) to page pixels.
  const toPage = async ([x, y]) => {
    const box = await page.locator('canvas').boundingBox();
    const scale = box.width / await page.evaluate(() => document.querySelector('canvas').width);
    return { x: box.x + x * scale, y: box.y + y * scale };
  };
  return { state, until, toPage };
}

export const onMainScreen = (s) => s.screens.includes('MainUI') && !s.screens.includes('BootScreenUI');
export const inRun = (s) => s.running && !s.screens.includes('MainUI');

/// Milliseconds from the start of loading to the game's first frame on screen.
export async function firstFrame(page) {
  await page.waitForFunction(() => window.slabwayStarted !== undefined, null, { timeout: slow });
  return page.evaluate(() => window.slabwayStarted);
}

/// Frames a second the page draws over `ms`, and the game's own share of a frame (ms of script).
export function frameRate(page, ms) {
  return page.evaluate((span) => new Promise((resolve) => {
    let frames = 0;
    let busy = 0;
    let began = 0;
    Module.preMainLoop = () => { began = performance.now(); };
    Module.postMainLoop = () => { busy += performance.now() - began; frames++; };
    const start = performance.now();
    setTimeout(() => {
      const seconds = (performance.now() - start) / 1000;
      Module.preMainLoop = Module.postMainLoop = undefined;
      resolve({ fps: frames / seconds, gameMs: frames ? busy / frames : 0 });
    }, span);
  }), ms);
}

/// One line per check ("ok" or "FAIL" and what was checked); `finish` prints the
/// count under `suite` and exits 0 only when every check passed.
export function checks(suite) {
  let failures = 0;
  let passes = 0;
  const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (ok) passes++;
    else failures++;
  };
  const finish = () => {
    console.log(`${suite}: ${passes} passed, ${failures} failed`);
    process.exit(failures === 0 ? 0 : 1);
  };
  return { check, finish };
}

/// A console message that is a fault: an error, or a WebGL call the browser refused (Chromium
/// reports those as warnings, e.g. "GL_INVALID_OPERATION: glUniform1f: …").
export function isConsoleFault(message) {
  return message.type() === 'error' || /GL_INVALID_/.test(message.text());
}

/// Collects into `faults` every console fault and uncaught exception of `page`, and returns `faults`.
export function collectFaults(page, faults = []) {
  page.on('console', (m) => { if (isConsoleFault(m)) faults.push(`${m.text()} (${m.location().url})`); });
  page.on('pageerror', (e) => faults.push(String(e)));
  return faults;
}
