// The Windows program's costs against the native program's, measured in one run on this
// machine: its frame time under Wine (wined3d on Mesa's llvmpipe, in a 640x480 window on a
// virtual X display) against the native headless frame over the same stretch of the show, the
// executable's size against the native one, and how long the Windows tests last took here.
// The machine is shared and noisy: read the ratios first.
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { DEMO_EXE, NATIVE_DIR, ROOT, WINDOWS_DIR } from '../../tests/windows/paths.mjs';
import { typeKeys, waitForWindow, windowTitle } from '../../tests/windows/screen.mjs';
import { startSession, startWindows } from '../../tests/windows/wine.mjs';

const run = promisify(execFile);
const RUNS = 3;
const STRETCH_S = 15; // status lines read per run, one a second
const SIZE = { width: 640, height: 480 };
// The dialog opens on "Start Demo" with 640x480 chosen: tick "Windowed" and start.
const START_WINDOWED = ['Tab', 'Tab', 'space', 'Return'];
const OUT = join(ROOT, process.env.WINDOWS_BENCH_OUT ?? 'build-windows-bench');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = (bytes) => bytes / (1024 * 1024);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One showing under Wine: the status line the title bar shows once a second with -d gives the
// frames drawn in that second and the show's time.
async function windowsRun(session, work) {
  mkdirSync(work, { recursive: true });
  const program = startWindows(session, DEMO_EXE, ['-d'], { cwd: work });
  try {
    const dialog = await waitForWindow(session, '^Havrenna Inivtation Demo$', { whileRunning: program.child });
    if (!dialog) throw new Error(`the dialog never appeared: ${program.output().stderr}`);
    await typeKeys(session, dialog, START_WINDOWED);
    const show = await waitForWindow(session, '^FPS: [0-9]+ Time: ', { timeoutMs: 300_000, whileRunning: program.child });
    if (!show) throw new Error(`the show never started: ${program.output().stderr}`);
    const seconds = [];
    // The first status line counts the frames of a second that began before the show did.
    await sleep(1500);
    for (let i = 0; i < STRETCH_S; ++i) {
      const title = await windowTitle(session, show);
      const fps = /FPS: *(\d+)/.exec(title);
      const time = /Time: *([\d.]+)/.exec(title);
      if (fps && time) seconds.push({ fps: Number(fps[1]), time: Number(time[1]) });
      await sleep(1000);
    }
    await typeKeys(session, show, ['Escape']);
    await Promise.race([program.ended, sleep(30_000)]);
    const usable = seconds.filter((s) => s.fps > 0);
    if (usable.length < 3) throw new Error(`too few status lines: ${JSON.stringify(seconds)}`);
    return { frameMs: 1000 / median(usable.map((s) => s.fps)), fromS: usable[0].time - 1, toS: usable.at(-1).time };
  } finally {
    if (program.child.exitCode === null) program.child.kill();
  }
}

async function nativeRun(fromS, toS) {
  const { stdout } = await run(
    join(NATIVE_DIR, 'bench', 'Tools', 'ShowPace', 'show_pace'),
    [`${SIZE.width}x${SIZE.height}`, String(Math.max(0, fromS)), String(Math.min(320, toS))],
    { timeout: 600_000, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } },
  );
  const figures = Object.fromEntries(stdout.trim().split('\n').map((line) => line.split(' ')).map(([k, v]) => [k, Number(v)]));
  return { frameMs: figures.frame_ms };
}

// Both executables as built and stripped of their symbols, the way they would ship.
async function sizes() {
  const folder = mkdtempSync(join(tmpdir(), 'havrenna-bench-'));
  try {
    await run('strip', ['-o', join(folder, 'havrenna'), join(NATIVE_DIR, 'havrenna')]);
    await run('x86_64-w64-mingw32-strip', ['-o', join(folder, 'havrenna.exe'), DEMO_EXE]);
    return {
      windows: statSync(DEMO_EXE).size,
      windowsStripped: statSync(join(folder, 'havrenna.exe')).size,
      native: statSync(join(NATIVE_DIR, 'havrenna')).size,
      nativeStripped: statSync(join(folder, 'havrenna')).size,
    };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// How long a make target took when it last passed here, as the Makefile records it.
function recordedSeconds(name) {
  const path = join(ROOT, 'build-windows-times', `${name}.seconds`);
  return existsSync(path) ? Number(readFileSync(path, 'utf8').trim()) : null;
}

function row(what, value, unit, note = '') {
  const shown = value === null ? 'n/a'.padStart(10) : value.toFixed(2).padStart(10);
  console.log(`  ${what.padEnd(58)} ${shown} ${unit.padEnd(4)} ${note}`);
}

async function main() {
  if (!existsSync(DEMO_EXE)) throw new Error(`${DEMO_EXE} is missing: run make windows first`);
  rmSync(OUT, { recursive: true, force: true });
  mkdirSync(OUT, { recursive: true });
  const session = await startSession(OUT);
  const windows = [];
  const native = [];
  try {
    for (let i = 0; i < RUNS; ++i) {
      const showing = await windowsRun(session, join(OUT, `run-${i + 1}`));
      windows.push(showing);
      // The same stretch of the show, natively.
      native.push(await nativeRun(showing.fromS, showing.toS));
      console.log(
        `run ${i + 1}: Windows under Wine ${showing.frameMs.toFixed(1)} ms a frame over show ${showing.fromS.toFixed(1)}-${showing.toS.toFixed(1)} s, ` +
          `native ${native[i].frameMs.toFixed(1)} ms`,
      );
    }
  } finally {
    session.stop();
  }
  const windowsFrame = median(windows.map((r) => r.frameMs));
  const nativeFrame = median(native.map((r) => r.frameMs));
  const size = await sizes();
  const testSeconds = recordedSeconds('windows-test');

  console.log(`\nThe Windows program under Wine against the native program (${SIZE.width}x${SIZE.height}, medians of ${RUNS} runs)\n`);
  console.log('Ratios');
  row('frame time, Windows under Wine / native', windowsFrame / nativeFrame, 'x');
  row('executable size, havrenna.exe / native havrenna (stripped)', size.windowsStripped / size.nativeStripped, 'x');
  row('executable size, as built', size.windows / size.native, 'x', '(the native one with its debug information)');
  console.log('\nFigures');
  row('Windows frame under Wine (wined3d on llvmpipe, windowed)', windowsFrame, 'ms', '(frames a second from the -d status line)');
  row('native headless frame (llvmpipe, drawn and read back)', nativeFrame, 'ms');
  row(`havrenna.exe as built (${WINDOWS_DIR.split('/').pop()}/)`, mb(size.windows), 'MB');
  row('havrenna.exe stripped', mb(size.windowsStripped), 'MB');
  row('native havrenna as built', mb(size.native), 'MB');
  row('native havrenna stripped', mb(size.nativeStripped), 'MB');
  row('make windows-test, last complete run here', testSeconds, 's', testSeconds === null ? '(not recorded yet)' : '');
}

main().catch((error) => {
  console.error(`windows-bench: ${error.message}`);
  process.exit(1);
});
