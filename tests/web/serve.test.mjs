// The static server of `make web-run` and the browser tests: it serves what lies in its
// folders, with the types browsers need, and nothing outside them.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import zlib, { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { precompress } from '../../Tools/web/precompress.mjs';
import { startServer } from '../../Tools/web/serve.mjs';

let top;
let server;
const STORE = Buffer.from('HVSTORE1 '.repeat(5000));
const gzipOf = (text) => zlib.gzipSync(Buffer.from(text));

before(async () => {
  top = mkdtempSync(join(tmpdir(), 'havrenna-serve-'));
  mkdirSync(join(top, 'site', 'sub'), { recursive: true });
  mkdirSync(join(top, 'extra'));
  writeFileSync(join(top, 'site', 'havrenna.wasm'), 'wasm');
  writeFileSync(join(top, 'site', 'sub', 'index.html'), 'sub');
  writeFileSync(join(top, 'extra', 'level.bsp'), 'level');
  writeFileSync(join(top, 'secret.txt'), 'outside');
  // A store with its compressed copies, as the build writes them, and a page whose only copy
  // is older than the page itself (left from an earlier build).
  writeFileSync(join(top, 'site', 'havrenna.data'), STORE);
  precompress(join(top, 'site', 'havrenna.data'));
  writeFileSync(join(top, 'site', 'page.js'), 'new page');
  writeFileSync(join(top, 'site', 'page.js.gz'), gzipOf('old page'));
  utimesSync(join(top, 'site', 'page.js.gz'), new Date(2000, 0, 1), new Date(2000, 0, 1));
  server = await startServer({ roots: [join(top, 'site'), join(top, 'extra')] });
});

after(async () => {
  await server?.close();
  rmSync(top, { recursive: true, force: true });
});

// A raw request, so that paths reach the server exactly as written.
function get(path, method = 'GET', headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request(`${server.url}`, { path, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => {
        const bytes = Buffer.concat(chunks);
        resolve({ status: res.statusCode, type: res.headers['content-type'], body: bytes.toString(), bytes, headers: res.headers });
      });
    });
    req.on('error', reject);
    req.end();
  });
}

test('the server answers from its folders and never from outside them', async () => {
  const CASES = [
    ['/havrenna.wasm', 200, 'application/wasm', 'wasm'],
    ['/level.bsp', 200, 'application/octet-stream', 'level'],
    ['/sub/', 200, 'text/html; charset=utf-8', 'sub'],
    ['/missing.mp3', 404],
    ['/sub', 404],
    ['/../secret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/sub/..%2f..%2fsecret.txt', 404],
    ['/%00', 404],
    ['/%zz', 404],
  ];
  assert.ok(server.url.startsWith('http://127.0.0.1:'), 'it listens on this machine only');
  for (const [path, status, type, body] of CASES) {
    const answer = await get(path);
    assert.equal(answer.status, status, path);
    if (type) assert.equal(answer.type, type, path);
    if (body) assert.equal(answer.body, body, path);
  }
  assert.equal((await get('/havrenna.wasm', 'POST')).status, 405);
});

test('a file with compressed copies is sent compressed to a browser that accepts it, and plain otherwise', async () => {
  const decode = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (b) => b };
  const CASES = [
    // Accept-Encoding, the encoding sent
    ['gzip, deflate, br', 'br'],
    ['gzip, deflate', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['br;q=0.5, gzip;q=0', 'br'],
    ['*', 'br'],
    ['*, br;q=0', 'gzip'],
    ['identity', undefined],
    ['gzip;q=0, br;q=0', undefined],
    ['', undefined],
    [undefined, undefined],
  ];
  for (const [accept, encoding] of CASES) {
    const answer = await get('/havrenna.data', 'GET', accept === undefined ? {} : { 'Accept-Encoding': accept });
    const what = `Accept-Encoding: ${accept}`;
    assert.equal(answer.status, 200, what);
    assert.equal(answer.headers['content-encoding'], encoding, what);
    assert.equal(answer.headers.vary, 'Accept-Encoding', what);
    assert.equal(answer.type, 'application/octet-stream', what);
    assert.equal(Number(answer.headers['content-length']), answer.bytes.length, what);
    if (encoding) assert.ok(answer.bytes.length < STORE.length / 10, `${what}: sent compressed`);
    assert.ok(decode[encoding](answer.bytes).equals(STORE), `${what}: the store's own bytes once decoded`);
  }
  // A copy older than its file is never sent in its place.
  const page = await get('/page.js', 'GET', { 'Accept-Encoding': 'gzip' });
  assert.equal(page.headers['content-encoding'], undefined);
  assert.equal(page.body, 'new page');
  // A file without copies does not vary.
  assert.equal((await get('/havrenna.wasm', 'GET', { 'Accept-Encoding': 'gzip' })).headers.vary, undefined);
});
