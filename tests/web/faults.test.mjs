// SPDX-License-Identifier: MIT
// The page where it could go wrong quietly: opened from disk (or without its program's
// WebAssembly) it says how to serve it; after a program has ended only what still means
// something is on offer, and Enter runs it again; Tab moves the focus through the
// buttons and never reaches the program; the index's pictures lie inside their tiles; the
// rows of the table of window and page that no other test holds (mute, the keys); and the
// keys that the browser keeps for itself reach it, and each action's Alt and a letter its action.
// Usage: node faults.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  newContext, site, open, status, waitFor, waitForFrame, waitForPaused, ends, stepTo, download, optionsOf
} from './harness.mjs';

const serveIt = /serve this folder, for example with python3 -m http\.server/;

async function disk(page) {
  await waitFor(page, `!document.getElementById('disk').hidden`, 'the word on serving');
  return (await page.textContent('#disk')).replace(/\s+/g, ' ');
}

test('opened from disk, or with its WebAssembly missing, the page says to serve the folder', async () => {
  const context = await newContext();
  for (const name of ['index', 'duo2d', 'table3d']) {
    const page = await context.newPage();
    await page.goto(pathToFileURL(path.join(path.resolve(site), name + '.html')).href);
    assert.match(await disk(page), serveIt, name);
    assert.ok(await page.isVisible('#disk'), `${name}: the word is shown`);
    await page.close();
  }
  await context.close();

  // Served, the word stays down, on the index and on a page that runs.
  for (const name of ['index', 'swarm2d']) {
    const page = await open(name);
    if (name !== 'index') await waitForFrame(page, 5);
    else await page.waitForLoadState('load');
    assert.ok(await page.isHidden('#disk'), `${name} served: no word on serving`);
    assert.deepEqual(page.failures, []);
    await page.close();
  }

  // Served, but the program's WebAssembly cannot be had: the same word, with what failed.
  const page = await open('swarm2d', '', null, null, {});
  await page.route('**/swarm2d.wasm', (route) => route.fulfill({ status: 404, body: 'not here' }));
  await page.reload();
  assert.match(await disk(page), /could not load/);
  assert.match(await disk(page), serveIt);
  await page.close();
});

// Whether each of the page's buttons can be pressed, by its command, id or text.
function pressable(page) {
  return page.$$eval('#stage button, aside button', (buttons) =>
    Object.fromEntries(buttons.filter((b) => b.offsetParent !== null)
      .map((b) => [b.dataset.command || b.id || b.textContent, !b.disabled])));
}

test('swarm2d ended: the viewer\'s buttons off, no recording; Enter, Restart, Scatter run it again', async () => {
  const page = await open('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  const live = await pressable(page);
  assert.ok(Object.values(live).every(Boolean), 'every button is on while it runs: ' + JSON.stringify(live));

  await page.keyboard.press('Escape');
  await ends(page);
  const after = await pressable(page);
  // What still means something once the run is over: its last picture, the keys, a
  // fullscreen, a session opened, a new run.
  const on = Object.keys(after).filter((b) => after[b]).sort();
  assert.deepEqual(on, ['again', 'fullscreen', 'help', 'open', 'picture', 'restart']);
  for (const b of ['pause', 'step', 'step_back', 'next_impact', 'recording', 'lab', 'zoom_in', 'zoom_out',
                   'save_session', 'data', 'link', 'mute'])
    assert.equal(after[b], false, `${b} after the end`);

  // A button that is off does nothing, now or to the next run (the Lab button would show
  // its readout there); no recording starts, which the status line of the next run shows.
  await page.click('button[data-command="lab"]', { force: true });
  await page.keyboard.press('Control+F7');

  await page.keyboard.press('Enter');
  await waitFor(page, `document.getElementById('ended').hidden`, 'the program running again');
  await waitForFrame(page, 30);
  assert.equal((await status(page)).paused, false, 'the new run is not held');
  assert.ok(await page.isHidden('#lab'), 'the lab readout stays down');
  assert.doesNotMatch(await page.textContent('#status'), /recording/);
  assert.ok(Object.values(await pressable(page)).every(Boolean), 'every button is on again');

  // Restart after the end is a new run too.
  await page.keyboard.press('Escape');
  await ends(page);
  await page.click('button[data-command="restart"]');
  await waitFor(page, `document.getElementById('ended').hidden`, 'the program running after Restart');
  await waitForFrame(page, 5);
  assert.deepEqual(page.failures, []);
  await page.close();

  // On a phone, End is off after the end and Scatter, which is Enter, runs it again.
  const phone = await newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                   isMobile: true, hasTouch: true });
  const touched = await open('swarm2d', '', 11, null, { context: phone });
  await waitForFrame(touched, 5);
  await touched.tap('#touch button[data-key="Escape"]');
  await ends(touched);
  const keys = await touched.$$eval('#touch button', (buttons) => buttons.map((b) => [b.textContent, !b.disabled]));
  assert.deepEqual(keys, [['End', false], ['Scatter', true]]);
  await touched.tap('#touch button[data-key="Enter"]');
  await waitFor(touched, `document.getElementById('ended').hidden`, 'the program running again after Scatter');
  await waitForFrame(touched, 5);
  assert.deepEqual(touched.failures, []);
  await phone.close();
});

// The focused element, as a name: its command, id or tag.
const focused = () => {
  const e = document.activeElement;
  return e === document.body ? 'body' : e.dataset.command || e.id || e.tagName.toLowerCase();
};

test('swarm2d: Tab moves the focus, Enter presses the focused button, the session holds no Tab', async () => {
  const page = await open('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  await stepTo(page, 3);
  const seen = [];
  for (let i = 0; i < 6; ++i) {
    await page.keyboard.press('Tab');
    seen.push(await page.evaluate(focused));
  }
  assert.ok(!seen.includes('body'), 'the focus stays on the page\'s controls: ' + seen.join(' '));
  assert.equal(new Set(seen).size, seen.length, 'each Tab moves on: ' + seen.join(' '));
  assert.ok(seen.includes('pause'), 'the Pause button is reached: ' + seen.join(' '));
  await page.keyboard.press('Shift+Tab');
  assert.equal(await page.evaluate(focused), seen[seen.length - 2], 'Shift+Tab goes back');
  await stepTo(page, 6);

  // A key the program reads and ignores is in the session; Tab is not.
  await page.keyboard.press('x');
  await stepTo(page, 9);

  // On the Pause button, Enter is the button's: the run resumes, and no Enter reaches it.
  await page.focus('button[data-command="pause"]');
  await page.keyboard.press('Enter');
  await waitFor(page, `!document.body.classList.contains('paused')`, 'resumed by Enter on the Pause button');
  assert.equal(await page.evaluate(focused), 'pause', 'the focus stays where the keyboard put it');
  await page.keyboard.press('Enter');
  await waitFor(page, `document.body.classList.contains('paused')`, 'paused by Enter on the Pause button');
  const held = (await status(page)).frame;

  const file = await download(page, 'save_session');
  const keys = optionsOf(file).filter((o) => o.startsWith('--key '));
  assert.deepEqual(keys, ['--key 8:120'], 'the keys that reached the program');
  assert.ok(optionsOf(file).includes(`--polls ${held}`));
  assert.deepEqual(page.failures, []);
  await page.close();
});

test('the index\'s pictures lie inside their tiles at every width', async () => {
  for (const width of [1366, 1024, 390, 360]) {
    const context = await newContext({ viewport: { width, height: 800 } });
    const page = await open('index', '', null, null, { context });
    await page.waitForLoadState('load');
    const m = await page.$$eval('a.tile', (tiles) => tiles.map((t) => {
      const tile = t.getBoundingClientRect();
      const img = t.querySelector('img').getBoundingClientRect();
      return { left: img.left - tile.left, right: tile.right - img.right, width: img.width, height: img.height };
    }));
    const scrollWidth = await page.evaluate(() => document.scrollingElement.scrollWidth);
    for (const [i, t] of m.entries()) {
      const what = `tile ${i + 1} at ${width} px`;
      assert.ok(t.left >= 0 && t.right >= 0, `${what}: the picture sticks out by ${-Math.min(t.left, t.right)} px`);
      assert.ok(t.width >= 280, `${what}: the picture is ${t.width} px wide`);
      assert.ok(Math.abs(t.width * 3 - t.height * 4) < 2, `${what}: the picture is ${t.width}x${t.height}, not 4:3`);
    }
    assert.ok(scrollWidth <= width, `at ${width} px the index is ${scrollWidth} px wide`);
    await context.close();
  }
});

test('swarm2d: Mute and Alt+M, Keys and Alt+K do as the table of window and page says', async () => {
  const page = await open('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  const muted = (yes) => `${yes ? '' : '!'}/ · muted/.test(document.getElementById('status').textContent)`;
  await page.click('button[data-command="mute"]');
  await waitFor(page, muted(true), 'muted by its button');
  await page.keyboard.press('Alt+KeyM');
  await waitFor(page, muted(false), 'unmuted by Alt+M');
  assert.ok(await page.isVisible('#keymap'), 'the keys are listed at first');
  await page.click('button[data-command="help"]');
  await waitFor(page, `document.getElementById('keymap').hidden`, 'the keys hidden by Keys');
  await page.keyboard.press('Alt+KeyK');
  await waitFor(page, `!document.getElementById('keymap').hidden`, 'the keys shown again by Alt+K');
  assert.deepEqual(page.failures, []);
  await page.close();
});

// Every action's key of Alt and a letter, as in the window, and what shows that it reached
// its action: for the viewer's, the number the program's viewer takes (the action's place
// in the list, from 1); for the page script's own, what it does.
const altKeys = [
  ['P', 'pause'], ['N', 'step'], ['B', 'step_back'], ['I', 'next_impact'], ['H', 'slower'], ['T', 'faster'],
  ['X', 'normal'], ['Z', 'zoom_in'], ['O', 'zoom_out'], ['S', 'picture'], ['G', 'recording'], ['V', 'save_session'],
  ['R', 'restart'], ['K', 'help'], ['L', 'lab'], ['W', 'arrows'], ['U', 'fullscreen'], ['C', 'release_mouse'],
  ['M', 'mute'],
  ['A', 'data'], // last: its downloads come after the rest
];
const scriptDone = {
  recording: `document.getElementById('record').textContent === 'Stop recording'`,
  help: `document.getElementById('keymap').hidden`,
  fullscreen: `document.fullscreenElement !== null`,
};

test('swarm2d: each action\'s Alt and a letter reaches that action', async () => {
  // Every action the page has: those the list gives no place there ("none") are not on it.
  const listed = [...readFileSync(path.join(site, 'page.js'), 'utf8').matchAll(/\{ name: '(\w+)',.*? page: '(\w+)'/g)]
    .filter((m) => m[2] !== 'none')
    .map((m) => m[1]);
  assert.deepEqual(altKeys.map(([, name]) => name).sort(), [...listed].sort(), 'the table holds every action');
  const page = await open('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  await page.evaluate(() => {
    const next = ballsimPage.nextAction;
    window.ballsimTaken = [];
    ballsimPage.nextAction = () => {
      const a = next();
      if (a) window.ballsimTaken.push(a);
      return a;
    };
  });
  for (const [letter, name] of altKeys) {
    const key = 'Alt+Key' + letter;
    if (name === 'picture') {
      const [file] = await Promise.all([page.waitForEvent('download'), page.keyboard.press(key)]);
      assert.match(file.suggestedFilename(), /^swarm2d-\d{4}\.png$/, key);
    } else if (scriptDone[name]) {
      await page.keyboard.press(key);
      await waitFor(page, scriptDone[name], `${name} by ${key}`);
    } else {
      await page.evaluate(() => (window.ballsimTaken = []));
      await page.keyboard.press(key);
      await waitFor(page, `window.ballsimTaken.length > 0`, `an action by ${key}`);
      assert.deepEqual(await page.evaluate(() => window.ballsimTaken), [listed.indexOf(name) + 1], `${name} by ${key}`);
    }
  }
  assert.deepEqual(page.failures, []);
  await page.close();
});

// Each key pressed, and whose it is: the browser's (the page leaves its default action
// alone: the browser closes the tab on Ctrl+W, reloads on Ctrl+R and F5), or the page's or
// the program's, which the page keeps from the browser.
const owners = [
  ['F1', 'browser'], ['F5', 'browser'], ['F11', 'browser'], ['Control+KeyP', 'browser'], ['Control+KeyR', 'browser'],
  ['Control+KeyW', 'browser'], ['Control+F5', 'browser'], ['Alt+KeyK', 'page'], ['KeyX', 'program'],
];

test('swarm2d: F1, F5, F11, Ctrl+P, Ctrl+R, Ctrl+W and Ctrl+F5 reach the browser; the page\'s keys do not', async () => {
  const page = await open('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  // Every press, looked at once the page's handlers have all had it.
  await page.evaluate(() => {
    window.ballsimPresses = [];
    window.addEventListener('keydown', (e) => window.ballsimPresses.push(e), true);
  });
  for (const [key, owner] of owners) {
    await page.keyboard.press(key);
    const press = await page.evaluate(() => {
      const e = window.ballsimPresses.at(-1);
      return { code: e.code, kept: e.defaultPrevented };
    });
    assert.equal(press.code, key.split('+').at(-1), `${key}: the press seen`);
    assert.equal(press.kept, owner !== 'browser', `${key} is the ${owner}'s`);
  }
  assert.deepEqual(page.failures, []);
  await page.close();
});
