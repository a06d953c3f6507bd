// Where the start-up's time goes, in the browser and natively, phase by phase.
//
// Both sides count from the moment the program is asked for (the page's navigation; the
// native process's spawn) to the moment the show's first frame is drawn completely (a pixel
// read back after it), and leave out the same two waits: the person at the settings form
// (the page's time from its form appearing to "Start Demo") and the second the finished
// loading picture is held on purpose before the show starts. The native side opens its show
// at once on the headless device (bench/Tools/ShowPace), with no form and no hold.
import { waitInPage } from '../../tests/web/browser.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const span = (phase) => phase.endMs - phase.startMs;

// The phases of the page before its form. They overlap (the program and the store are fetched
// side by side), so each is shown with when it ended, and the form's moment is the sum that counts.
const BEFORE_FORM = [
  'page and its script',
  'WebGL 2 check',
  'audio context',
  'program script',
  'program download',
  'program compile',
  'program start',
  'store download',
  'store into memory',
  'music decode',
  'music decode, the whole track',
  'form',
];

// A loading step's name without its detail ("exhibit: effect_fire" is one of the "exhibit" steps).
const group = (name) => name.split(':')[0];

// The page's record of its start-up once the first frame of the show is drawn.
export async function browserStartUp(page) {
  const record = await waitInPage(
    page,
    () => {
      const s = window.havrennaStartUp();
      return s.phases.some((p) => p.name === 'first frame') && s;
    },
    { timeoutMs: 60_000, what: 'the page to record its first frame of the show' },
  );
  const after = record.phases.filter((p) => p.startMs >= record.clickedMs);
  const firstFrame = after.find((p) => p.name === 'first frame');
  const hold = after.find((p) => p.name === 'hold');
  const afterClickMs = firstFrame.endMs - record.clickedMs;
  const holdMs = hold ? span(hold) : 0;
  const phases = {};
  for (const p of record.phases.filter((q) => q.startMs < record.clickedMs)) phases[p.name] = { ms: span(p), endMs: p.endMs };
  let counted = 0;
  const exhibits = {};
  for (const p of after) {
    if (p.name === 'hold') continue;
    const name = group(p.name);
    phases[name] = { ms: (phases[name]?.ms ?? 0) + span(p) };
    counted += span(p);
    if (name === 'exhibit') exhibits[p.name.slice(name.length + 1).trim()] = span(p);
  }
  // Between the program's steps the page waits for the browser's next animation frame.
  phases['between animation frames'] = { ms: afterClickMs - holdMs - counted };
  return {
    totalMs: record.formMs + afterClickMs - holdMs,
    formMs: record.formMs,
    afterClickMs: afterClickMs - holdMs,
    holdMs,
    phases,
    exhibits,
  };
}

// The native start-up from show_pace's output, with the process's start measured from the
// moment it was spawned (`spawnEpochMs`, the wall clock in milliseconds).
export function nativeStartUp(stdout, spawnEpochMs) {
  const phases = {};
  const exhibits = {};
  let mainEpochMs = null;
  for (const line of stdout.trim().split('\n')) {
    const m = /^phase ([0-9.]+) (.+)$/.exec(line);
    if (m) {
      const name = group(m[2]);
      phases[name] = { ms: (phases[name]?.ms ?? 0) + Number(m[1]) };
      if (name === 'exhibit') exhibits[m[2].slice(name.length + 1).trim()] = Number(m[1]);
    }
    const e = /^main_epoch_ms ([0-9.]+)$/.exec(line);
    if (e) mainEpochMs = Number(e[1]);
  }
  if (mainEpochMs !== null) phases['process start'] = { ms: Math.max(mainEpochMs - spawnEpochMs, 0) };
  const totalMs = Object.values(phases).reduce((sum, p) => sum + p.ms, 0);
  return { totalMs, phases, exhibits };
}

function line(name, web, native, note = '') {
  const cell = (v) => (v === undefined ? '' : v.toFixed(1)).padStart(9);
  const ratio = web !== undefined && native ? `${(web / native).toFixed(2)}x` : '';
  console.log(`  ${name.padEnd(38)} ${cell(web)} ${cell(native)} ${ratio.padStart(8)}  ${note}`);
}

// The phase table: medians over the runs, browser beside native where the phase compares.
export function printStartUpTable(web, native) {
  const med = (runs, pick) => {
    const values = runs.map(pick).filter((v) => v !== undefined);
    return values.length ? median(values) : undefined;
  };
  const phase = (runs, name) => med(runs, (r) => r.phases[name]?.ms);
  console.log(`\nStart-up, phase by phase (milliseconds, medians of ${web.length} runs)`);
  console.log(`  ${'phase'.padEnd(38)} ${'browser'.padStart(9)} ${'native'.padStart(9)} ${'ratio'.padStart(8)}`);
  line('total: asked for to first frame drawn', med(web, (r) => r.totalMs), med(native, (r) => r.totalMs), '(the form and the hold left out)');
  line('  before the form', med(web, (r) => r.formMs), undefined);
  line('  after "Start Demo"', med(web, (r) => r.afterClickMs), undefined, `(hold of ${med(web, (r) => r.holdMs).toFixed(0)} ms left out)`);
  console.log('  before the form (side by side; "ends" is when each was done)');
  for (const name of BEFORE_FORM) {
    const ms = phase(web, name);
    if (ms === undefined) continue;
    const ends = med(web, (r) => r.phases[name]?.endMs);
    line(`  ${name}`, ms, name === 'page and its script' ? phase(native, 'process start') : undefined, `ends at ${ends.toFixed(0)}`);
  }
  console.log('  after "Start Demo" (one after the other)');
  const afterNames = ['starting the sound', 'waiting for the music', 'opening the display', 'music', 'level file', 'geometry', 'exhibit',
    'butterfly, cube and level textures', 'lightmaps, tree and buffers', 'camera', 'first frame',
    'between animation frames'];
  for (const name of afterNames) line(`  ${name}`, phase(web, name), phase(native, name));
  const names = Object.keys(web[0].exhibits);
  const slow = names
    .map((n) => ({ n, web: med(web, (r) => r.exhibits[n]), native: med(native, (r) => r.exhibits[n]) }))
    .sort((a, b) => b.web - a.web)
    .slice(0, 5);
  console.log('  the slowest exhibits to start');
  for (const { n, web: w, native: v } of slow) line(`    ${n}`, w, v);
}
