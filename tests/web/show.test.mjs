// The browser version in Debian's Chromium (WebGL 2 on SwiftShader) against the native
// program: stills of the same moments, the live page from the form to Escape, and files
// named by URL parameters that are damaged or missing.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import { startServer } from '../../Tools/web/serve.mjs';
import { launchBrowser, openPage, waitForTitle, waitInPage } from './browser.mjs';
import { comparePictures, decodePng, readPng, writePng } from './images.mjs';
import { NATIVE_DIR, OUT_DIR, WEB_DIR } from './paths.mjs';

const run = promisify(execFile);

const WIDTH = 320;
const HEIGHT = 240;
const TOLERANCE = 8;
const REQUIRED_SHARE = 0.99;
const STILL_TIMEOUT_MS = 150_000;

// Moments over the whole show: the plaques writing, the butterfly arriving and close by,
// halls of exhibits (fire and comets, vector balls and the star tunnel, the flag and the
// metaballs), the portrait gallery, the cube, the fade and the black end.
const STILL_TIMES = [2.5, 5, 17, 60, 120, 180, 240, 278, 315, 320];

let server;
let browser;
let fixtures;

before(async () => {
  rmSync(OUT_DIR, { recursive: true, force: true });
  mkdirSync(OUT_DIR, { recursive: true });
  fixtures = mkdtempSync(join(tmpdir(), 'havrenna-web-files-'));
  server = await startServer({ roots: [WEB_DIR, fixtures] });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (fixtures) rmSync(fixtures, { recursive: true, force: true });
});

async function nativeStill(seconds, path) {
  await run(join(NATIVE_DIR, 'capture'), ['--at', String(seconds), '--size', `${WIDTH}x${HEIGHT}`, '--png', path], {
    timeout: STILL_TIMEOUT_MS,
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
  });
  return readPng(path);
}

async function browserStill(seconds) {
  const { page, problems } = await openPage(browser, { width: WIDTH, height: HEIGHT });
  try {
    await page.goto(`${server.url}havrenna.html?at=${seconds}&size=${WIDTH}x${HEIGHT}`, { timeout: 60_000 });
    const title = await waitForTitle(page, STILL_TIMEOUT_MS);
    assert.equal(title, 'done', `the still at ${seconds} s ended with the title "${title}"`);
    const shot = await page.screenshot({ clip: { x: 0, y: 0, width: WIDTH, height: HEIGHT }, captureBeyondViewport: false });
    return { picture: decodePng(shot), problems };
  } finally {
    await page.close();
  }
}

describe('stills in the browser match the native capture of the same moment', () => {
  for (const seconds of STILL_TIMES) {
    test(`${seconds} s`, async () => {
      const native = await nativeStill(seconds, join(OUT_DIR, `native-${seconds}.png`));
      const { picture, problems } = await browserStill(seconds);
      const { within, largest, mean, diff } = comparePictures(native, picture, TOLERANCE);
      console.log(
        `still ${String(seconds).padStart(5)} s: ${(within * 100).toFixed(2)} % of pixels within ±${TOLERANCE}, ` +
          `largest difference ${largest}, mean ${mean.toFixed(2)}`,
      );
      if (within < REQUIRED_SHARE) {
        writePng(join(OUT_DIR, `browser-${seconds}.png`), picture);
        writePng(join(OUT_DIR, `diff-${seconds}.png`), diff);
      } else {
        rmSync(join(OUT_DIR, `native-${seconds}.png`));
      }
      assert.ok(
        within >= REQUIRED_SHARE,
        `only ${(within * 100).toFixed(2)} % of pixels within ±${TOLERANCE} at ${seconds} s; ` +
          `see ${OUT_DIR}/{native,browser,diff}-${seconds}.png`,
      );
      assert.deepEqual(problems, [], 'the still page reported problems');
    });
  }
});

const status = (page) => page.evaluate(() => window.havrennaStatus());

// The share of pixels that are not black.
function litShare({ data, width, height }) {
  let lit = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 24) ++lit;
  return lit / (width * height);
}

describe('the live page', () => {
  test('the form starts the show, its clock follows the music, Escape ends it, cleanly', async () => {
    const { page, problems } = await openPage(browser, { width: 800, height: 600 });
    try {
      await page.goto(`${server.url}havrenna.html`, { timeout: 60_000 });
      await page.waitForSelector('#settings', { visible: true, timeout: 60_000 });
      assert.equal((await status(page)).state, 'form');

      await page.click('#start');
      // The show has begun when its clock runs, or the page has given up.
      const first = await waitInPage(
        page,
        () => {
          const s = window.havrennaStatus();
          return (s.state === 'playing' ? s.showTimeMs > 0 : s.state !== 'loading' && s.state !== 'form') && s;
        },
        { timeoutMs: 120_000, what: 'the show to start after "Start Demo"' },
      );
      assert.equal(first.state, 'playing', `after "Start Demo": ${JSON.stringify(first)}`);

      // Over a few seconds of wall time the music's clock runs at the real rate and the show
      // clock follows it; the show's clock is read at its last frame, so it may trail the
      // music by up to a frame.
      const samples = await page.evaluate(
        () =>
          new Promise((resolve) => {
            const seen = [];
            const sample = (now) => {
              const { state, showTimeMs, audioTimeMs } = window.havrennaStatus();
              seen.push({ now, state, showTimeMs, audioTimeMs });
              if (now - seen[0].now < 4000) requestAnimationFrame(sample);
              else resolve(seen);
            };
            requestAnimationFrame(sample);
          }),
      );
      const start = samples[0];
      const later = samples.at(-1);
      const wall = later.now - start.now;
      const showAdvance = later.showTimeMs - start.showTimeMs;
      const audioAdvance = later.audioTimeMs - start.audioTimeMs;
      const longestFrame = Math.max(...samples.slice(1).map((s, i) => s.now - samples[i].now));
      console.log(
        `live: over ${wall.toFixed(0)} ms the music's clock advanced ${audioAdvance.toFixed(0)} ms, the show's ` +
          `${showAdvance.toFixed(0)} ms (${samples.length} samples, longest gap ${longestFrame.toFixed(0)} ms)`,
      );
      assert.ok(audioAdvance > wall * 0.5 && audioAdvance < wall * 1.5, `the music's clock moved ${audioAdvance} ms in ${wall} ms`);
      assert.ok(
        Math.abs(showAdvance - audioAdvance) <= audioAdvance * 0.1 + longestFrame,
        `the show's clock moved ${showAdvance} ms while the music's moved ${audioAdvance} ms`,
      );
      assert.equal(later.state, 'playing');
      const frame = decodePng(await (await page.$('#canvas')).screenshot());
      const lit = litShare(frame);
      console.log(`live: the canvas is ${frame.width}x${frame.height}, ${(lit * 100).toFixed(1)} % of it lit`);
      assert.ok(lit > 0.5, 'the show draws on the canvas');

      await page.keyboard.press('Escape');
      await waitInPage(page, () => window.havrennaStatus().state === 'ended', {
        timeoutMs: 10_000,
        what: 'the show to end after Escape',
      });
      await page.waitForSelector('#again', { visible: true, timeout: 5_000 });

      // Played again, the show starts over.
      await page.click('#again');
      const again = await waitInPage(page, () => window.havrennaStatus().state === 'playing' && window.havrennaStatus(), {
        timeoutMs: 60_000,
        what: 'the show to play again',
      });
      assert.ok(again.showTimeMs < later.showTimeMs, `played again from ${again.showTimeMs} ms`);
      assert.deepEqual(problems, [], 'the live page reported problems');
    } finally {
      await page.close();
    }
  });
});

// The show starts on the opening of its track while the rest is decoded: the whole track takes
// over at the same place, sample for sample, even once the opening has run out. Rendered on
// an offline audio context, with a signal whose every sample differs, the page's own player
// is heard against the whole track played straight.
test('the whole track takes over from its opening at the place the music has reached', async () => {
  const { page, problems } = await openPage(browser, { width: 800, height: 600 });
  try {
    await page.goto(`${server.url}havrenna.html`, { timeout: 60_000 });
    await page.waitForSelector('#settings', { visible: true, timeout: 60_000 });
    const CASES = [
      // opening (s), start of playing (s into the track), when the whole track arrives (s)
      { openingS: 1.5, fromS: 0, arrivesS: 1.0 },
      { openingS: 1.5, fromS: 2.25, arrivesS: 0.5 },  // playing from past the opening's end
      { openingS: 0.5, fromS: 0.1, arrivesS: 1.0 },   // the opening has run out meanwhile
    ];
    for (const c of CASES) {
      const heard = await page.evaluate(async ({ openingS, fromS, arrivesS }) => {
        const rate = 44100;
        const audio = Module.havrennaPage.audio;
        const saved = { context: audio.context, tracks: audio.tracks };
        const context = new OfflineAudioContext(1, rate * 3, rate);
        const signal = (i) => Math.sin(i * 0.013) * 0.5 + (i % 1000) / 4000;
        const buffer = (seconds) => {
          const b = context.createBuffer(1, Math.round(rate * seconds), rate);
          const data = b.getChannelData(0);
          for (let i = 0; i < data.length; ++i) data[i] = signal(i);
          return b;
        };
        const whole = buffer(10);
        const t = { buffer: buffer(openingS), block: 1, file: null, source: null, startedAt: 0, offset: 0, complete: false, framesEstimate: rate * 11 };
        try {
          audio.context = context;
          audio.tracks = [t];
          audio.play(0, Math.round(fromS * rate));
          context.suspend(arrivesS).then(() => {
            audio.complete(t, whole);
            context.resume();
          });
          const out = (await context.startRendering()).getChannelData(0);
          // From the hand-over on, every sample is the whole track's at the music's place.
          const handOver = Math.ceil((arrivesS + 0.1) * rate) + 128;
          let wrong = 0;
          for (let i = handOver; i < out.length; ++i) {
            if (Math.abs(out[i] - signal(i + Math.round(fromS * rate))) > 1e-6) ++wrong;
          }
          return { wrong, checked: out.length - handOver, length: audio.lengthFrames(0), complete: t.complete };
        } finally {
          audio.context = saved.context;
          audio.tracks = saved.tracks;
        }
      }, c);
      assert.equal(heard.wrong, 0, `${JSON.stringify(c)}: ${heard.wrong} of ${heard.checked} samples after the hand-over differ`);
      assert.ok(heard.complete && heard.length === 441000, `${JSON.stringify(c)}: the track's length is the whole track's`);
    }
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
  }
});

// Files named by URL parameters, hosted beside the page: each ends on the failure path with
// the file named and a reason shown, in the live page and in the still's title.
describe('damaged and missing files named by the URL', () => {
  const CASES = [
    {
      name: 'a truncated level',
      param: 'b',
      file: 'truncated.bsp',
      make: (path) => writeFileSync(path, readFileSync(join(NATIVE_DIR, 'data', 'redesign_v3.bsp')).subarray(0, 4096)),
    },
    // As natively, a show without its music says so and plays on in silence.
    { name: 'a missing music file (404)', param: 'm', file: 'absent.mp3', make: () => {}, playsOn: true },
  ];
  for (const { name, param, file, make, playsOn = false } of CASES) {
    test(name, async () => {
      make(join(fixtures, file));
      const { page } = await openPage(browser, { width: 800, height: 600 });
      try {
        await page.goto(`${server.url}havrenna.html?${param}=${file}`, { timeout: 60_000 });
        await page.waitForSelector('#start', { visible: true, timeout: 60_000 });
        await page.click('#start');
        const awaited = playsOn ? ['playing', 'failed', 'ended', 'exited'] : ['failed', 'ended', 'exited'];
        const end = await waitInPage(page, (states) => states.includes(window.havrennaStatus().state) && window.havrennaStatus(), {
          timeoutMs: 120_000,
          what: playsOn ? `the show to start without ${file}` : `the page to give up on ${file}`,
          args: [awaited],
        });
        const shown = await page.$eval('#message', (m) => (m.checkVisibility() ? m.textContent : ''));
        console.log(`${name}: state ${end.state}, message "${shown.trim()}"`);
        assert.equal(end.state, playsOn ? 'playing' : 'failed');
        assert.match(shown, new RegExp(file.replace('.', '\\.')), 'the message on the page names the file');
        assert.ok(shown.replace(file, '').trim().length > 10, 'the message gives a reason beside the name');

        await page.goto(`${server.url}havrenna.html?at=10&size=${WIDTH}x${HEIGHT}&${param}=${file}`, { timeout: 60_000 });
        const title = await waitForTitle(page, STILL_TIMEOUT_MS);
        if (playsOn) assert.equal(title, 'done');
        else assert.match(title, new RegExp(`^failed: .*${file.replace('.', '\\.')}`));
      } finally {
        await page.close();
      }
    });
  }
});

test('a browser without WebGL 2 gets a message saying so', async () => {
  const plain = await launchBrowser({ extraFlags: ['--disable-webgl2'] });
  try {
    const { page } = await openPage(plain, { width: 800, height: 600 });
    await page.goto(`${server.url}havrenna.html`, { timeout: 60_000 });
    // The page may say so at once or when the show is asked to start.
    if ((await status(page)).state === 'form') await page.click('#start');
    const end = await waitInPage(page, () => window.havrennaStatus().state === 'failed' && window.havrennaStatus(), {
      timeoutMs: 60_000,
      what: 'the page to report the missing WebGL 2',
    });
    const shown = await page.$eval('#message', (m) => (m.checkVisibility() ? m.textContent : ''));
    console.log(`without WebGL 2: message "${shown.trim()}"`);
    assert.match(shown, /WebGL ?2/, `message "${shown}", status ${JSON.stringify(end)}`);
  } finally {
    await plain.close();
  }
});
