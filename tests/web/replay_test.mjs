// Recordings play the same game in the page and in the native binary. In headless
// Chromium, at the same time:
//   - the page records sessions of the bot (one steering through the gates, one that never
//     steers and drives astride the gaps), the file is taken from the page's "save recording"
//     button, and the native binary replays it headless and fully simulated: the run lines
//     must be the ones the page printed;
//   - the native binary records the bot and the one that zig-zags every frame, the page plays
//     each file chosen in its file picker (fast-forwarded) and must print the native lines;
//     the player's own progress in that browser is untouched by the replay;
//   - a damaged recording and one from another version of the game are refused on the page
//     with the reason the native binary prints, and no game starts.
//
//   node tests/web/replay_test.mjs <build/web folder> <native slabway binary>
//
// Every wait is on the game's or the page's own state, never on a fixed time.

import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { crc32 } from 'node:zlib';

import { checks, collectFaults, gameState, launchChromium, onMainScreen, servePage, slow } from './web_page.mjs';

const [buildDir, binary] = process.argv.slice(2);
if (!buildDir || !binary) {
  console.error('usage: replay_test.mjs <build/web folder> <native slabway binary>');
  process.exit(2);
}

const { check, finish } = checks('web replay');
const run = promisify(execFile);
const work = await mkdtemp(join(tmpdir(), 'slabway-web-replay-'));
const runLines = (text) => text.split('\n').filter((line) => /^run \d+: /.test(line));

// The native binary: its stdout's run lines, its exit code and its stderr.
async function native(args, dataDir) {
  const env = { ...process.env, SLABWAY_LOG: 'warn' };
  const all = dataDir ? [...args, '--data-dir', dataDir] : args;
  try {
    const { stdout, stderr } = await run(binary, all, { env, maxBuffer: 1 << 24 });
    return { code: 0, lines: runLines(stdout), stderr };
  } catch (e) {
    return { code: e.code, lines: runLines(e.stdout || ''), stderr: e.stderr || '' };
  }
}
const replayedNatively = async (file) => ({
  headless: (await native(['--headless', '--replay', file])).lines,
  simulated: (await native(['--headless', '--full-simulation', '--replay', file])).lines,
});

// A small portrait screen: software WebGL draws it quickly, and the game plays the same at any size.
const screen = { width: 180, height: 320 };
async function openPage(browser, query) {
  const context = await browser.newContext({ viewport: screen, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const printed = [];
  const errors = [];
  page.on('console', (m) => { if (/^run \d+: /.test(m.text())) printed.push(m.text()); });
  collectFaults(page, errors);
  await page.goto(query);
  return { context, page, printed, errors, ...gameState(page) };
}

// At most `fps` frames a second in the page, as on a slow phone (the game plays the same at any
// rate): the sessions side by side share two cores without starving one another.
const capFrameRate = (page, fps) => page.evaluate((ms) => {
  let last = 0;
  Module.preMainLoop = () => {
    if (performance.now() - last < ms) return false;
    last = performance.now();
    return true;
  };
}, 1000 / fps);

// Made in the page: the bot plays one run, the recording is downloaded from the page's button.
async function recordInPage(browser, server, name, query) {
  const { context, page, printed, errors, until } = await openPage(browser, server.url(`${query}&mute&record=${name}`));
  await capFrameRate(page, 20);
  try {
    const done = await until((s) => s.runLines.length >= 1, null, 5 * slow);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-recording')]);
    const file = join(work, download.suggestedFilename());
    await download.saveAs(file);
    const replayed = await replayedNatively(file);
    const same = (lines) => lines.length === 1 && lines.join('\n') === done.runLines.join('\n');
    check(same(replayed.headless) && same(replayed.simulated) && printed.join('\n') === done.runLines.join('\n') &&
          download.suggestedFilename() === name && errors.length === 0,
          `${query}: recorded in the page (${done.recordedFrames} frames, saved as ${download.suggestedFilename()}) ` +
          `and replayed natively, headless and fully simulated: the run lines the page printed\n` +
          `       page:      ${printed.join(' | ')}\n       headless:  ${replayed.headless.join(' | ')}\n` +
          `       simulated: ${replayed.simulated.join(' | ')} ${errors.join(' | ')}`);
  } finally {
    await context.close();
  }
}

// Made natively: the page plays the file the player chose, fast-forwarded.
async function replayInPage(browser, server, label, args) {
  const file = join(work, `${label}.slabrec`);
  const dataDir = await mkdtemp(join(work, 'data-'));
  const made = await native([...args, '--record', file], dataDir);
  const { context, page, printed, errors, until } = await openPage(browser, server.url('?replay&mute'));
  try {
    await page.setInputFiles('#recording', file);
    await until(() => true);
    await capFrameRate(page, 10);
    await page.click('#replay-speed');
    await page.click('#replay-speed');
    await page.waitForFunction(() => window.slabwayReplayOver === true, null, { timeout: 5 * slow });
    const over = await until((s) => s.replay.over);
    // The replay played in a folder of its own: this browser's progress is still a new player's.
    await page.goto(server.url('?seed=1'));
    const own = await until(onMainScreen);
    check(made.code === 0 && made.lines.length === 1 && over.runLines.join('\n') === made.lines.join('\n') &&
          printed.join('\n') === made.lines.join('\n') && over.replay.speed === 16 && own.level === 1 &&
          own.coins === 0 && errors.length === 0,
          `${args.join(' ')}: recorded natively and replayed in the page at ${over.replay.speed}x (` +
          `${over.replay.frames} frames): the native run lines, and the page's own progress untouched (level ` +
          `${own.level}, coins ${own.coins})\n       native: ${made.lines.join(' | ')}\n       page:   ` +
          `${printed.join(' | ')} ${errors.join(' | ')}`);
  } finally {
    await context.close();
  }
  return file;
}

// A recording's bytes with its header changed by `edit` and its checksum made good again.
function withHeader(bytes, edit) {
  const magic = 8;
  const headerLength = bytes.readUInt32LE(magic + 4);
  const header = JSON.parse(bytes.subarray(magic + 8, magic + 8 + headerLength).toString());
  edit(header);
  const text = Buffer.from(JSON.stringify(header));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(text.length);
  const body = Buffer.concat([bytes.subarray(0, magic + 4), length, text, bytes.subarray(magic + 8 + headerLength, -4)]);
  const sum = Buffer.alloc(4);
  sum.writeUInt32LE(crc32(body));
  return Buffer.concat([body, sum]);
}

// A recording the game cannot play: the page says why, as the native binary does, and starts no game.
async function refusedInPage(browser, server, label, bytes) {
  const file = join(work, `${label}.slabrec`);
  await writeFile(file, bytes);
  const refused = await native(['--headless', '--replay', file]);
  const reason = refused.stderr.trim().split('\n').pop().replace(/^slabway: [^:]*: /, '');
  const { context, page, until } = await openPage(browser, server.url('?replay&mute'));
  try {
    await page.setInputFiles('#recording', file);
    const why = await page.waitForFunction(() => window.slabwayReplayRefused, null, { timeout: slow })
      .then((h) => h.jsonValue());
    const shown = await page.evaluate(() => document.getElementById('detail')?.textContent);
    const started = await until((s) => s.started, null, 1000).then(() => true, () => false);
    check(refused.code === 2 && reason.length > 0 && why.endsWith(`${label}.slabrec: ${reason}`) && shown === why &&
          !started,
          `${label}: refused on the page with the native binary's reason, no game started\n       native (exit ` +
          `${refused.code}): ${refused.stderr.trim()}\n       page: ${shown}`);
  } finally {
    await context.close();
  }
}

const server = await servePage(buildDir);
const browser = await launchChromium();
try {
  const native21 = replayInPage(browser, server, 'native-bot', ['--headless', '--autoplay', '--seed', '21']);
  await Promise.all([
    recordInPage(browser, server, 'page-bot.slabrec', '?seed=31&autoplay'),
    recordInPage(browser, server, 'page-never.slabrec', '?seed=32&autoplay&bot-steers=never'),
    native21.then(async (file) => {
      const bytes = await readFile(file);
      // One byte of the frames changed: the checksum no longer matches.
      const damaged = Buffer.from(bytes);
      damaged[damaged.length - 10] ^= 0x20;
      await refusedInPage(browser, server, 'damaged', damaged);
      await refusedInPage(browser, server, 'other-version', withHeader(bytes, (h) => { h.game = 'slabway 0.0.1'; }));
    }),
    replayInPage(browser, server, 'native-zigzag', ['--headless', '--autoplay', '--bot-steers', 'zigzag', '--seed', '22']),
  ]);
} catch (e) {
  check(false, `the sessions ran to their end (${e.message.split('\n')[0]})`);
} finally {
  await browser.close();
  server.close();
  await rm(work, { recursive: true, force: true });
}

finish();
