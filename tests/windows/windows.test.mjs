// The Windows executables under Wine on a virtual X display, against the native program: the
// command line's answers, stills drawn by the real Direct3D 9 (wined3d on Mesa's llvmpipe)
// against the native capture of the same moment, the demo as a person runs it from its dialog
// to Escape with the sound waveOut played recorded, and a damaged level's box.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import { comparePictures, readPng, writePng } from '../web/images.mjs';
import { CAPTURE_EXE, DEMO_EXE, NATIVE_DIR, OUT_DIR } from './paths.mjs';
import { buildWindowText, listWindows, typeKeys, waitForWindow, windowTitle } from './screen.mjs';
import { alignSound, decodeMp3, readWav } from './sound.mjs';
import { runWindows, startSession, startWindows } from './wine.mjs';

const run = promisify(execFile);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The dialog's first choice of size. In its 320-wide modes the exhibits' 256x256 targets are
// taller than the depth buffer, which Direct3D 9 does not allow: Wine's device then leaves those
// targets uncleared and the exhibits leave trails that the native device does not draw.
const WIDTH = 640;
const HEIGHT = 480;
const TOLERANCE = 8;
const REQUIRED_SHARE = 0.99;

const DIALOG_TITLE = '^Havrenna Inivtation Demo$';
// With -d the show's title bar is its status line, once a second.
const SHOW_STATUS = '^FPS: [0-9]+ Time: ';
const BANNER = 'Quenderos Demo Engine Cantaro  v2.5 - Initializing....';
// From the dialog's first control (Start Demo): Tab, Tab to "Windowed", Space ticks it, Enter
// starts the demo. A window, since the virtual screen has one mode and no window manager.
const START_WINDOWED = ['Tab', 'Tab', 'space', 'Return'];

const NATIVE_ENV = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' };

let session;
let windowText;

before(async () => {
  rmSync(OUT_DIR, { recursive: true, force: true });
  mkdirSync(OUT_DIR, { recursive: true });
  for (const exe of [DEMO_EXE, CAPTURE_EXE]) assert.ok(existsSync(exe), `${exe} is missing: run make windows first`);
  session = await startSession(OUT_DIR);
  windowText = await buildWindowText(OUT_DIR);
});

after(() => session?.stop());

const crlf = (text) => text.replaceAll('\r\n', '\n');

// The box captioned "Error" once it is on the screen (as the X server sees it), with its text
// as the session's window list gives it; null when the program ends first.
async function waitForErrorBox(program, timeoutMs = 180_000) {
  const id = await waitForWindow(session, '^Error$', { timeoutMs, whileRunning: program.child });
  if (!id) return null;
  let seen = [];
  for (let tries = 0; tries < 20; ++tries) {
    seen = await listWindows(session, windowText);
    const box = seen.find((w) => w.title === 'Error');
    if (box) {
      const text = box.controls.find((c) => c.className.toLowerCase() === 'static' && c.text)?.text ?? '';
      return { ...box, text };
    }
    await sleep(1000);
  }
  throw new Error(`the box is on the X screen but not in the window list: ${JSON.stringify(seen)}`);
}

// Answers the box as a person does, with Enter, until the program has ended; its result.
async function answerBoxes(program, timeoutMs = 60_000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline && program.child.exitCode === null) {
    try {
      const id = await waitForWindow(session, '^Error$', { timeoutMs: 5_000, whileRunning: program.child });
      if (id) await typeKeys(session, id, ['Return']);
    } catch {
      // No box at the moment.
    }
  }
  if (program.child.exitCode === null) program.child.kill();
  return program.ended;
}

describe('the command line', () => {
  for (const args of [['--help'], ['--version']]) {
    test(`havrenna.exe ${args.join(' ')} prints what the native program prints, with status 0`, async () => {
      const native = await run(join(NATIVE_DIR, 'havrenna'), args, { env: NATIVE_ENV });
      const windows = await runWindows(session, DEMO_EXE, args, { timeoutMs: 60_000 });
      assert.equal(windows.status, 0, windows.stderr);
      assert.equal(crlf(windows.stdout), native.stdout);
      assert.ok(native.stdout.length > 0);
    });
  }

  test('an unknown switch shows the usage box and ends with status 2', async () => {
    // With no display the native program prints the box's caption and text instead.
    const native = await run(join(NATIVE_DIR, 'havrenna'), ['--helpme'], { env: { ...NATIVE_ENV, DISPLAY: '', SDL_VIDEODRIVER: '' } }).then(
      () => assert.fail('the native program accepted --helpme'),
      (error) => error,
    );
    assert.equal(native.code, 2);
    const usage = crlf(native.stderr).replace(/^\[Error\] /, '').trim();
    assert.match(usage, /^Usage: havrenna /);

    const program = startWindows(session, DEMO_EXE, ['--helpme'], { cwd: OUT_DIR });
    const box = await waitForErrorBox(program, 60_000);
    const result = await answerBoxes(program);
    assert.ok(box, `no box appeared; the program ended with ${result.status}: ${result.stderr}`);
    console.log(`usage box: "${box.text}"`);
    assert.equal(crlf(box.text).trim(), usage);
    assert.ok(box.controls.some((c) => c.className === 'Button' && c.text === 'OK'), 'the box has its OK button');
    assert.equal(result.status, 2);
  });
});

// Moments over the whole show: the plaques writing and written, the butterfly arriving,
// halls of exhibits, the beat bounce, the portrait gallery, the cube, the fade and the black end.
const STILL_TIMES = [5, 12, 17, 60, 120, 180, 225, 240, 278, 315, 320];

describe('stills on the real Direct3D 9 match the native capture of the same moment', () => {
  for (const seconds of STILL_TIMES) {
    test(`${seconds} s`, async () => {
      const size = `${WIDTH}x${HEIGHT}`;
      const nativePath = join(OUT_DIR, `native-${seconds}.png`);
      const windowsPath = join(OUT_DIR, `windows-${seconds}.png`);
      await run(join(NATIVE_DIR, 'capture'), ['--at', String(seconds), '--size', size, '--png', nativePath], { env: NATIVE_ENV, timeout: 300_000 });
      const windows = await runWindows(session, CAPTURE_EXE, ['--at', String(seconds), '--size', size, '--png', `still-${seconds}.png`], {
        cwd: OUT_DIR,
        timeoutMs: 600_000,
      });
      assert.equal(windows.status, 0, `havrenna-capture.exe --at ${seconds}: ${windows.stderr}`);
      rmSync(windowsPath, { force: true });
      writeFileSync(windowsPath, readFileSync(join(OUT_DIR, `still-${seconds}.png`)));
      rmSync(join(OUT_DIR, `still-${seconds}.png`));

      const { within, largest, mean, diff } = comparePictures(readPng(nativePath), readPng(windowsPath), TOLERANCE);
      console.log(
        `still ${String(seconds).padStart(5)} s: ${(within * 100).toFixed(2)} % of pixels within ±${TOLERANCE}, ` +
          `largest difference ${largest}, mean ${mean.toFixed(2)}`,
      );
      if (within < REQUIRED_SHARE) {
        writePng(join(OUT_DIR, `diff-${seconds}.png`), diff);
      } else {
        rmSync(nativePath);
        rmSync(windowsPath);
      }
      assert.ok(
        within >= REQUIRED_SHARE,
        `only ${(within * 100).toFixed(2)} % of pixels within ±${TOLERANCE} at ${seconds} s; ` +
          `see ${OUT_DIR}/{native,windows,diff}-${seconds}.png`,
      );
    });
  }
});

describe('the demo as a person runs it', () => {
  const work = join(OUT_DIR, 'show');
  const soundPath = join(OUT_DIR, 'show-sound.wav');
  const PLAY_MS = 8_000;
  let dialog;
  let titles = [];
  let result;

  before(async () => {
    mkdirSync(work, { recursive: true });
    session.recordSoundTo(soundPath);
    const program = startWindows(session, DEMO_EXE, ['-d'], { cwd: work });
    try {
      const dialogId = await waitForWindow(session, DIALOG_TITLE, { whileRunning: program.child });
      assert.ok(dialogId, `the dialog never appeared: ${JSON.stringify(program.output())}`);
      dialog = (await listWindows(session, windowText)).find((w) => w.title === 'Havrenna Inivtation Demo');
      await typeKeys(session, dialogId, START_WINDOWED);
      const showId = await waitForWindow(session, SHOW_STATUS, { timeoutMs: 180_000, whileRunning: program.child });
      assert.ok(showId, `the show's window never showed its status line: ${JSON.stringify(program.output())}`);
      const start = Date.now();
      while (Date.now() - start < PLAY_MS) {
        titles.push(await windowTitle(session, showId));
        await sleep(1000);
      }
      await typeKeys(session, showId, ['Escape']);
      const ended = await Promise.race([program.ended, sleep(30_000).then(() => null)]);
      if (!ended) program.child.kill();
      result = ended ?? { status: 'still running 30 s after Escape', ...program.output() };
    } finally {
      session.recordSoundTo(null);
      if (program.child.exitCode === null) program.child.kill();
    }
  });

  test('the dialog shows its controls; Tab and Enter start the show; Escape ends it with status 0', () => {
    const labels = dialog.controls.map((c) => c.text);
    for (const label of ['Start Demo', 'Exit', 'Windowed', '16 Bit', '32 Bit', 'Wait for Retrace', 'Use MultiSampling'])
      assert.ok(labels.includes(label), `the dialog lacks "${label}": ${JSON.stringify(labels)}`);
    console.log(`status lines: ${titles.join(' | ')}`);
    // "FPS: <n> Time: <show seconds> World Polys: <faces> ..." once a second while the show plays.
    const times = titles.map((t) => Number(/Time: *([\d.]+)/.exec(t)?.[1])).filter((t) => !Number.isNaN(t));
    assert.ok(times.length >= 3, `too few status lines: ${titles.join(' | ')}`);
    assert.ok(times.at(-1) - times[0] >= 2, `the show's clock stood still: ${times}`);
    const polys = titles.map((t) => Number(/World Polys: *(\d+)/.exec(t)?.[1]));
    assert.ok(polys.some((n) => n > 0), 'the show drew the museum');
    assert.equal(result.status, 0, `status ${result.status}; ${result.stderr}`);
  });

  test('with -d it writes qx_log.txt and FPS.txt in the working folder', () => {
    const log = crlf(readFileSync(join(work, 'qx_log.txt'), 'latin1')).split('\n');
    assert.equal(log[0], BANNER);
    assert.ok(log.includes('Loaded bsp is complete.'), 'the log says the level loaded');
    const fps = crlf(readFileSync(join(work, 'FPS.txt'), 'latin1')).trim().split('\n');
    assert.equal(fps.length, 3, fps.join('\n'));
    assert.match(fps[0], / Havrenna Invitation Demo$/);
  });

  test('what waveOut played is the music of the store from the start of the show', async () => {
    const played = readWav(soundPath);
    const music = await decodeMp3(join(NATIVE_DIR, 'data', 'zeltin.mp3'));
    const { startMs, leadMs, correlation, seconds } = alignSound(music, played);
    console.log(
      `sound: ${(played.samples.length / played.channels / played.rate).toFixed(1)} s recorded at ${played.rate} Hz, ` +
        `${played.channels} channels, ${(leadMs / 1000).toFixed(2)} s of silence first; the sound is the music from ` +
        `${startMs.toFixed(1)} ms on (correlation ${correlation.toFixed(4)} over ${seconds} s)`,
    );
    assert.equal(played.rate, 44100);
    assert.equal(played.channels, 2);
    assert.ok(correlation > 0.98, `the recording is not the music (correlation ${correlation})`);
    // The show starts the music from its beginning (the decoders may differ by the encoder's
    // delay, a few hundred frames).
    assert.ok(Math.abs(startMs) < 100, `the recording is the music from ${startMs} ms on`);
  });
});

describe('a damaged level given with -b', () => {
  test('its box, the reason line naming the file as natively, and status 1', async () => {
    const work = join(OUT_DIR, 'damaged');
    mkdirSync(work, { recursive: true });
    const name = 'truncated.bsp';
    writeFileSync(join(work, name), readFileSync(join(NATIVE_DIR, 'data', 'redesign_v3.bsp')).subarray(0, 4096));
    // The native program on the same file: the reason line (file and why) and the box, whose
    // caption and text it prints on standard error where no display shows it.
    const native = await run(join(NATIVE_DIR, 'capture'), ['--at', '1', '--size', '64x48', '--png', join(work, 'native.png'), `-b${name}`], {
      env: NATIVE_ENV,
      cwd: work,
    }).then(
      () => assert.fail('the native capture drew with a damaged level'),
      (error) => error,
    );
    const reason = native.stderr.split('\n').find((line) => line.startsWith(`${name}: `));
    assert.ok(reason, `the native capture named no reason: ${native.stderr}`);

    const program = startWindows(session, DEMO_EXE, [`-b${name}`], { cwd: work });
    const dialogId = await waitForWindow(session, DIALOG_TITLE, { whileRunning: program.child });
    assert.ok(dialogId, 'the dialog appeared');
    await typeKeys(session, dialogId, START_WINDOWED);
    const box = await waitForErrorBox(program);
    const result = await answerBoxes(program);
    assert.ok(box, `no box appeared; the program ended with ${result.status}: ${result.stderr}`);
    console.log(`damaged level: box "${box.text.replaceAll('\n', ' / ')}"; standard error: ${JSON.stringify(crlf(result.stderr))}`);
    assert.match(box.text, /^Failure to load the BSP Data\./);
    assert.ok(native.stderr.includes(`[Error] ${crlf(box.text).trim()}`), `the native program's box says otherwise:\n${native.stderr}`);
    assert.ok(crlf(result.stderr).split('\n').includes(reason), `the program did not say "${reason}":\n${result.stderr}`);
    assert.equal(result.status, 1);
  });
});
