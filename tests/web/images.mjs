// Pixel comparison of two pictures of the same moment: the browser's still and the native
// capture. Decoders and rasterisers differ slightly, so pixels are compared within a
// tolerance per channel and the share of pixels within it is what counts.
import { readFileSync, writeFileSync } from 'node:fs';
import { PNG } from 'pngjs';

export function readPng(path) {
  return PNG.sync.read(readFileSync(path));
}

export function decodePng(bytes) {
  return PNG.sync.read(bytes);
}

// Compares RGB of two images of the same size; alpha is ignored (the canvas is opaque).
// Returns the share of pixels whose every channel is within `tolerance`, the largest channel
// difference, the mean difference, and a picture of where they differ (red where a pixel is
// out of tolerance, the native picture dimmed elsewhere).
export function comparePictures(expected, actual, tolerance = 8) {
  if (expected.width !== actual.width || expected.height !== actual.height) {
    throw new Error(`sizes differ: ${expected.width}x${expected.height} against ${actual.width}x${actual.height}`);
  }
  const pixels = expected.width * expected.height;
  const diff = new PNG({ width: expected.width, height: expected.height });
  let within = 0;
  let largest = 0;
  let sum = 0;
  for (let i = 0; i < pixels * 4; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(expected.data[i + c] - actual.data[i + c]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > largest) largest = worst;
    const ok = worst <= tolerance;
    if (ok) ++within;
    const grey = (expected.data[i] + expected.data[i + 1] + expected.data[i + 2]) / 6;
    diff.data[i] = ok ? grey : 255;
    diff.data[i + 1] = ok ? grey : 0;
    diff.data[i + 2] = ok ? grey : 0;
    diff.data[i + 3] = 255;
  }
  return { within: within / pixels, largest, mean: sum / (pixels * 3), diff };
}

export function writePng(path, png) {
  writeFileSync(path, PNG.sync.write(png));
}
