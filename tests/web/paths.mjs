// Where the browser version, the native build and the test output live; each can be moved
// with an environment variable of the same name as `make` passes it.
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const WEB_DIR = resolve(ROOT, process.env.WEB_BUILD ?? 'build-web');
export const NATIVE_DIR = resolve(ROOT, process.env.BUILD ?? 'build');
export const OUT_DIR = resolve(ROOT, process.env.WEB_TEST_OUT ?? 'build-web-test');
