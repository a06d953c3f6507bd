// A plain static file server for the browser version: `node Tools/web/serve.mjs build-web [port]`
// serves that folder on 127.0.0.1 and prints the page's address. The browser tests start the
// same server on a free port, with a second folder of their own files beside the page's.
// A file with a compressed copy beside it (name.br, name.gz, made by the build) is sent as that
// copy, with its Content-Encoding, to a browser that accepts the encoding, as a host's
// static-compression module does.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.css': 'text/css',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.mp3': 'audio/mpeg',
  '.txt': 'text/plain; charset=utf-8',
};

// Compressed copies in the order they are preferred, by their file suffix.
const ENCODINGS = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

// The encodings an Accept-Encoding header allows: each named one whose weight is above 0
// ("gzip;q=0" refuses gzip); "*" stands for every one not named.
export function acceptedEncodings(header) {
  const weights = new Map();
  for (const part of String(header ?? '').split(',')) {
    const [token, ...params] = part.trim().toLowerCase().split(';');
    if (!token) continue;
    let weight = 1;
    for (const param of params) {
      const m = /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(param);
      if (m) weight = Number(m[1]);
    }
    weights.set(token, Number.isFinite(weight) ? weight : 0);
  }
  const allowed = (name) => (weights.has(name) ? weights.get(name) > 0 : weights.has('*') && weights.get('*') > 0);
  return new Set(ENCODINGS.map((e) => e.name).filter(allowed));
}

// The compressed copy of `found` to send for `acceptHeader`: { file, size, encoding }, or null.
// A copy older than its file is out of date and never sent.
export function findCompressed(found, acceptHeader) {
  const accepted = acceptedEncodings(acceptHeader);
  for (const { name, suffix } of ENCODINGS) {
    if (!accepted.has(name)) continue;
    try {
      const stat = statSync(found.file + suffix);
      if (stat.isFile() && stat.mtimeMs >= found.mtimeMs) return { file: found.file + suffix, size: stat.size, encoding: name };
    } catch {
      // no such copy
    }
  }
  return null;
}

// Whether `found` has a compressed copy at all: its answer then varies with Accept-Encoding.
function hasCompressed(found) {
  return ENCODINGS.some(({ suffix }) => {
    try {
      return statSync(found.file + suffix).isFile();
    } catch {
      return false;
    }
  });
}

// The regular file that `urlPath` names under one of `roots` (the first that has it), or null.
// Names that climb out of a root with ".." or hold a NUL byte find nothing.
export function findFile(roots, urlPath) {
  let name;
  try {
    name = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (name.includes('\0')) return null;
  if (name.endsWith('/')) name += 'index.html';
  for (const root of roots) {
    const base = resolve(root);
    const file = resolve(join(base, name));
    if (!file.startsWith(base + sep)) continue;
    try {
      const stat = statSync(file);
      if (stat.isFile()) return { file, size: stat.size, mtimeMs: stat.mtimeMs };
    } catch {
      // not in this root
    }
  }
  return null;
}

// Serves `roots` on host:port (port 0 picks a free one). Resolves to { url, close() } once
// listening; `onRequest(method, path, status)` sees every answer.
export function startServer({ roots, host = '127.0.0.1', port = 0, onRequest = () => {} }) {
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://localhost').pathname;
    const found = req.method === 'GET' || req.method === 'HEAD' ? findFile(roots, path) : null;
    const status = found ? 200 : req.method === 'GET' || req.method === 'HEAD' ? 404 : 405;
    onRequest(req.method, path, status);
    if (!found) {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(status === 404 ? `not found: ${path}\n` : 'only GET and HEAD\n');
      return;
    }
    const compressed = findCompressed(found, req.headers['accept-encoding']);
    const sent = compressed ?? found;
    const headers = {
      'Content-Type': TYPES[extname(found.file).toLowerCase()] ?? 'application/octet-stream',
      'Content-Length': sent.size,
      'Cache-Control': 'no-cache',
    };
    if (compressed) headers['Content-Encoding'] = compressed.encoding;
    if (compressed || hasCompressed(found)) headers.Vary = 'Accept-Encoding';
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    createReadStream(sent.file).on('error', () => res.destroy()).pipe(res);
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const { port: bound } = server.address();
      resolvePromise({
        url: `http://${host}:${bound}/`,
        close: () => new Promise((done) => server.close(done)),
        server,
      });
    });
  });
}

async function main(args) {
  const [folder = 'build-web', port = '8080'] = args;
  const host = process.env.HOST ?? '127.0.0.1';
  if (!findFile([folder], '/havrenna.html')) {
    console.error(`serve: ${folder}/havrenna.html is missing: run \`make web\` first`);
    process.exit(1);
  }
  try {
    const { url } = await startServer({ roots: [folder], host, port: Number(port) });
    console.log(`Serving ${folder}/ at ${url}havrenna.html  (Ctrl+C stops it)`);
  } catch (error) {
    console.error(`serve: cannot listen on ${host}:${port}: ${error.message}`);
    process.exit(1);
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main(process.argv.slice(2));
