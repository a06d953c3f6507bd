// The screen of a Wine session as a person reads and drives it: its windows with their
// controls' text (read by window_text.exe inside the session), and keys typed into a window.
import { execFile } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { runWindows, x } from './wine.mjs';

const execFileAsync = promisify(execFile);
const HERE = dirname(fileURLToPath(import.meta.url));

// Compiles the window lister into `folder` with MinGW-w64; returns its path.
export async function buildWindowText(folder) {
  const exe = join(folder, 'window_text.exe');
  await execFileAsync('x86_64-w64-mingw32-gcc', ['-O1', '-Wall', '-Wextra', '-Werror', '-static', join(HERE, 'window_text.c'), '-o', exe]);
  return exe;
}

// Every visible top-level window: { handle, className, title, controls: [{ id, className, text }] }.
export async function listWindows(session, windowTextExe) {
  const { status, stdout, stderr } = await runWindows(session, windowTextExe, [], { timeoutMs: 60_000 });
  if (status !== 0) throw new Error(`window_text.exe ended with status ${status}: ${stderr}`);
  const windows = [];
  for (const line of stdout.split(/\r?\n/)) {
    const fields = line.split('\t');
    const unescape = (text) => (text ?? '').replaceAll('\\n', '\n');
    if (fields[0] === 'window') windows.push({ handle: fields[1], className: fields[2], title: unescape(fields[3]), controls: [] });
    else if (fields[0] === 'control' && windows.length)
      windows.at(-1).controls.push({ id: Number(fields[2]), className: fields[3], text: unescape(fields.slice(4).join('\t')) });
  }
  return windows;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until a top-level window whose title matches `title` shows on the session's screen (as
// the X server knows it); resolves with its X window id, or null when `whileRunning` ends first.
export async function waitForWindow(session, title, { timeoutMs = 120_000, whileRunning } = {}) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (whileRunning && whileRunning.exitCode !== null) return null;
    try {
      const ids = (await x(session, 'xdotool', ['search', '--onlyvisible', '--name', title])).trim().split('\n').filter(Boolean);
      if (ids.length) return ids[0];
    } catch {
      // xdotool search ends with status 1 while nothing matches.
    }
    await sleep(500);
  }
  throw new Error(`no window titled /${title}/ appeared within ${timeoutMs / 1000} s`);
}

// Gives `windowId` the keyboard focus (there is no window manager to do it) and types the keys,
// one X key name each, with a pause after each as a person would leave.
export async function typeKeys(session, windowId, keys, pauseMs = 300) {
  try {
    await x(session, 'xdotool', ['windowfocus', '--sync', windowId], { timeoutMs: 10_000 });
  } catch {
    // Without a window manager the focus may be set and still not be confirmed.
  }
  for (const key of keys) {
    await x(session, 'xdotool', ['key', key]);
    await sleep(pauseMs);
  }
}

export async function windowTitle(session, windowId) {
  return (await x(session, 'xdotool', ['getwindowname', windowId])).trim();
}
