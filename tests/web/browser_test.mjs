// The web build in real headless Chromium: the page boots to the main screen
// with no console error, a tap on PLAY starts a run, a drag steers the car, a
// reload keeps the coins and level, and a screenshot of a run is written.
//
//   node tests/web/browser_test.mjs <build/web folder> <output folder>
//
// playwright-core comes from NODE_PATH (scripts/web.sh installs it outside the
// clone). The page is served on 127.0.0.1 only, from a port the system picks.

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
    const body = await readFile(join(buildDir, path === '/' ? 'slabway.html' : path));
    res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/slabway.html`;

let failures = 0;
let passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++;
  else failures++;
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const deadline = (ms) => ({ timeout: ms });
// Runs in the page.
const readState = () => (typeof Module !== 'undefined' && Module.calledRun
  ? JSON.parse(Module.ccall('slabway_state', 'string', [], [])) : { started: false });
const onMainScreen = () => {
  const s = typeof Module !== 'undefined' && Module.calledRun
    ? JSON.parse(Module.ccall('slabway_state', 'string', [], [])) : { started: false };
  return s.started && s.screens.includes('MainUI');
};

try {
  // One browser profile for the whole test, so that a reload finds the saved progress.
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`${m.text()} (${m.location().url})`); });
  page.on('pageerror', (e) => errors.push(String(e)));
  // The game's own view of itself; {started: false} until the page's module runs.
  const state = () => page.evaluate(readState);

  const loadStart = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.slabwayStarted !== undefined, null, deadline(30000));
  const firstFrame = await page.evaluate(() => window.slabwayStarted);
  console.log(`first frame ${firstFrame.toFixed(0)} ms after the page started loading (target <= 2000 ms); ` +
              `${Date.now() - loadStart} ms as the test saw it`);

  // The boot screen hands over to the main screen.
  await page.waitForFunction(onMainScreen, null, deadline(30000));
  check(errors.length === 0, `the page boots to the main screen with no console error ${errors.join(' | ')}`);

  // A tap on PLAY starts a run.
  const before = await state();
  const canvas = await page.locator('canvas').boundingBox();
  const scale = canvas.width / 540;
  await page.touchscreen.tap(canvas.x + before.play[0] * scale, canvas.y + before.play[1] * scale);
  await page.waitForFunction(() => JSON.parse(Module.ccall('slabway_state', 'string', [], [])).running, null,
                             deadline(10000)).catch(() => {});
  const running = await state();
  check(running.running && !running.screens.includes('MainUI'), 'a tap on PLAY starts a run');

  // A drag steers: the car's x follows the finger.
  const carX = async () => (await state()).carX;
  const x0 = await carX();
  const y = canvas.y + canvas.height * 0.75;
  await page.mouse.move(canvas.x + canvas.width * 0.5, y);
  await page.mouse.down();
  // Slowly enough that software WebGL draws several frames during the drag.
  for (let i = 1; i <= 10; i++) {
    await page.mouse.move(canvas.x + canvas.width * (0.5 + 0.03 * i), y);
    await page.waitForTimeout(150);
  }
  await page.mouse.up();
  const x1 = await carX();
  check(x1 > x0 + 1, `a drag to the right steers the car right (x ${x0.toFixed(2)} -> ${x1.toFixed(2)})`);

  // Frame rate in the run.
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const tick = () => {
      frames++;
      if (performance.now() - start < 2000) requestAnimationFrame(tick);
      else resolve(frames / ((performance.now() - start) / 1000));
    };
    requestAnimationFrame(tick);
  }));
  console.log(`frame rate in a run: ${fps.toFixed(1)} FPS (target 60)`);
  await page.screenshot({ path: join(outDir, 'web_run.png') });
  console.log(`wrote ${join(outDir, 'web_run.png')}`);

  // Progress survives a reload: on the main screen, a press on the brick upgrade
  // with too few coins still raises its stored price; the raised price must come back.
  await page.reload();
  await page.waitForFunction(onMainScreen, null, deadline(30000));
  const menu = await state();
  await page.touchscreen.tap(canvas.x + menu.brickUpgrade[0] * scale, canvas.y + menu.brickUpgrade[1] * scale);
  await page.waitForFunction((p) => JSON.parse(Module.ccall('slabway_state', 'string', [], [])).brickPrice !== p,
                             menu.brickPrice, deadline(5000)).catch(() => {});
  const saved = await state();
  await page.waitForTimeout(1000);  // the page writes the store back to IndexedDB within a frame or two
  await page.reload();
  await page.waitForFunction(onMainScreen, null, deadline(30000));
  const reloaded = await state();
  check(saved.brickPrice > menu.brickPrice && reloaded.brickPrice === saved.brickPrice &&
        reloaded.coins === saved.coins && reloaded.level === saved.level,
        `a reload keeps the progress (brick price ${menu.brickPrice} -> ${saved.brickPrice} -> ` +
        `${reloaded.brickPrice} after the reload; coins ${reloaded.coins}, level ${reloaded.level})`);
  check(errors.length === 0, `no console error in the whole session ${errors.join(' | ')}`);
} finally {
  await browser.close();
  server.close();
}

console.log(`${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
