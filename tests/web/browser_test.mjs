// The web build in real headless Chromium, on a phone-sized touch screen: the
// page boots to the main screen with no console error (the game's own error
// lines included) and fills the screen, a tap on PLAY starts a run, a drag
// steers the car, progress survives a reload, a second tab waits for the first
// and starts on its progress, the browser's language reaches
// the game, and screenshots of the main screen, a run and the end screen are written.
//
//   node tests/web/browser_test.mjs <build/web folder> <output folder>
//
// Every wait is on the game's own state (slabway_state), never on a fixed time.

import { join } from 'node:path';

import { checks, collectFaults, firstFrame, frameRate, gameState, inRun, launchChromium, onMainScreen, phone, phoneContext, servePage, slow }
  from './web_page.mjs';

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: browser_test.mjs <build/web folder> <output folder>');
  process.exit(2);
}

const { check, finish } = checks('web');

const server = await servePage(buildDir);
const browser = await launchChromium();
try {
  // One browser profile for the whole test, so that a reload finds the saved progress.
  const context = await phoneContext(browser);
  let page = await context.newPage();
  const errors = [];
  collectFaults(page, errors);
  let { state, until, toPage } = gameState(page);

  // A fixed seed: the same gates every time.
  await page.goto(server.url('?seed=7'));
  console.log(`first frame ${(await firstFrame(page)).toFixed(0)} ms after the page started loading ` +
              '(target <= 2000 ms; medians: bench/web_page_bench.mjs)');

  // The boot screen hands over to the main screen, which fills the phone's screen.
  let menu = await until(onMainScreen);
  const fresh = menu;
  const box = await page.locator('canvas').boundingBox();
  check(errors.length === 0 && box.width === phone.width && box.height === phone.height,
        `the page boots to the main screen with no console error, the game filling the ${phone.width}x${phone.height} ` +
        `screen (canvas ${box.width}x${box.height}) ${errors.join(' | ')}`);
  await page.screenshot({ path: join(outDir, 'web_main.png') });

  // A tap on PLAY starts a run, and the page's sound with it: the music, on since the main screen
  // opened, is heard from the first tap.
  const play = await toPage(menu.play);
  await page.touchscreen.tap(play.x, play.y);
  check(await until(inRun).then(() => true, () => false), 'a tap on PLAY starts a run');
  const heard = await until((s) => s.audioUnlocked).then(() => true, () => false);
  await page.keyboard.press('m');
  const muted = await until((s) => s.muted).then(() => true, () => false);
  await page.keyboard.press('m');
  const unmuted = await until((s) => !s.muted).then(() => true, () => false);
  check(muted && unmuted, `M mutes the game's sound and M again brings it back (muted: ${muted}, back: ${unmuted})`);
  check(menu.music && heard && (await state()).music,
        `the music plays from the main screen on and the first tap lets the page's sound out (music on the main screen: ${menu.music}, sound locked before the tap: ${!menu.audioUnlocked}, let out after it: ${heard})`);

  // A drag steers: a finger moving right takes the car right. Each step waits
  // for a frame, so the game sees the finger move however slowly it draws.
  const touch = await context.newCDPSession(page);
  const finger = (type, x, y) => touch.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
  });
  const nextFrame = async () => until((s, f) => s.frame > f, (await state()).frame);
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
  const { fps, gameMs } = await frameRate(page, 3000);
  console.log(`frame rate in a run: ${fps.toFixed(1)} FPS (target 60), the game's own work ${gameMs.toFixed(1)} ms ` +
              `a frame; screenshots in ${outDir}`);

  // Progress survives a reload: the level and the coins a whole run earns (the
  // game's bot plays it and collects on the end screen) and an upgrade bought on
  // the main screen (the raised level shows as a raised price). All must come
  // back after a reload.
  await page.goto(server.url('?seed=7&autoplay'));
  // The end screen, as a player sees it, when the state shows it before the bot collects.
  const ending = await until((s) => s.screens.includes('EndUI') || s.level > 1, null, 5 * slow).catch(() => null);
  if (ending?.screens.includes('EndUI')) await page.screenshot({ path: join(outDir, 'web_end.png') });
  const played = await until((s) => s.level > 1 && s.screens.includes('MainUI') && !s.screens.includes('BootScreenUI') &&
                                    s.saved, null, 5 * slow).catch(() => null);
  // A second tab waits while the first holds the progress (two would each write
  // back their own copy, the older last), then starts on what the first saved.
  const second = await context.newPage();
  collectFaults(second, errors);
  await second.goto(server.url('?seed=7'));
  const waited = await second.waitForFunction(() => window.slabwayWaitingForOtherTab === true, null, { timeout: slow })
    .then(() => second.evaluate(() => document.getElementById('message')?.textContent), () => null);
  await page.close();
  page = second;
  ({ state, until, toPage } = gameState(page));
  menu = await until(onMainScreen);
  check(waited?.includes('another tab') && played !== null && menu.level === played.level && menu.coins === played.coins,
        `a second tab waits for the first ("${waited}") and then starts on its progress (level ${played?.level} -> ` +
        `${menu.level}, coins ${played?.coins} -> ${menu.coins})`);
  await page.goto(server.url('?seed=7'));
  menu = await until(onMainScreen);
  const upgrade = await toPage(menu.brickUpgrade);
  await page.touchscreen.tap(upgrade.x, upgrade.y);
  const bought = await until((s, price) => s.brickPrice !== price && s.saved, menu.brickPrice).catch(() => null);
  await page.reload();
  const reloaded = await until(onMainScreen);
  check(played !== null && played.level > fresh.level && played.coins > fresh.coins && menu.level === played.level && bought !== null && bought.brickPrice > menu.brickPrice &&
        reloaded.brickPrice === bought.brickPrice && reloaded.level === played.level && reloaded.coins === bought.coins,
        `a reload keeps the progress (level ${fresh.level} -> ${played?.level} after a run, ${reloaded.level} after the reload; ` +
        `brick price ${menu.brickPrice} -> ${bought?.brickPrice} -> ${reloaded.brickPrice}; coins ${fresh.coins} -> ` +
        `${played?.coins} after the run, ${bought?.coins} after the upgrade, ${reloaded.coins} after the reload)`);
  check(errors.length === 0, `no console error in the whole session ${errors.join(' | ')}`);

  // The browser's language is the game's: a Chinese phone boots in Chinese.
  const chinese = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, locale: 'zh-CN' });
  const zhPage = await chinese.newPage();
  const zhErrors = [];
  collectFaults(zhPage, zhErrors);
  await zhPage.goto(server.url('?seed=7'));
  const zh = await gameState(zhPage).until(onMainScreen);
  check(zh.language === 'ChineseSimplified' && zhErrors.length === 0,
        `a zh-CN browser boots the game in ${zh.language} with no console error ${zhErrors.join(' | ')}`);
} catch (e) {
  check(false, `the session ran to its end (${e.message.split('\n')[0]})`);
} finally {
  await browser.close();
  server.close();
}

finish();
