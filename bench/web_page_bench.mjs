// The browser build's speed in headless Chromium on software WebGL (SwiftShader),
// on a 390x844 phone screen: the first frame after the page starts loading
// (median of fresh loads, each with an empty profile) and, in a run, the frame
// rate and the game's own script time per frame (medians of a few spans); then
// the first frame on a phone's network (9 Mbit/s, 60 ms; the server sends the
// compressed copies) and the frame rate at density 3 (which the page draws at 2).
//
//   scripts/web.sh --bench          (or: node bench/web_page_bench.mjs <build/web folder> [loads])

import { firstFrame, frameRate, gameState, inRun, launchChromium, onMainScreen, phone, phoneContext, servePage }
  from '../tests/web/web_page.mjs';

const [buildDir, loadsArg] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: web_page_bench.mjs <build/web folder> [loads]');
  process.exit(2);
}
const loads = Number(loadsArg || 9);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await servePage(buildDir);
const browser = await launchChromium();
try {
  const starts = [];
  for (let i = 0; i < loads; i++) {
    const context = await phoneContext(browser);
    const page = await context.newPage();
    await page.goto(server.url('?seed=7'));
    starts.push(await firstFrame(page));
    await context.close();
  }
  console.log(`first frame: median ${median(starts).toFixed(0)} ms over ${loads} loads ` +
              `(${Math.min(...starts).toFixed(0)}..${Math.max(...starts).toFixed(0)}); target <= 1000 ms`);

  // A phone's network: each load in a fresh profile, so nothing comes from a cache.
  const throttled = [];
  for (let i = 0; i < Math.min(loads, 5); i++) {
    const context = await phoneContext(browser);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
    await page.goto(server.url('?seed=7'));
    throttled.push(await firstFrame(page));
    await context.close();
  }
  console.log(`first frame at 9 Mbit/s, 60 ms: median ${median(throttled).toFixed(0)} ms over ${throttled.length} loads ` +
              `(${Math.min(...throttled).toFixed(0)}..${Math.max(...throttled).toFixed(0)}); target <= 2000 ms`);

  for (const density of [1, 3]) {
    const context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: density });
    const page = await context.newPage();
    const { until, toPage } = gameState(page);
    await page.goto(server.url('?seed=7'));
    const menu = await until(onMainScreen);
    const play = await toPage(menu.play);
    await page.touchscreen.tap(play.x, play.y);
    await until(inRun);
    const spans = [];
    for (let i = 0; i < 3; i++) spans.push(await frameRate(page, 2000));
    const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width}x${c.height}`; });
    console.log(`in a run at density ${density} (canvas ${canvas}): median ${median(spans.map((s) => s.fps)).toFixed(1)} FPS ` +
                `(target 60); the game's own work ${median(spans.map((s) => s.gameMs)).toFixed(1)} ms a frame, the rest ` +
                'is the browser drawing');
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
