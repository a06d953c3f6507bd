// A Windows session for the tests: a virtual X server of its own, a fresh Wine prefix inside
// the test folder made once that display exists (a prefix made without one has no Direct3D 9
// later), no crash dialog (it would wait for a click nobody makes), and ALSA's null device as
// the sound card so waveOut opens. Everything the session starts is ended by `stop`, which also
// runs when the test process ends early.
import { execFile, execFileSync, spawn } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';

const execFileAsync = promisify(execFile);

export const WINE = process.env.WINE64 ?? '/usr/lib/wine/wine64';
export const WINESERVER = process.env.WINESERVER ?? '/usr/lib/wine/wineserver64';
const SCREEN = '1024x768x24';

// Starts Xvfb on a display number it picks itself (-displayfd), and resolves with that number
// once the server accepts connections.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', SCREEN, '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let number = '';
    let errors = '';
    const timer = setTimeout(() => fail(new Error('Xvfb did not report a display within 30 s')), 30_000);
    const fail = (error) => {
      clearTimeout(timer);
      xvfb.kill();
      reject(new Error(`${error.message}${errors ? `\n${errors}` : ''}`));
    };
    xvfb.stderr.on('data', (chunk) => (errors += chunk));
    xvfb.on('error', fail);
    xvfb.on('exit', (code) => fail(new Error(`Xvfb ended with status ${code}`)));
    xvfb.stdio[3].on('data', (chunk) => {
      number += chunk;
      if (!number.includes('\n')) return;
      clearTimeout(timer);
      xvfb.removeAllListeners('exit');
      resolve({ process: xvfb, display: `:${number.trim()}` });
    });
  });
}

function asoundrc(recordTo) {
  // Neither device plays in real time: what waveOut is given is taken at once.
  if (!recordTo) return 'pcm.!default { type null }\n';
  return `pcm.!default { type file slave.pcm "null" file "${recordTo}" format "wav" }\n`;
}

export async function startSession(folder) {
  const prefix = join(folder, 'prefix');
  const home = join(folder, 'home');
  // A server an earlier session left on this prefix (it lingers a few seconds after its last
  // program) would take the new prefix's programs while its folder is being made anew.
  for (const how of ['-k', '-w']) {
    try {
      execFileSync(WINESERVER, [how], { env: { ...process.env, WINEPREFIX: prefix }, stdio: 'ignore', timeout: 60_000 });
    } catch {
      // No server on this prefix.
    }
  }
  rmSync(prefix, { recursive: true, force: true });
  mkdirSync(home, { recursive: true });
  writeFileSync(join(home, '.asoundrc'), asoundrc(null));

  const xvfb = await startXvfb();
  const env = {
    ...process.env,
    DISPLAY: xvfb.display,
    HOME: home,
    WINEPREFIX: prefix,
    WINEARCH: 'win64',
    WINEDEBUG: '-all',
    // No offer to download Mono or Gecko when the prefix is made.
    WINEDLLOVERRIDES: 'mscoree,mshtml=',
  };
  delete env.WAYLAND_DISPLAY;
  delete env.SDL_VIDEODRIVER;

  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    process.off('exit', stop);
    try {
      execFileSync(WINESERVER, ['-k'], { env, stdio: 'ignore', timeout: 30_000 });
    } catch {
      // No server left to end.
    }
    xvfb.process.kill();
  };
  process.on('exit', stop);
  for (const signal of ['SIGINT', 'SIGTERM']) {
    process.once(signal, () => {
      stop();
      process.exit(1);
    });
  }

  try {
    await execFileAsync(WINE, ['wineboot', '--init'], { env, timeout: 300_000 });
    await execFileAsync(
      WINE,
      ['reg', 'add', 'HKCU\\Software\\Wine\\WineDbg', '/v', 'ShowCrashDialog', '/t', 'REG_DWORD', '/d', '0', '/f'],
      { env, timeout: 120_000 },
    );
    // The prefix is complete once its server has written everything out.
    await execFileAsync(WINESERVER, ['-w'], { env, timeout: 120_000 });
  } catch (error) {
    stop();
    throw new Error(`the Wine prefix could not be made: ${error.message}`);
  }

  return {
    display: xvfb.display,
    env,
    prefix,
    home,
    stop,
    // Sound from now on goes to `path` as a WAV file (null: nowhere).
    recordSoundTo(path) {
      writeFileSync(join(home, '.asoundrc'), asoundrc(path));
    },
  };
}

// Runs a Windows program to its end; resolves with its status and output (never rejects on a
// status other than 0, since several cases expect one).
export function runWindows(session, exe, args, { cwd, timeoutMs = 300_000 } = {}) {
  return new Promise((resolve, reject) => {
    execFile(WINE, [exe, ...args], { env: session.env, cwd, timeout: timeoutMs, maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
      if (error && error.killed) {
        reject(new Error(`${exe} ${args.join(' ')} did not end within ${timeoutMs / 1000} s\n${stderr}`));
        return;
      }
      if (error && typeof error.code !== 'number') {
        reject(error);
        return;
      }
      resolve({ status: error ? error.code : 0, stdout, stderr });
    });
  });
}

// Starts a Windows program and leaves it running; `ended` resolves with its status and output.
export function startWindows(session, exe, args, { cwd } = {}) {
  const child = spawn(WINE, [exe, ...args], { env: session.env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (chunk) => (stdout += chunk));
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const ended = new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('close', (code, signal) => resolve({ status: code, signal, stdout, stderr }));
  });
  return { child, ended, output: () => ({ stdout, stderr }) };
}

// X client tools against the session's display.
export async function x(session, tool, args, { timeoutMs = 30_000 } = {}) {
  const { stdout } = await execFileAsync(tool, args, { env: session.env, timeout: timeoutMs });
  return stdout;
}
