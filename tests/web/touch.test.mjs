// SPDX-License-Identifier: MIT
// The page on a phone (390 x 844 CSS pixels at 3 device pixels a pixel, touch): the
// program's keys are buttons under the picture that feed the same latch as the keyboard
// (Scatter is Enter, End is Esc; table3d's Shoot charges while held and fires on release,
// Follow is a), a drag on table3d's picture turns its camera as the mouse does, with no
// pointer lock, and a session saved on the phone is the recorder's run, pixel for pixel.
// Every button is at least 44 CSS pixels across and down.
// Usage: node touch.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  newContext, open, status, waitFor, waitForPaused, ends, stepTo, compareWithRecorder, record, compareWithFile,
  download, optionsOf
} from './harness.mjs';

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Touches put in as the touch screen sends them, through the browser's own input.
async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, x, y) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  return {
    down: (x, y) => send('touchStart', x, y),
    move: (x, y) => send('touchMove', x, y),
    up: () => send('touchEnd'),
  };
}

async function centreOf(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

async function openOnPhone(name, query, seconds) {
  const context = await newContext({ ...phone, acceptDownloads: true });
  const page = await open(name, query, seconds, null, { context });
  page.closeAll = () => context.close();
  return page;
}

test('swarm2d on a phone: Scatter is Enter, End is Esc, and every button takes a thumb', async () => {
  const page = await openOnPhone('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  const small = await page.$$eval('button', (buttons) =>
    buttons.filter((b) => b.offsetParent !== null)
      .map((b) => [b.textContent, b.getBoundingClientRect()])
      .filter(([, r]) => r.width < 44 || r.height < 44)
      .map(([text, r]) => `${text} ${Math.round(r.width)}x${Math.round(r.height)}`));
  assert.deepEqual(small, [], 'buttons smaller than a thumb');
  const touchKeys = await page.$$eval('#touch button', (buttons) => buttons.map((b) => [b.textContent, b.dataset.key]));
  assert.deepEqual(touchKeys, [['End', 'Escape'], ['Scatter', 'Enter']]);
  // The first hint names the buttons, not keys a phone has not got.
  assert.equal((await page.innerText('#first')).trim(), 'Impact goes on to the next impact · Lab shows the readout');

  await stepTo(page, 30);
  await page.tap('#touch button[data-key="Enter"]');
  await stepTo(page, 32);
  const m = await compareWithRecorder(page, ['swarm2d', '--time', '11', '--key', '32:enter', '--polls', '32']);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s run with Enter');
  const [saved] = await Promise.all([page.waitForEvent('download'), page.tap('button[data-command="save_session"]')]);
  const file = await saved.path();
  assert.deepEqual(optionsOf(file), ['swarm2d', '--time 11', '--key 32:13', '--polls 32']);

  // End while paused lets the run go on until the program reads it, as Esc does.
  await page.tap('#touch button[data-key="Escape"]');
  await ends(page);
  assert.deepEqual(page.failures, []);
  await page.closeAll();
});

test('table3d on a phone: a drag turns the table, Shoot fires, and the session is the recorder\'s run', async () => {
  const page = await openOnPhone('table3d', '?paused', 2666);
  await waitForPaused(page, 0);
  const touchKeys = await page.$$eval('#touch button', (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(touchKeys, ['End', 'Scatter', 'Shoot', 'Follow']);
  assert.match(await page.innerText('#hint'), /^Drag on the picture to turn the camera\.$/);
  assert.equal((await page.innerText('#first')).replace(/\s+/g, ' ').trim(),
               'Impact goes on to the next impact · Lab shows the readout · hold Shoot, let go to shoot');
  assert.equal(await page.isVisible('button[data-command="release_mouse"]'), false, 'a mouse to let go of on a phone');
  await stepTo(page, 20);
  const at20 = record(['table3d', '--time', '2666', '--polls', '25']);

  // A drag across the picture while held: the motion joins at the next poll, as the
  // mouse's does, and no pointer lock is asked for.
  const hand = await finger(page);
  const [x, y] = await centreOf(page, '#screen');
  await hand.down(x, y);
  for (let i = 1; i <= 5; ++i) await hand.move(x + 12 * i, y + 3 * i);
  await hand.up();
  await stepTo(page, 25);
  assert.equal(await page.evaluate(() => document.pointerLockElement), null, 'no pointer lock on touch');
  assert.ok((await compareWithFile(page, at20)).differing > 0, 'the drag turned the table');

  // Shoot held over twelve frames charges twelve steps, and fires when let go.
  const [sx, sy] = await centreOf(page, '#touch button[data-key=" "]');
  await hand.down(sx, sy);
  await stepTo(page, 37);
  await hand.up();
  await stepTo(page, 90);
  const file = await download(page, 'save_session');
  const options = optionsOf(file);
  // The window's tests play this very session (sessions.sh): the page's run, there too.
  assert.deepEqual(options, optionsOf(new URL('../window/page-table3d.session', import.meta.url)));
  const spaces = options.filter((o) => /^--key \d+:32$/.test(o)).length;
  const motion = options.filter((o) => o.startsWith('--mouse ')).length;
  assert.ok(spaces >= 10, `${spaces} spaces in the session: ${options.join(' ')}`);
  assert.ok(motion >= 1, 'the drag is in the session');
  const m = await compareWithRecorder(page, ['@' + file]);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s run of the session');
  const withoutShot = options.filter((o) => !/^--key /.test(o)).flatMap((o) => o.split(' '));
  assert.ok((await compareWithRecorder(page, withoutShot)).differing > 0, 'the shot moved the balls');
  assert.equal((await status(page)).frame, 90);
  assert.deepEqual(page.failures, []);
  await page.closeAll();
});
