// The static server of `make web-run` and the browser tests: it serves what lies in its
// folders, with the types browsers need, and nothing outside them.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { startServer } from '../../Tools/web/serve.mjs';

let top;
let server;

before(async () => {
  top = mkdtempSync(join(tmpdir(), 'havrenna-serve-'));
  mkdirSync(join(top, 'site', 'sub'), { recursive: true });
  mkdirSync(join(top, 'extra'));
  writeFileSync(join(top, 'site', 'havrenna.wasm'), 'wasm');
  writeFileSync(join(top, 'site', 'sub', 'index.html'), 'sub');
  writeFileSync(join(top, 'extra', 'level.bsp'), 'level');
  writeFileSync(join(top, 'secret.txt'), 'outside');
  server = await startServer({ roots: [join(top, 'site'), join(top, 'extra')] });
});

after(async () => {
  await server?.close();
  rmSync(top, { recursive: true, force: true });
});

// A raw request, so that paths reach the server exactly as written.
function get(path, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = request(`${server.url}`, { path, method }, (res) => {
      let body = '';
      res.on('data', (chunk) => (body += chunk));
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body }));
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
