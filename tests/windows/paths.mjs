// Where the Windows executables, the native build and the test output live; each can be moved
// with an environment variable of the same name as `make` passes it.
import { resolve } from 'node:path';

import { ROOT } from '../web/paths.mjs';

export { NATIVE_DIR, ROOT } from '../web/paths.mjs';
export const WINDOWS_DIR = resolve(ROOT, process.env.WINDOWS_BUILD ?? 'build-windows');
export const OUT_DIR = resolve(ROOT, process.env.WINDOWS_TEST_OUT ?? 'build-windows-test');
export const DEMO_EXE = resolve(WINDOWS_DIR, 'havrenna.exe');
export const CAPTURE_EXE = resolve(WINDOWS_DIR, 'havrenna-capture.exe');
