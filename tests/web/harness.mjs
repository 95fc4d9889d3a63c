// SPDX-License-Identifier: MIT
// What the browser tests share: the site served on 127.0.0.1 as the README serves it,
// Debian's Chromium driven by playwright-core, and ways to reach a frame by pausing and
// stepping, to read the status line, and to hold the canvas against the native
// recorder's PNG of the same run. Every wait is for a state of the page (a frame, a
// pause, a number of display refreshes), with a deadline; none is for a length of time.
// Each test file is run as: node FILE.test.mjs SITE-DIR NATIVE-RECORDER
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { launchOptions, serve, statusFrame } from './chromium.mjs';

export const [site, nativeRecorder] = process.argv.slice(2);
export const work = mkdtempSync(path.join(tmpdir(), 'ballsim-browser-'));
export { statusFrame };
// Every program, as the one list of them in data/programs.cmake names them.
export const programs = readFileSync(new URL('../../data/programs.cmake', import.meta.url), 'utf8')
  .match(/^set\(BALLSIM_PROGRAMS ([\w ]+)\)$/m)[1].split(' ');

export let origin;
export let browser;
let server;

before(async () => {
  ({ server, origin } = await serve(site));
  browser = await chromium.launch(launchOptions);
});

after(async () => {
  await browser?.close();
  server?.kill();
  rmSync(work, { recursive: true, force: true });
});

// The site's service worker (sw.js) is blocked in the tests' browser contexts: once it has
// claimed a page, the page's requests go past the test's routes, and whether it has yet
// depends on the machine's load. Only the offline tests, which are about it, make
// contexts that let it in.
const noWorker = { serviceWorkers: 'block' };

// A browser context for the tests' pages, with these options (viewport, touch, permissions).
export async function newContext(options = {}) {
  const context = await browser.newContext({ ...noWorker, ...options });
  context.setDefaultTimeout(deadline);
  return context;
}

// A page of the site; with a time, the page's clock reads it, so that the program seeds
// its scene as the recorder does with --time; a script given runs before the page's own.
// options: the browser context's (viewport, touch), and within, a context to open it in.
export async function open(name, query = '', seconds = null, before = null, options = {}) {
  const { context, ...contextOptions } = options;
  const page = context
    ? await context.newPage()
    : await browser.newPage({ ...noWorker, viewport: { width: 1400, height: 900 }, acceptDownloads: true, ...contextOptions });
  page.setDefaultTimeout(deadline);
  const failures = [];
  page.on('pageerror', (e) => failures.push(e.message));
  page.on('requestfailed', (r) => failures.push('failed to load ' + r.url()));
  page.on('request', (r) => {
    if (!r.url().startsWith(origin)) failures.push('loaded from elsewhere: ' + r.url());
  });
  page.failures = failures;
  if (seconds !== null) await page.clock.setFixedTime(new Date(seconds * 1000));
  if (before) await page.addInitScript(before);
  await page.goto(`${origin}/${name}.html${query}`);
  return page;
}

// What the status line says: the frames answered, the speed, paused or not, and the
// rest (the zoom, a note).
export async function status(page) {
  const text = await page.textContent('#status');
  const m = /^frame (\d+) · (x[0-9/]+)( · paused)?(.*)$/.exec(text);
  assert.ok(m, 'status line: ' + text);
  return { frame: Number(m[1]), speed: m[2], paused: Boolean(m[3]), rest: m[4] };
}

// The longest any one wait may take on a loaded machine before the test gives up, as the
// window tests' limit; Playwright's own actions (a click, a load) are given as long.
export const deadline = 60000;

// Waits for a predicate of the page (or of a frame in it) to hold, and says what failed to
// come, with the status line, at the deadline.
export function waitFor(page, predicate, what, timeout = deadline) {
  return page.waitForFunction(predicate, undefined, { timeout }).catch(async (e) => {
    const line = await page.evaluate(() => document.getElementById('status')?.textContent).catch(() => undefined);
    throw new Error(`${what}: ${e.message.split('\n')[0]}; status "${line}"`);
  });
}

export async function waitForFrame(page, frame) {
  await waitFor(page, `(${statusFrame})() >= ${frame}`, `frame ${frame}`);
}

// Held at a frame: the status line names it, paused (a note may follow).
export async function waitForPaused(page, frame) {
  const wanted = `frame ${frame} · x1 · paused`;
  await waitFor(page, `document.getElementById('status').textContent.split(' · ').slice(0, 3).join(' · ') === ${JSON.stringify(wanted)}`, wanted);
}

// Gives up on a promise of the page's at a deadline, saying what it waited for.
function withDeadline(promise, what, timeout) {
  let timer;
  const deadline = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: not within ${timeout} ms`)), timeout);
  });
  return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

// Lets n display refreshes of the page go by, counted by the browser's own callback, or by
// the one a test kept as window.ballsimRefresh before wrapping the page's: a page held at a
// frame is seen to stay there over them, where a running one would have moved on.
export function waitForRefreshes(page, n, timeout = deadline) {
  const counted = page.evaluate(
    (n) =>
      new Promise((done) => {
        const refresh = window.ballsimRefresh ?? window.requestAnimationFrame;
        let left = n;
        const tick = () => (--left > 0 ? refresh(tick) : done());
        refresh(tick);
      }),
    n
  );
  return withDeadline(counted, `${n} display refreshes`, timeout);
}

// Frames the program ran and display refreshes the page had between two changes of the
// status line at least n refreshes apart. The line names the running frame at most four
// times a second, exactly when it changes: read at its changes, the count is exact.
export function pace(page, n = 60, timeout = deadline) {
  const measured = page.evaluate(
    ([statusFrameSource, n]) =>
      new Promise((resolve) => {
        const frameNow = new Function('return (' + statusFrameSource + ')()');
        let first = null;
        let refreshes = 0;
        let done = false;
        const observer = new MutationObserver(() => {
          if (first === null) {
            first = frameNow();
            refreshes = 0;
          } else if (refreshes >= n) {
            done = true;
            observer.disconnect();
            resolve({ frames: frameNow() - first, refreshes });
          }
        });
        observer.observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
        const tick = () => {
          ++refreshes;
          if (!done) requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    [String(statusFrame), n]
  );
  return withDeadline(measured, `the pace over ${n} display refreshes`, timeout);
}

export async function click(page, command) {
  await page.click(`button[data-command="${command}"]`);
}

export async function ends(page) {
  await waitFor(page, `!document.getElementById('ended').hidden`, 'the page saying the program ended');
  assert.match(await page.textContent('#ended'), /has ended/);
}

// Steps the held program with the page's step button up to a frame.
export async function stepTo(page, frame) {
  const now = (await status(page)).frame;
  await page.evaluate((n) => {
    const step = document.querySelector('button[data-command="step"]');
    for (let i = 0; i < n; ++i) step.click();
  }, frame - now);
  await waitForPaused(page, frame);
}

let compared = 0;

// The canvas against a PNG file, pixel by pixel. The file's bytes go into the page with
// the call: no request, which a service worker could answer in the test's stead.
export async function compareWithFile(page, file) {
  return page.evaluate(async (png) => {
    const c = document.getElementById('screen');
    const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const bytes = Uint8Array.from(atob(png), (ch) => ch.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const other = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    other.drawImage(bitmap, 0, 0);
    const wanted = other.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let differing = 0;
    let lit = 0;
    let red = 0;
    for (let i = 0; i < shown.length; i += 4) {
      if (shown[i] !== wanted[i] || shown[i + 1] !== wanted[i + 1] || shown[i + 2] !== wanted[i + 2]) ++differing;
      if (shown[i] || shown[i + 1] || shown[i + 2]) ++lit;
      if (shown[i] === 255 && shown[i + 1] === 85 && shown[i + 2] === 85) ++red;
    }
    return { size: [bitmap.width, bitmap.height], canvas: [c.width, c.height], differing, lit, red };
  }, readFileSync(file).toString('base64'));
}

// The native recorder's PNG of a run.
export function record(args) {
  const file = path.join(work, `recorded-${++compared}.png`);
  execFileSync(nativeRecorder, [...args, '--png', file]);
  return file;
}

// The held canvas against the native recorder's PNG of the same run: the page held at
// frame N shows what the recorder writes at --polls N.
export async function compareWithRecorder(page, args) {
  return compareWithFile(page, record(args));
}

// The canvas's pixels, to hold two pictures of the page against each other.
export function pixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data).join();
  });
}

// The options of a session file, one a line, without its comments.
export function optionsOf(file) {
  return readFileSync(file, 'utf8').split('\n').filter((line) => line && !line.startsWith('#'));
}

// Presses a page button (a selector, or a viewer action's name) and returns the file that
// it makes the browser download.
export async function download(page, command) {
  const selector = command.startsWith('#') ? command : `button[data-command="${command}"]`;
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const folder = path.join(work, `download-${++compared}`); // each page numbers its files from 1
  mkdirSync(folder);
  const saved = path.join(folder, file.suggestedFilename());
  await file.saveAs(saved);
  return saved;
}
