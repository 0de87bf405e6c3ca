// The web build in real headless Chromium, on a phone-sized touch screen: the
// page boots to the main screen with no console error and fills the screen, a
// tap on PLAY starts a run, a drag steers the car, progress survives a reload,
// and screenshots of the main screen and of a run are written.
//
//   node tests/web/browser_test.mjs <build/web folder> <output folder>
//
// playwright-core comes from NODE_PATH (scripts/web.sh installs it outside the
// clone). The page is served on 127.0.0.1 only, from a port the system picks.
// Every wait is on the game's own state (slabway_state), with time limits wide
// enough for software WebGL on a busy two-core machine.

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: browser_test.mjs <build/web folder> <output folder>');
  process.exit(2);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  try {
    const body = await readFile(join(buildDir, path));
    res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
// A fixed seed: the same gates every time.
const url = `http://127.0.0.1:${server.address().port}/slabway.html?seed=7`;

let failures = 0;
let passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++;
  else failures++;
}

const phone = { width: 390, height: 844 };
const slow = 120000;  // software WebGL on two busy cores draws a few frames a second

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=no-user-gesture-required'],
});

try {
  // One browser profile for the whole test, so that a reload finds the saved progress.
  const context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`${m.text()} (${m.location().url})`); });
  page.on('pageerror', (e) => errors.push(String(e)));

  // The game's own view of itself: {started: false} until its first frame.
  const state = () => page.evaluate(() => (typeof Module !== 'undefined' && Module.calledRun
    ? JSON.parse(Module.ccall('slabway_state', 'string', [], [])) : { started: false }));
  // Waits until `test(state, arg)` holds; returns that state.
  const until = async (test, arg, timeout = slow) => {
    const handle = await page.waitForFunction(([source, a]) => {
      if (typeof Module === 'undefined' || !Module.calledRun) return false;
      const s = JSON.parse(Module.ccall('slabway_state', 'string', [], []));
      return s.started && new Function('s', 'a', `return (${source})(s, a)`)(s, a) ? s : false;
    }, [test.toString(), arg], { timeout, polling: 50 });
    return handle.jsonValue();
  };
  const mainScreen = (s) => s.screens.includes('MainUI') && !s.screens.includes('BootScreenUI');
  // Canvas pixels (what the game reports) to page pixels.
  const toPage = async ([x, y]) => {
    const box = await page.locator('canvas').boundingBox();
    const width = await page.evaluate(() => document.querySelector('canvas').width);
    const scale = box.width / width;
    return { x: box.x + x * scale, y: box.y + y * scale };
  };

  await page.goto(url);
  await page.waitForFunction(() => window.slabwayStarted !== undefined, null, { timeout: slow });
  const firstFrame = await page.evaluate(() => window.slabwayStarted);
  console.log(`first frame ${firstFrame.toFixed(0)} ms after the page started loading (target <= 2000 ms)`);

  // The boot screen hands over to the main screen, which fills the phone's screen.
  let menu = await until(mainScreen);
  const box = await page.locator('canvas').boundingBox();
  check(errors.length === 0 && box.width === phone.width && box.height === phone.height,
        `the page boots to the main screen with no console error, the game filling the ${phone.width}x${phone.height} ` +
        `screen (canvas ${box.width}x${box.height}) ${errors.join(' | ')}`);
  await page.screenshot({ path: join(outDir, 'web_main.png') });

  // A tap on PLAY starts a run.
  const play = await toPage(menu.play);
  await page.touchscreen.tap(play.x, play.y);
  const started = await until((s) => s.running && !s.screens.includes('MainUI')).catch(() => null);
  check(started !== null, 'a tap on PLAY starts a run');

  // A drag steers: a finger moving right takes the car right. Each step waits
  // for a frame, so the game sees the finger move however slowly it draws.
  const touch = await context.newCDPSession(page);
  const finger = (type, x, y) => touch.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
  });
  const nextFrame = async () => {
    const { frame } = await state();
    await until((s, f) => s.frame > f, frame);
  };
  const x0 = (await state()).carX;
  const from = { x: phone.width * 0.5, y: phone.height * 0.7 };
  await finger('touchStart', from.x, from.y);
  await nextFrame();
  for (let step = 1; step <= 6; step++) {
    await finger('touchMove', from.x + step * 10, from.y);
    await nextFrame();
  }
  await finger('touchEnd');
  const steered = await state();
  check(steered.carX > x0 + 0.5, `a drag to the right steers the car right (x ${x0.toFixed(2)} -> ${steered.carX.toFixed(2)})`);

  // The run, as a player sees it, and the frame rate the page reaches in it.
  await page.screenshot({ path: join(outDir, 'web_run.png') });
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const tick = () => {
      frames++;
      if (performance.now() - start < 3000) requestAnimationFrame(tick);
      else resolve(frames / ((performance.now() - start) / 1000));
    };
    requestAnimationFrame(tick);
  }));
  console.log(`frame rate in a run: ${fps.toFixed(1)} FPS (target 60); screenshots in ${outDir}`);

  // Progress survives a reload. On the main screen a press on the starting-stack
  // upgrade buys it (the player cannot afford it, so a rewarded ad pays); the
  // raised level shows as a raised price, which must come back after the reload
  // with the same coins and level.
  await page.reload();
  menu = await until(mainScreen);
  const upgrade = await toPage(menu.brickUpgrade);
  await page.touchscreen.tap(upgrade.x, upgrade.y);
  const bought = await until((s, price) => s.brickPrice !== price && s.saved, menu.brickPrice).catch(() => null);
  await page.reload();
  const reloaded = await until(mainScreen);
  check(bought !== null && bought.brickPrice > menu.brickPrice && reloaded.brickPrice === bought.brickPrice &&
        reloaded.coins === bought.coins && reloaded.level === bought.level,
        `a reload keeps the progress (brick price ${menu.brickPrice} -> ${bought?.brickPrice} -> ` +
        `${reloaded.brickPrice} after the reload; coins ${reloaded.coins}, level ${reloaded.level})`);
  check(errors.length === 0, `no console error in the whole session ${errors.join(' | ')}`);
} catch (e) {
  check(false, `the session ran to its end (${e.message.split('\n')[0]})`);
} finally {
  await browser.close();
  server.close();
}

console.log(`web: ${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
