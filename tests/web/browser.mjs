// Debian's Chromium, headless, with WebGL 2 on its software renderer (SwiftShader), driven by
// puppeteer-core; nothing here downloads a browser. Every wait is bounded and says what it
// waited for when it gives up.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';

// The machine has no GPU and no open network: SwiftShader draws, and Chromium's own
// background connections are switched off so none of them fails or waits.
const FLAGS = [
  '--headless=new',
  '--no-sandbox',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--disable-extensions',
  '--disable-breakpad',
  '--mute-audio',
  '--hide-scrollbars',
];

// `extraFlags` are added to FLAGS (the benchmark lifts the frame-rate cap).
export async function launchBrowser({ extraFlags = [] } = {}) {
  if (!existsSync(CHROMIUM)) throw new Error(`no Chromium at ${CHROMIUM}: run scripts/install-deps --web`);
  const profile = mkdtempSync(join(tmpdir(), 'havrenna-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [...FLAGS, ...extraFlags, `--user-data-dir=${profile}`],
    timeout: 60_000,
    protocolTimeout: 180_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A new page of `width`x`height` that records what went wrong while it ran: uncaught
// exceptions, console errors, requests that failed or were answered with an error status.
export async function openPage(browser, { width = 800, height = 600 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('console', (message) => {
    const favicon = message.location()?.url?.endsWith('/favicon.ico');
    if (message.type() === 'error' && !favicon) problems.push(`console.error: ${message.text()}`);
  });
  page.on('requestfailed', (request) =>
    problems.push(`request failed: ${request.url()} (${request.failure()?.errorText ?? 'no reason'})`),
  );
  // The browser asks for /favicon.ico on its own when a page names no icon; that is not
  // the page's request, and its console line is the browser's too.
  page.on('response', (response) => {
    if (response.status() >= 400 && !response.url().endsWith('/favicon.ico'))
      problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return { page, problems };
}

// Waits until `test()` run in the page returns a truthy value and returns it; gives up after
// `timeoutMs` with `what` and the last value seen.
export async function waitInPage(page, test, { timeoutMs, what, args = [] }) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await page.evaluate(test, ...args).catch((error) => `(evaluate failed: ${error.message})`);
    if (last && typeof last !== 'string') return last;
    if (last && typeof last === 'string' && !last.startsWith('(evaluate failed')) return last;
    if (Date.now() > deadline) throw new Error(`gave up after ${timeoutMs / 1000} s waiting for ${what}; last seen: ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Waits for the still page's title to become "done" or "failed: <reason>" and returns it.
export async function waitForTitle(page, timeoutMs) {
  return waitInPage(page, () => (document.title === 'done' || document.title.startsWith('failed') ? document.title : null), {
    timeoutMs,
    what: 'the page title to become "done" or "failed: ..."',
  });
}
