// The page around the game, as a phone player meets it, in headless Chromium:
// a shared link with foreign keys boots; a browser without WebGL2 gets a
// message and a reload button; a lost WebGL context comes back; the sound
// starts on the first tap under a phone's autoplay rule; a hidden page pauses
// the run and the sound; the same drag steers as far at density 1 and 3; the
// page installs as an app and reloads offline; a broken sound is caught and
// reported (the page's C++ exceptions work) and the game plays on; a browser
// without WebAssembly exceptions is told it is too old.
//
//   node tests/web/web_app_test.mjs <build/web folder>
//
// Every wait is on the game's or the page's own state, never on a fixed time.

import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { checks, collectFaults, gameState, inRun, launchChromium, launchProfile, onMainScreen, phone, servePage, slow }
  from './web_page.mjs';

const [buildDir] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: web_app_test.mjs <build/web folder>');
  process.exit(2);
}

const { check, finish } = checks('web app');

// A phone's rule for sound: a page's audio context starts suspended and
// resume() only works inside an activating event (touchstart is not one).
// Every context the page makes is kept in window.audioContexts.
function phoneAudioPolicy() {
  const activating = new Set(['touchend', 'pointerup', 'click', 'keydown', 'mouseup']);
  const Original = window.AudioContext;
  window.audioContexts = [];
  window.AudioContext = window.webkitAudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      super.suspend();
      window.audioContexts.push(this);
    }
    resume() {
      return activating.has(window.event?.type) ? super.resume() : Promise.resolve();
    }
  };
}
const audioStates = (page) => page.evaluate(() => (window.audioContexts || []).map((c) => c.state));

// Pages of one context; console errors and warnings are collected.
async function openPage(context, url) {
  const page = await context.newPage();
  const errors = [];
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
  collectFaults(page, errors);
  if (url) await page.goto(url);
  return { page, errors, warnings, ...gameState(page) };
}

const phoneOptions = (deviceScaleFactor = 1) =>
  ({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor });

const server = await servePage(buildDir);
const browser = await launchChromium();
try {
  // A link shared from a social app or opened from the home screen, with a
  // bad seed and a run count without the bot: the game boots and says what it left out.
  const phoneContext = await browser.newContext(phoneOptions());
  await phoneContext.addInitScript(phoneAudioPolicy);
  const link = await openPage(phoneContext,
    server.url('?fbclid=IwAR0x&gclid=abc&ref=homescreen&source=pwa&seed=abc&runs=2&utm_source=x'));
  const menu = await link.until(onMainScreen);
  check(link.errors.length === 0 && link.warnings.some((w) => w.includes('?seed=abc')) &&
        link.warnings.some((w) => w.includes('?runs')),
        `a link with foreign keys and a bad seed boots to the main screen (${link.errors.join(' | ')})`);

  // The sound starts with the first tap, under the phone's rule.
  const before = await audioStates(link.page);
  const play = await link.toPage(menu.play);
  await link.page.touchscreen.tap(play.x, play.y);
  await link.until(inRun);
  const running = await link.page.waitForFunction(
    () => window.audioContexts.length > 0 && window.audioContexts.every((c) => c.state === 'running'),
    null, { timeout: 10000 }).then(() => true, () => false);
  check(before.length > 0 && before.every((s) => s === 'suspended') && running,
        `one tap on PLAY starts the sound under a phone's autoplay rule (${before} -> ${await audioStates(link.page)})`);

  // A hidden page pauses the run behind the overlay and stops the sound; a tap resumes.
  await link.page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const paused = await link.until((s) => s.paused);
  const frozenAt = paused.carX;
  await link.page.waitForFunction(() => window.audioContexts.every((c) => c.state === 'suspended'), null,
                                  { timeout: 10000 }).catch(() => null);
  const pausedAudio = await audioStates(link.page);
  const stillPaused = await link.until((s, f) => s.frame > f + 5, paused.frame);
  await link.page.evaluate(() => { delete document.hidden; });
  await link.page.touchscreen.tap(phone.width / 2, phone.height / 2);
  const resumed = await link.until((s) => !s.paused && s.running);
  const audioBack = await link.page.waitForFunction(() => window.audioContexts.every((c) => c.state === 'running'),
                                                    null, { timeout: 10000 }).then(() => true, () => false);
  check(stillPaused.paused && stillPaused.running && stillPaused.carX === frozenAt &&
        pausedAudio.every((s) => s === 'suspended') && resumed.running && audioBack,
        `a hidden page pauses the run and its sound (${pausedAudio}) until a tap`);

  // A lost WebGL context: the game holds still, and when the browser gives it
  // back the page starts again with the progress it had.
  await link.page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await link.page.waitForFunction(() => document.getElementById('message') !== null, null, { timeout: slow });
  const reloaded = link.page.waitForEvent('load', { timeout: slow });
  await link.page.evaluate(() => window.loseContext.restoreContext());
  await reloaded;
  const back = await link.until(onMainScreen).then(() => true, () => false);
  check(back && link.errors.length === 0, `a lost WebGL context comes back (${link.errors.join(' | ')})`);

  await phoneContext.close();

  // The same drag steers the car as far at density 1 and 3 (which the page draws at 2).
  const steer = async (density) => {
    const context = await browser.newContext(phoneOptions(density));
    const tab = await openPage(context, server.url('?seed=7&mute'));
    const main = await tab.until(onMainScreen);
    const at = await tab.toPage(main.play);
    await tab.page.touchscreen.tap(at.x, at.y);
    await tab.until(inRun);
    const touch = await context.newCDPSession(tab.page);
    const finger = (type, x, y) => touch.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
    });
    const nextFrame = async () => tab.until((s, f) => s.frame > f + 1, (await tab.state()).frame);
    await finger('touchStart', phone.width / 2, phone.height * 0.7);
    await nextFrame();
    const x0 = (await tab.state()).carX;
    await finger('touchMove', phone.width / 2 + 40, phone.height * 0.7);
    await nextFrame();
    const x1 = (await tab.state()).carX;
    await finger('touchEnd');
    const canvasWidth = await tab.page.evaluate(() => document.getElementById('canvas').width);
    await context.close();
    return { moved: x1 - x0, canvasWidth };
  };
  const one = await steer(1);
  const three = await steer(3);
  check(one.moved > 0.1 && Math.abs(three.moved - one.moved) < 0.02 * one.moved && three.canvasWidth === 2 * phone.width,
        `a 40-pixel drag steers as far at density 1 and 3 (${one.moved.toFixed(3)} and ${three.moved.toFixed(3)}; ` +
        `the canvas ${one.canvasWidth} and ${three.canvasWidth} pixels wide)`);

  // The page installs as an app (in a profile of its own: nothing installs in
  // an incognito one) and, once its service worker holds the build, reloads
  // with the network gone.
  const profile = await mkdtemp(join(tmpdir(), 'slabway-profile-'));
  const installed = await launchProfile(profile, phoneOptions());
  try {
    const app = await openPage(installed, server.url('?seed=7'));
    await app.until(onMainScreen);
    const cdp = await installed.newCDPSession(app.page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
          `the page is installable (${installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors'})`);
    await app.page.evaluate(() => navigator.serviceWorker.ready);
    await installed.setOffline(true);
    await app.page.reload();
    const offline = await app.until(onMainScreen).then(() => true, () => false);
    check(offline && app.errors.length === 0, `the page reloads offline from its service worker (${app.errors.join(' | ')})`);
  } finally {
    await installed.close();
    await rm(profile, { recursive: true, force: true });
  }

  // A damaged sound in the data package: its decoder throws, the game catches it,
  // says which file, and starts without that sound.
  {
    const script = await readFile(join(buildDir, 'slabway.js'), 'utf8');
    const { files } = JSON.parse(script.match(/loadPackage\((\{"files".*?\})\)/s)[1]);
    const jump = files.find((f) => f.filename === '/assets/Sounds/Jump.ogg');
    const data = await readFile(join(buildDir, 'slabway.data'));
    data.fill(0x5a, jump.start + 64, jump.end);
    const context = await browser.newContext(phoneOptions());
    await context.route('**/slabway.data', (route) =>
      route.fulfill({ body: data, contentType: 'application/octet-stream' }));
    const tab = await openPage(context, server.url());
    await tab.until(onMainScreen);
    const stopped = await tab.page.evaluate(() => window.slabwayStopped);
    check(tab.errors.length === 1 && /^\[error\] audio: Sounds\/Jump\.ogg: /.test(tab.errors[0]) && stopped === undefined,
          `a damaged sound is reported and the game starts without it (${tab.errors.join(' | ')})`);
    await context.close();
  }

  // Without WebGL2 the player reads why, in the browser's language, and can reload.
  for (const locale of ['en-US', 'zh-CN']) {
    const context = await browser.newContext({ ...phoneOptions(), locale });
    await context.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    });
    const tab = await openPage(context, server.url());
    const message = await tab.page.waitForSelector('#message', { timeout: slow }).then((e) => e.textContent());
    const reload = await tab.page.$('#reload');
    const expected = locale === 'zh-CN' ? /WebGL 2/ : /needs WebGL 2/;
    check(expected.test(message) && reload !== null && (locale !== 'zh-CN' || /[\u4e00-\u9fff]/.test(message)),
          `without WebGL2 a ${locale} player reads "${message}" beside a reload button`);
    await context.close();
  }

  // A browser with WebGL2 but without WebAssembly's exceptions is told it is too old.
  {
    const context = await browser.newContext(phoneOptions());
    await context.addInitScript(() => { WebAssembly.validate = () => false; });
    const tab = await openPage(context, server.url());
    await tab.page.waitForLoadState('networkidle', { timeout: slow });
    const message = await tab.page.waitForSelector('#message', { timeout: slow }).then((e) => e.textContent());
    const started = await tab.page.evaluate(() => window.slabwayStarted !== undefined);
    check(/too old/.test(message) && await tab.page.$('#reload') !== null && !started,
          `a browser without WebAssembly exceptions reads "${message}" beside a reload button`);
    await context.close();
  }
  // The page's probe for them passes in this browser, where the game ran above.
  {
    const context = await browser.newContext(phoneOptions());
    const page = await context.newPage();
    check(await page.evaluate(() => WebAssembly.validate(new Uint8Array([
      0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 7, 1, 5, 0, 6, 64, 11, 11])) &&
      !WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 7, 1, 5, 0,
                                             6, 64, 11]))),
          'the probe module with a try block validates where the game runs (and a cut one does not)');
    await context.close();
  }
} catch (e) {
  check(false, `the session ran to its end (${e.message.split('\n')[0]})`);
} finally {
  await browser.close();
  server.close();
}

finish();
