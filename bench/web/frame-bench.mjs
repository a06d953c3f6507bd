// The browser's frame against the native program's, each timed the same way: from the start
// of the frame's step (the level's frame and Present) until its drawing is done (one pixel
// read back), over the same moments of the show at 30 a second. The page is driven by its
// paced mode (havrenna_pace), the native program by show_pace. Chromium draws WebGL 2 on
// Mesa's llvmpipe through ANGLE (the native program's rasterizer) and, as a second row, on
// SwiftShader. A profile of one stretch shows where a browser frame's time goes.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { launchBrowser, openPage, waitInPage } from '../../tests/web/browser.mjs';
import { NATIVE_DIR } from '../../tests/web/paths.mjs';

const run = promisify(execFile);

export const STRETCHES = [
  { name: 'foyer, the plaques writing', from: 4, to: 8 },
  { name: 'hall of live exhibits', from: 100, to: 104 },
  { name: 'the cube', from: 282, to: 286 },
];

// The same rasterizer as the native program: ANGLE on the system's OpenGL ES (Mesa llvmpipe).
// These come after the shared flags, so their --use-angle is the one Chromium takes.
export const LLVMPIPE_FLAGS = ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'];

export const median = (values) => percentile(values, 0.5);

// Frames a stretch draws before its timed ones (the second before it, and its first moment),
// as show_pace and the page's paced mode both do.
const PACE_UNTIMED_FRAMES = 31;

// Nearest rank, as show_pace takes it.
export function percentile(values, share) {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.round(share * (sorted.length - 1)))];
}

export async function nativeStretch(size, from, to) {
  const { stdout } = await run(
    join(NATIVE_DIR, 'bench', 'Tools', 'ShowPace', 'show_pace'),
    [`${size.width}x${size.height}`, String(from), String(to)],
    { timeout: 300_000, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } },
  );
  const f = Object.fromEntries(stdout.trim().split('\n').map((line) => line.split(' ')).map(([k, v]) => [k, Number(v)]));
  return { startupMs: f.startup_ms, median: f.frame_ms, p90: f.frame_p90_ms, frames: f.frames };
}

// The page loaded to its form, then the show loaded in paced mode on a canvas of `size`.
export async function openPaced(browser, url, size) {
  const { page, problems } = await openPage(browser, { width: 1024, height: 768 });
  await page.goto(url, { timeout: 120_000 });
  await page.waitForSelector('#start', { visible: true, timeout: 120_000 });
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return gl ? gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) : 'no WebGL 2';
  });
  const status = await page.evaluate(({ width, height }) => {
    document.getElementById('settings').hidden = true;
    Module._havrenna_canvas_options(0, 0);
    return Module.ccall('havrenna_pace', 'number', ['string', 'number', 'number'], ['', width, height]);
  }, size);
  if (status !== -1) throw new Error(`the paced show did not start (status ${status})`);
  return { page, problems, renderer };
}

// The costs of the frames of one stretch, in milliseconds.
export async function pacedStretch(page, from, to, faceByFace = false) {
  await waitInPage(
    page,
    (f, t, byFace) => {
      Module.havrennaPacedFrames = [];
      Module.havrennaStretchPaced = null;
      return Module._havrenna_pace_stretch(f, t, byFace ? 1 : 0) === 1 || (document.getElementById('message').textContent || null);
    },
    { timeoutMs: 180_000, what: 'the paced show to load', args: [from, to, faceByFace] },
  ).then((taken) => {
    if (taken !== true) throw new Error(`the paced show failed: ${taken}`);
  });
  const done = await waitInPage(page, () => Module.havrennaStretchPaced, {
    timeoutMs: 300_000,
    what: `the stretch ${from}-${to} s`,
  });
  if (done !== 'done') throw new Error(`a frame of the stretch ${from}-${to} s failed`);
  return page.evaluate(() => Module.havrennaPacedFrames.map(([, ms]) => ms));
}

// Where a browser frame's time goes, over one stretch: the renderer's JavaScript thread by the
// DevTools profiler's samples (our WebAssembly, the WebGL calls with their glue, the rest),
// and the GPU process's busy time from Chromium's trace.
export async function profileStretch(page, from, to) {
  const session = await page.target().createCDPSession();
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 200 });
  await page.tracing.start({ categories: ['toplevel', 'gpu', 'gpu.service', 'viz', '__metadata'] });
  await session.send('Profiler.start');
  const frames = await pacedStretch(page, from, to);
  const { profile } = await session.send('Profiler.stop');
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
  await session.detach();

  const byNode = new Map(profile.nodes.map((node) => [node.id, node]));
  const self = new Map();
  for (let i = 0; i < profile.samples.length; ++i) {
    const node = byNode.get(profile.samples[i]);
    const what = classify(node.callFrame);
    self.set(what, (self.get(what) ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000);
  }
  const glCalls = new Map();
  for (let i = 0; i < profile.samples.length; ++i) {
    const frame = byNode.get(profile.samples[i]).callFrame;
    if (classify(frame) !== 'WebGL calls') continue;
    glCalls.set(frame.functionName, (glCalls.get(frame.functionName) ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000);
  }

  // The GPU process's main thread: the sum of its top-level tasks while the stretch ran.
  const processes = new Map();
  const threads = new Map();
  for (const e of trace.traceEvents) {
    if (e.ph !== 'M') continue;
    if (e.name === 'process_name') processes.set(e.pid, e.args.name);
    if (e.name === 'thread_name') threads.set(`${e.pid}:${e.tid}`, e.args.name);
  }
  // Top-level tasks nest (a task's slice holds others'): the busy time is their union.
  const busy = (processName, threadName) => {
    const spans = trace.traceEvents
      .filter((e) => e.ph === 'X' && e.dur && String(e.cat).includes('toplevel'))
      .filter((e) => processes.get(e.pid) === processName && threads.get(`${e.pid}:${e.tid}`) === threadName)
      .map((e) => [e.ts, e.ts + e.dur])
      .sort((a, b) => a[0] - b[0]);
    let sum = 0;
    let end = -Infinity;
    for (const [from, to] of spans) {
      if (to <= end) continue;
      sum += to - Math.max(from, end);
      end = to;
    }
    return sum / 1000;
  };
  // Named tasks of the GPU process's main thread: the page's WebGL commands carried out, and
  // the display compositor's drawing of the page.
  const named = (names) => {
    let sum = 0;
    for (const e of trace.traceEvents) {
      if (e.ph !== 'X' || !e.dur || !names.includes(e.name)) continue;
      if (processes.get(e.pid) !== 'GPU Process' || threads.get(`${e.pid}:${e.tid}`) !== 'CrGpuMain') continue;
      sum += e.dur / 1000;
    }
    return sum;
  };
  return {
    frames: frames.length,
    drawn: frames.length + PACE_UNTIMED_FRAMES,
    frameMs: frames.reduce((a, b) => a + b, 0),
    js: [...self.entries()].sort((a, b) => b[1] - a[1]),
    glCalls: [...glCalls.entries()].sort((a, b) => b[1] - a[1]).slice(0, 6),
    gpuMainMs: busy('GPU Process', 'CrGpuMain'),
    gpuCommandsMs: named(['CommandBufferStub::OnAsyncFlush']),
    gpuCompositingMs: named(['SkiaOutputSurfaceImplOnGpu::SwapBuffers', 'SkiaOutputSurfaceImplOnGpu::FinishPaintCurrentFrame']),
    rendererMainMs: busy('Renderer', 'CrRendererMain'),
  };
}

// The profiler's name for a sampled function, in four groups.
function classify(callFrame) {
  const name = callFrame.functionName;
  if (name === '(idle)') return 'idle';
  if (name === '(garbage collector)') return 'garbage collection';
  if (name === '(program)') return "the browser's own work";
  if (callFrame.url.endsWith('.wasm') || name.startsWith('$') || name.startsWith('wasm-function')) return 'our WebAssembly';
  if (/^_?(emscripten_)?gl[A-Z]/.test(name) || WEBGL_METHODS.has(name)) return 'WebGL calls';
  return 'other JavaScript';
}

// The WebGL methods the profiler names when the browser's bindings show as their own frames.
const WEBGL_METHODS = new Set([
  'activeTexture', 'bindBuffer', 'bindFramebuffer', 'bindSampler', 'bindTexture', 'bindVertexArray',
  'blendFunc', 'blitFramebuffer', 'bufferData', 'bufferSubData', 'clear', 'clearColor', 'clearDepth',
  'colorMask', 'depthFunc', 'depthMask', 'disable', 'drawArrays', 'drawElements', 'enable',
  'enableVertexAttribArray', 'disableVertexAttribArray', 'framebufferTexture2D', 'readPixels',
  'samplerParameteri', 'samplerParameterf', 'scissor', 'stencilFunc', 'stencilOp', 'texImage2D',
  'texSubImage2D', 'uniform1i', 'uniform1f', 'uniform4fv', 'uniformMatrix4fv', 'useProgram',
  'vertexAttribPointer', 'viewport', 'getError', 'finish', 'flush',
]);

export async function frameBench({ url, size }) {
  const rows = [];
  const profiles = [];
  for (const renderer of [
    { name: 'llvmpipe', flags: LLVMPIPE_FLAGS, faceByFace: true, profile: true },
    { name: 'SwiftShader', flags: [], faceByFace: false, profile: false },
  ]) {
    const browser = await launchBrowser({ extraFlags: renderer.flags });
    try {
      const { page, problems, renderer: rendererString } = await openPaced(browser, url, size);
      console.log(`${renderer.name}: WebGL 2 renderer "${rendererString}"`);
      for (const stretch of STRETCHES) {
        const native = await nativeStretch(size, stretch.from, stretch.to);
        const web = await pacedStretch(page, stretch.from, stretch.to);
        const row = { renderer: renderer.name, stretch, native, web: { median: median(web), p90: percentile(web, 0.9), frames: web.length } };
        if (renderer.faceByFace) {
          const byFace = await pacedStretch(page, stretch.from, stretch.to, true);
          row.webFaceByFace = { median: median(byFace), p90: percentile(byFace, 0.9) };
        }
        rows.push(row);
        console.log(
          `  ${stretch.name} (${stretch.from}-${stretch.to} s): browser ${row.web.median.toFixed(2)} ms (p90 ${row.web.p90.toFixed(2)}), ` +
            `native ${native.median.toFixed(2)} ms (p90 ${native.p90.toFixed(2)})` +
            (row.webFaceByFace ? `; browser face by face ${row.webFaceByFace.median.toFixed(2)} ms` : ''),
        );
      }
      if (renderer.profile) {
        const stretch = STRETCHES[1];
        profiles.push({ renderer: renderer.name, stretch, ...(await profileStretch(page, stretch.from, stretch.to)) });
      }
      if (problems.length) console.log(`  page problems: ${problems.join('; ')}`);
      await page.close();
    } finally {
      await browser.close();
    }
  }
  return { rows, profiles };
}

export function printFrameBench({ rows, profiles }, size, row) {
  console.log(`\nFrames (${size.width}x${size.height}, timed in the page and natively to the end of their drawing; medians over ~120 frames a stretch)\n`);
  console.log('Ratios, browser / native (aim <= 1.5 on llvmpipe)');
  for (const r of rows) {
    row(`${r.renderer}, ${r.stretch.name}: median`, r.web.median / r.native.median, 'x');
    row(`${r.renderer}, ${r.stretch.name}: 90th percentile`, r.web.p90 / r.native.p90, 'x');
  }
  console.log('\nFigures');
  for (const r of rows) {
    row(`${r.renderer}, ${r.stretch.name}: browser median / p90`, r.web.median, 'ms', `/ ${r.web.p90.toFixed(2)} ms`);
    row(`${r.renderer}, ${r.stretch.name}: native median / p90`, r.native.median, 'ms', `/ ${r.native.p90.toFixed(2)} ms`);
    if (r.webFaceByFace)
      row(`${r.renderer}, ${r.stretch.name}: browser, level face by face`, r.webFaceByFace.median, 'ms', `/ ${r.webFaceByFace.p90.toFixed(2)} ms (as before batching)`);
  }
  for (const p of profiles) {
    console.log(`\nWhere a browser frame's time goes (${p.renderer}, ${p.stretch.name}, ${p.drawn} frames drawn, profiled and traced; per frame)`);
    row('frame cost timed in the page (timed frames)', p.frameMs / p.frames, 'ms');
    for (const [what, ms] of p.js) if (what !== 'idle') row(`page's JavaScript thread: ${what}`, ms / p.drawn, 'ms');
    for (const [name, ms] of p.glCalls)
      row(`  of the WebGL calls: ${name}`, ms / p.drawn, 'ms', name === 'getError' ? '(waits for the GPU process to finish the frame)' : '');
    row("page's main thread, busy", p.rendererMainMs / p.drawn, 'ms');
    row('GPU process main thread, busy', p.gpuMainMs / p.drawn, 'ms');
    row("  of it, carrying out the page's WebGL commands", p.gpuCommandsMs / p.drawn, 'ms', '(ANGLE and the rasterizer)');
    row('  of it, the display compositor drawing the page', p.gpuCompositingMs / p.drawn, 'ms');
  }
}
