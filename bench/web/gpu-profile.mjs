// Where Chromium's GPU process spends a paced stretch of the show on llvmpipe through ANGLE,
// sampled with Linux perf (call graphs by frame pointers). Its main thread carries out the
// page's WebGL commands: ANGLE, then Mesa's llvmpipe binning the triangles; llvmpipe's own
// threads rasterise. The samples are grouped by what the thread was doing, so a cost that
// the in-page measure and Chromium's trace show only as "the GPU process is busy" gets a name.
//
//   node bench/web/gpu-profile.mjs [from-seconds [to-seconds [WxH]]]
//
// Needs perf (Debian's linux-perf) and permission to sample another process
// (kernel.perf_event_paranoid <= 1, or root).
import { execFile, execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { startServer } from '../../Tools/web/serve.mjs';
import { launchBrowser } from '../../tests/web/browser.mjs';
import { WEB_DIR } from '../../tests/web/paths.mjs';
import { LLVMPIPE_FLAGS, median, openPaced, pacedStretch } from './frame-bench.mjs';

const run = promisify(execFile);

// The GPU process that belongs to this browser (other browsers may run on the machine).
function gpuProcessOf(browserPid) {
  const rows = execFileSync('ps', ['-eo', 'pid=,ppid=,args=']).toString().trim().split('\n')
    .map((line) => line.trim().split(/\s+/));
  const ours = new Set([String(browserPid)]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, ppid] of rows) if (ours.has(ppid) && !ours.has(pid)) (ours.add(pid), (grew = true));
  }
  const gpu = rows.find(([pid, , ...args]) => ours.has(pid) && args.includes('--type=gpu-process'));
  if (!gpu) throw new Error('the browser has no GPU process');
  return Number(gpu[0]);
}

// What one sample's thread was doing, from its call chain (innermost first).
export function classifySample(thread, frames) {
  const has = (pattern) => frames.some((f) => pattern.test(f));
  if (thread.startsWith('llvmpipe')) return 'llvmpipe threads: rasterising';
  if (thread !== 'main') return 'other threads (compositor, IO)';
  if (has(/madvise/)) return 'main: memory freed back to the kernel (madvise)';
  if (has(/page_fault/)) return 'main: page faults (memory touched afresh)';
  if (has(/futex|schedule/)) return 'main: waiting (llvmpipe threads, locks)';
  if (/swrast_dri/.test(frames[0] ?? '')) return 'main: Mesa llvmpipe (binning, state)';
  if (/perf-\d+\.map|JIT/.test(frames[0] ?? '')) return 'main: shaders run by llvmpipe (JIT code)';
  if (/memmove|memcpy/.test(frames[0] ?? '')) return 'main: copying memory';
  return 'main: Chromium, ANGLE and the rest';
}

// perf script's text: a header line per sample ("comm pid/tid ..."), then one frame a line.
function parseSamples(text, gpuPid) {
  const samples = [];
  for (const block of text.split('\n\n')) {
    const lines = block.split('\n').filter((l) => l.trim());
    if (!lines.length) continue;
    const header = lines[0].trim().match(/^(.*?)\s+(\d+)\/(\d+)$/);
    if (!header) continue;
    const tid = Number(header[3]);
    const thread = tid === gpuPid ? 'main' : header[1];
    const frames = lines.slice(1).map((l) => l.trim().replace(/^[0-9a-f]+\s+/, ''));
    samples.push({ thread, frames });
  }
  return samples;
}

async function main() {
  const from = Number(process.argv[2] ?? 4);
  const to = Number(process.argv[3] ?? from + 4);
  const [width, height] = (process.argv[4] ?? '640x480').split('x').map(Number);
  try {
    execFileSync('perf', ['--version'], { stdio: 'ignore' });
  } catch {
    throw new Error('no perf: install Debian\'s linux-perf');
  }
  const folder = mkdtempSync(join(tmpdir(), 'havrenna-gpu-profile-'));
  const server = await startServer({ roots: [WEB_DIR] });
  const browser = await launchBrowser({ extraFlags: LLVMPIPE_FLAGS });
  try {
    const { page, renderer } = await openPaced(browser, `${server.url}havrenna.html`, { width, height });
    console.log(`WebGL 2 renderer "${renderer}"`);
    await pacedStretch(page, from, to);  // shaders and textures settled before sampling
    const gpuPid = gpuProcessOf(browser.process().pid);
    const data = join(folder, 'perf.data');
    const perf = spawn('perf', ['record', '-q', '-g', '-F', '499', '-p', String(gpuPid), '-o', data], { stdio: 'inherit' });
    const exited = new Promise((resolve) => perf.on('exit', resolve));
    await new Promise((resolve) => setTimeout(resolve, 500));
    const frames = await pacedStretch(page, from, to);
    perf.kill('SIGINT');
    await exited;
    await page.close();
    const { stdout } = await run('perf', ['script', '-i', data, '-F', 'comm,pid,tid,ip,sym,dso'], { maxBuffer: 1 << 30 });
    const samples = parseSamples(stdout, gpuPid);
    const groups = new Map();
    for (const s of samples) {
      const what = classifySample(s.thread, s.frames);
      groups.set(what, (groups.get(what) ?? 0) + 1);
    }
    const main = samples.filter((s) => s.thread === 'main').length;
    console.log(`\nGPU process over ${from}-${to} s at ${width}x${height}: ${frames.length} timed frames, median ${median(frames).toFixed(2)} ms in the page`);
    console.log(`${samples.length} samples, ${main} on its main thread (the thread the page's frame waits for)\n`);
    for (const [what, n] of [...groups.entries()].sort((a, b) => b[1] - a[1])) {
      const share = what.startsWith('main') ? ` (${((100 * n) / main).toFixed(1)}% of the main thread)` : '';
      console.log(`  ${what.padEnd(52)} ${String(n).padStart(6)} samples${share}`);
    }
  } finally {
    await browser.close();
    await server.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  main().catch((error) => {
    console.error(`gpu-profile: ${error.message}`);
    process.exit(1);
  });
}
