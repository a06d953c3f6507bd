// Writes a Brotli (name.br) and a gzip (name.gz) copy beside each file named on the command
// line, for a static server to send to browsers that accept them (see serve.mjs):
//   node Tools/web/precompress.mjs build-web/havrenna.wasm build-web/havrenna.data ...
// A copy that would not be smaller than its file is not kept (nor an older one left behind).
// Each copy is written under a temporary name and renamed once complete.
import { readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// Brotli's best quality takes minutes on the store's 14 MB; quality 9 with a large window
// comes within a few per cent of it in seconds.
const LARGE = 4 * 1024 * 1024;

function brotli(bytes) {
  const large = bytes.length > LARGE;
  return brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: large ? 9 : 11,
      [constants.BROTLI_PARAM_LGWIN]: large ? 24 : 22,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
}

export function precompress(file) {
  const bytes = readFileSync(file);
  const written = [];
  for (const [suffix, compress] of [['.br', brotli], ['.gz', (b) => gzipSync(b, { level: 9 })]]) {
    const target = file + suffix;
    const packed = compress(bytes);
    if (packed.length >= bytes.length) {
      rmSync(target, { force: true });
      continue;
    }
    writeFileSync(target + '.tmp', packed);
    renameSync(target + '.tmp', target);
    written.push({ file: target, size: packed.length });
  }
  return { size: bytes.length, written };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const files = process.argv.slice(2);
  if (files.length === 0) {
    console.error('usage: precompress.mjs FILE...');
    process.exit(2);
  }
  for (const file of files) {
    try {
      precompress(file);
    } catch (error) {
      console.error(`precompress: ${file}: ${error.message}`);
      process.exit(1);
    }
  }
}
