// The browser version's costs against the native program's, measured in one run on this
// machine: the frame's cost over stretches of the show at 640x480, timed alike in the page and
// natively, on the native program's rasterizer and on SwiftShader (frame-bench.mjs), time
// from page load to the first frame of the show against the native start-up, phase by phase
// (start-up.mjs), and what a visitor downloads against the native executable. The machine is
// shared and noisy: read the ratios first.
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { gzipSync } from 'node:zlib';

import { startServer } from '../../Tools/web/serve.mjs';
import { browserStartUp, nativeStartUp, printStartUpTable } from './start-up.mjs';
import { launchBrowser, openPage, waitInPage } from '../../tests/web/browser.mjs';
import { NATIVE_DIR, WEB_DIR } from '../../tests/web/paths.mjs';
import { frameBench, printFrameBench } from './frame-bench.mjs';

const run = promisify(execFile);
const RUNS = 3;
const SIZE = { width: 640, height: 480 };

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = (bytes) => bytes / (1024 * 1024);

// Every file of the browser version, as sent and gzip-compressed, against the native
// executable as built (with its debug information) and stripped, as it would ship.
async function transferSizes() {
  let raw = 0;
  let gzip = 0;
  let brotli = 0;  // as sent to a browser that accepts Brotli: the build's .br copies where made
  for (const name of readdirSync(WEB_DIR)) {
    const path = join(WEB_DIR, name);
    if (!statSync(path).isFile() || /\.(br|gz)$/.test(name)) continue;
    const bytes = readFileSync(path);
    raw += bytes.length;
    gzip += gzipSync(bytes, { level: 9 }).length;
    brotli += existsSync(`${path}.br`) ? statSync(`${path}.br`).size : bytes.length;
  }
  const folder = mkdtempSync(join(tmpdir(), 'havrenna-bench-'));
  try {
    const stripped = join(folder, 'havrenna');
    await run('strip', ['-o', stripped, join(NATIVE_DIR, 'havrenna')]);
    const native = readFileSync(stripped);
    return {
      raw,
      gzip,
      brotli,
      built: statSync(join(NATIVE_DIR, 'havrenna')).size,
      native: native.length,
      nativeGzip: gzipSync(native, { level: 9 }).length,
    };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// One visit: the page loads to its form, "Start Demo" is pressed, and the time to the show's
// first frame is taken.
async function browserRun(browser, url) {
  const { page, problems } = await openPage(browser, { width: 1024, height: 768 });
  try {
    await page.goto(url, { timeout: 120_000 });
    await page.waitForSelector('#start', { visible: true, timeout: 120_000 });
    await page.select('#resolution', `${SIZE.width}x${SIZE.height}`);
    await page.click('#start');
    const firstFrameMs = await waitInPage(
      page,
      () => {
        const s = window.havrennaStatus();
        return s.state === 'failed' ? `failed: ${s.message}` : s.state === 'playing' && s.showTimeMs > 0 && performance.now();
      },
      { timeoutMs: 180_000, what: 'the first frame of the show' },
    );
    if (typeof firstFrameMs === 'string') throw new Error(firstFrameMs);
    const startUp = await browserStartUp(page);
    if (problems.length) console.log(`  page problems: ${problems.join('; ')}`);
    return { loadMs: startUp.totalMs, formMs: startUp.formMs, startUp };
  } finally {
    await page.close();
  }
}

async function nativeRun() {
  const spawnEpochMs = performance.timeOrigin + performance.now();
  const { stdout } = await run(join(NATIVE_DIR, 'bench', 'Tools', 'ShowPace', 'show_pace'), [`${SIZE.width}x${SIZE.height}`, '0', '0'], {
    timeout: 300_000,
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
  });
  const startUp = nativeStartUp(stdout, spawnEpochMs);
  return { startupMs: startUp.totalMs, startUp };
}

function row(what, value, unit, note = '') {
  console.log(`  ${what.padEnd(58)} ${value.toFixed(2).padStart(10)} ${unit.padEnd(4)} ${note}`);
}

async function main() {
  const server = await startServer({ roots: [WEB_DIR] });
  const web = [];
  const native = [];
  let frames;
  try {
    const browser = await launchBrowser();
    try {
      for (let i = 0; i < RUNS; ++i) {
        const visit = await browserRun(browser, `${server.url}havrenna.html`);
        web.push(visit);
        native.push(await nativeRun());
        console.log(`run ${i + 1}: first frame ${visit.loadMs.toFixed(0)} ms after page load, native start-up ${native[i].startupMs.toFixed(0)} ms`);
      }
    } finally {
      await browser.close();
    }
    frames = await frameBench({ url: `${server.url}havrenna.html`, size: SIZE });
  } finally {
    await server.close();
  }
  const webLoad = median(web.map((v) => v.loadMs));
  const webForm = median(web.map((v) => v.formMs));
  const nativeStart = median(native.map((v) => v.startupMs));
  const size = await transferSizes();

  console.log(`\nThe browser version against the native program (${SIZE.width}x${SIZE.height})`);
  printFrameBench(frames, SIZE, row);
  console.log(`\nStart-up and size (medians of ${RUNS} runs)\n`);
  console.log('Ratios');
  row('page load to first frame / native start-up', webLoad / nativeStart, 'x');
  row('transfer size / native executable (stripped)', size.raw / size.native, 'x', '(aim <= 1.1)');
  row('transfer size gzip-compressed / native executable (stripped)', size.gzip / size.native, 'x');
  row('transfer size / native executable as built', size.raw / size.built, 'x', '(with its debug information)');
  console.log('\nFigures');
  row('page load to first frame of the show', webLoad, 'ms', `(of it, to the form: ${webForm.toFixed(0)} ms)`);
  row('native start-up to first frame', nativeStart, 'ms', '(process spawn to first frame)');
  row(`transfer size (${WEB_DIR.split('/').pop()}/, every file)`, mb(size.raw), 'MB');
  row('transfer size gzip-compressed', mb(size.gzip), 'MB');
  row('transfer size as sent with Brotli (the .br copies)', mb(size.brotli), 'MB');
  row('native executable havrenna, stripped', mb(size.native), 'MB', `(gzip-compressed ${mb(size.nativeGzip).toFixed(2)} MB)`);
  row('native executable havrenna as built', mb(size.built), 'MB');
  printStartUpTable(web.map((v) => v.startUp), native.map((v) => v.startUp));
}

main().catch((error) => {
  console.error(`web-bench: ${error.message}`);
  process.exit(1);
});
