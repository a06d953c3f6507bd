// Sound as the tests compare it: a WAV file recorded by ALSA's file device, an MP3 decoded by
// mpg123's own program, and where in the one the other is found.
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { promisify } from 'node:util';

const run = promisify(execFile);
const RATE = 44100;

// 16-bit PCM WAV: { rate, channels, samples: Int16Array }. The file device writes the sizes in
// the header when it is closed; where they were never written (the writer was killed) the data
// runs to the end of the file.
export function readWav(path) {
  const bytes = readFileSync(path);
  const fail = (why) => {
    throw new Error(`${path}: ${why}`);
  };
  if (bytes.length < 12 || bytes.toString('latin1', 0, 4) !== 'RIFF' || bytes.toString('latin1', 8, 12) !== 'WAVE') fail('not a WAV file');
  let offset = 12;
  let format = null;
  while (offset + 8 <= bytes.length) {
    const id = bytes.toString('latin1', offset, offset + 4);
    const size = bytes.readUInt32LE(offset + 4);
    const body = offset + 8;
    if (id === 'fmt ') {
      if (size < 16 || body + 16 > bytes.length) fail('format chunk cut short');
      format = { tag: bytes.readUInt16LE(body), channels: bytes.readUInt16LE(body + 2), rate: bytes.readUInt32LE(body + 4), bits: bytes.readUInt16LE(body + 14) };
    } else if (id === 'data') {
      if (!format) fail('data before the format');
      if (format.tag !== 1 || format.bits !== 16) fail(`format ${format.tag} with ${format.bits} bits, not 16-bit PCM`);
      const available = bytes.length - body;
      const length = size > 0 && size <= available ? size : available;
      const frameBytes = 2 * format.channels;
      const usable = length - (length % frameBytes);
      const samples = new Int16Array(usable / 2);
      for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(body + 2 * i);
      return { rate: format.rate, channels: format.channels, samples };
    }
    offset = body + size + (size & 1);
  }
  return fail('no data chunk');
}

// The first `seconds` of an MP3 as 44,100 Hz stereo 16-bit samples.
export async function decodeMp3(path, seconds = 60) {
  const frames = Math.ceil((seconds * RATE) / 1152);
  const { stdout } = await run('mpg123', ['-q', '-s', '-e', 's16', '-r', String(RATE), '--stereo', '-n', String(frames), path], {
    encoding: 'buffer',
    maxBuffer: 1 << 30,
  });
  const samples = new Int16Array(Math.floor(stdout.length / 2));
  for (let i = 0; i < samples.length; ++i) samples[i] = stdout.readInt16LE(2 * i);
  return { rate: RATE, channels: 2, samples };
}

// One channel: the mean of left and right, averaged over `step` frames.
function mono(sound, step) {
  const frames = Math.floor(sound.samples.length / sound.channels / step);
  const out = new Float64Array(frames);
  for (let i = 0; i < frames; ++i) {
    let sum = 0;
    for (let j = 0; j < step; ++j) for (let c = 0; c < sound.channels; ++c) sum += sound.samples[(i * step + j) * sound.channels + c];
    out[i] = sum / (step * sound.channels);
  }
  return out;
}

// Normalised correlation of a[ai ..] and b[bi ..] over `length` values (1: the same sound).
function correlate(a, ai, b, bi, length) {
  let ab = 0;
  let aa = 0;
  let bb = 0;
  for (let i = 0; i < length; ++i) {
    const x = a[ai + i];
    const y = b[bi + i];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / Math.sqrt(aa * bb) : 0;
}

// The first frame of a mono sound louder than silence, or -1.
function firstSound(values) {
  for (let i = 0; i < values.length; ++i) if (Math.abs(values[i]) > 16) return i;
  return -1;
}

// Where `played` is `music`: the recording may begin with any length of silence (the device
// runs before the music starts, and the null device takes it faster than real time). From the
// first sound of each, a stretch of the recording (`fromSeconds` in, `seconds` long) is looked
// for in the music, coarsely at a tenth of the rate, then to the frame. startMs is where in the
// music the recording's sound began, counted from the music's own first sound (0: from its
// start); correlation is that of the stretch at the best place (1: the same sound).
export function alignSound(music, played, { fromSeconds = 3, seconds = 4, searchSeconds = 3 } = {}) {
  if (music.rate !== played.rate || music.channels !== played.channels) throw new Error('the sounds differ in rate or channels');
  const step = 10;
  const coarseRate = played.rate / step;
  const recFine = mono(played, 1);
  const musFine = mono(music, 1);
  const recStart = firstSound(recFine);
  const musStart = firstSound(musFine);
  if (recStart < 0) throw new Error('the recording is silent');
  if (musStart < 0) throw new Error('the music is silent');
  const rec = mono(played, step);
  const mus = mono(music, step);
  const from = Math.round(recStart / step + fromSeconds * coarseRate);
  const length = Math.round(seconds * coarseRate);
  if (rec.length < from + length) throw new Error(`only ${((rec.length * step - recStart) / played.rate).toFixed(2)} s of sound were recorded`);
  let best = { offset: 0, value: -2 };
  const last = Math.min(mus.length - length, Math.round(musStart / step + (fromSeconds + searchSeconds) * coarseRate));
  for (let offset = 0; offset <= last; ++offset) {
    const value = correlate(rec, from, mus, offset, length);
    if (value > best.value) best = { offset, value };
  }
  const fineFrom = from * step;
  const fineLength = length * step;
  let fine = { offset: best.offset * step, value: -2 };
  for (let offset = Math.max(0, (best.offset - 2) * step); offset <= (best.offset + 2) * step; ++offset) {
    if (offset + fineLength > musFine.length) break;
    const value = correlate(recFine, fineFrom, musFine, offset, fineLength);
    if (value > fine.value) fine = { offset, value };
  }
  const startMs = ((fine.offset - (fineFrom - recStart) - musStart) / played.rate) * 1000;
  return { startMs, leadMs: (recStart / played.rate) * 1000, correlation: fine.value, seconds };
}
