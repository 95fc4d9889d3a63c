// SPDX-License-Identifier: MIT
// The page at rest: a paused program asks for no display refresh and puts nothing on its
// canvas, whatever the page does meanwhile, and a step shows the exact frame; each frame
// puts on the canvas the rectangle of the pixels it changed, and nothing when none changed.
// The counts come from the page's own requestAnimationFrame and putImageData, wrapped
// before the page's scripts run.
// Usage: node idle.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  open, status, waitFor, waitForFrame, waitForPaused, waitForRefreshes, click, stepTo, compareWithRecorder
} from './harness.mjs';

// The browser's own callback is kept as window.ballsimRefresh, which waitForRefreshes counts by.
function counting() {
  const refresh = window.requestAnimationFrame.bind(window);
  window.ballsimRefresh = refresh;
  window.ballsimAsked = 0;
  window.requestAnimationFrame = (callback) => {
    ++window.ballsimAsked;
    return refresh(callback);
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.ballsimPuts = [];
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    window.ballsimPuts.push(rest.length === 6 ? rest.slice(2) : [0, 0, image.width, image.height]);
    return put.call(this, image, ...rest);
  };
}

// The refreshes the page asked for and the rectangles it put since the last call.
const taken = (page) =>
  page.evaluate(() => {
    const seen = { asked: window.ballsimAsked, puts: window.ballsimPuts };
    window.ballsimAsked = 0;
    window.ballsimPuts = [];
    return seen;
  });

test('swarm2d: paused, the page does nothing at a refresh, whatever happens; a step shows its frame', async () => {
  const page = await open('swarm2d', '', 7, counting);
  await waitForFrame(page, 20);
  await click(page, 'pause');
  await waitFor(page, `/ · paused/.test(document.getElementById('status').textContent)`, 'paused');
  const held = (await status(page)).frame;
  await taken(page);
  await waitForRefreshes(page, 20);
  assert.deepEqual(await taken(page), { asked: 0, puts: [] }, 'held, over 20 refreshes');

  // Events that ask nothing of the program wake it for a look, and it goes back to waiting.
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + 10, box.y + 10);
  await page.mouse.move(box.x + 100, box.y + 80);
  await page.setViewportSize({ width: 1200, height: 800 });
  await page.keyboard.down('Shift');
  await page.keyboard.up('Shift');
  await waitForRefreshes(page, 20);
  assert.deepEqual(await taken(page), { asked: 0, puts: [] }, 'held, after moves, a resize and a key');
  assert.equal((await status(page)).frame, held);

  // A step runs one frame and shows it: the status line names it, the canvas is the
  // recorder's picture of it, and the page is at rest again.
  await stepTo(page, held + 1);
  const m = await compareWithRecorder(page, ['swarm2d', '--time', '7', '--polls', String(held + 1)]);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s PNG');
  assert.ok((await taken(page)).puts.length > 0, 'the step put its frame');
  await waitForRefreshes(page, 20);
  assert.deepEqual(await taken(page), { asked: 0, puts: [] }, 'held after the step');

  // The lab shown while held is drawn at once for the frame held, and asks no refresh either.
  await click(page, 'lab');
  await waitFor(page, `!document.getElementById('lab').hidden`, 'the lab readout shown');
  assert.match(await page.textContent('#lab-text'), new RegExp(`^frame ${held + 1}(?!\\d)`));
  await taken(page);
  await waitForRefreshes(page, 20);
  assert.deepEqual(await taken(page), { asked: 0, puts: [] }, 'held with the lab shown');
  assert.deepEqual(page.failures, []);
  await page.close();
});

// Where the canvas differs from what it showed at the last call: [left, top, width,
// height], or null where it does not.
const changedRectangle = (page) =>
  page.evaluate(() => {
    const c = document.getElementById('screen');
    const now = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const was = window.ballsimWas || now;
    window.ballsimWas = now;
    let left = c.width, right = -1, top = -1, bottom = -1;
    for (let i = 0; i < now.length; i += 4) {
      if (now[i] === was[i] && now[i + 1] === was[i + 1] && now[i + 2] === was[i + 2]) continue;
      const x = (i / 4) % c.width, y = Math.floor(i / 4 / c.width);
      if (top < 0) top = y;
      bottom = y;
      left = Math.min(left, x);
      right = Math.max(right, x);
    }
    return top < 0 ? null : [left, top, right - left + 1, bottom - top + 1];
  });

for (const [name, frames] of [['duo2d', 40], ['table3d', 40], ['crowd3d', 12]]) {
  test(`${name}: each step puts the rectangle of the pixels it changed, and nothing when none changed`, async () => {
    const page = await open(name, '?paused', 5, counting);
    await waitForPaused(page, 0);
    const [width, height] = await page.evaluate(() => {
      const c = document.getElementById('screen');
      return [c.width, c.height];
    });
    await changedRectangle(page);
    let unchanged = 0;
    let partial = 0;
    for (let frame = 1; frame <= frames; ++frame) {
      await taken(page);
      await stepTo(page, frame);
      const changed = await changedRectangle(page);
      const { puts } = await taken(page);
      if (changed === null) {
        assert.deepEqual(puts, [], `frame ${frame} changed nothing`);
        ++unchanged;
      } else {
        assert.deepEqual(puts, [changed], `frame ${frame}: one put, of the rectangle changed`);
        if (changed[2] * changed[3] < (width * height) / 2) ++partial;
      }
    }
    // Each program has frames that change little of the picture, or none of it.
    assert.ok(unchanged + partial > 0, `${unchanged} frames unchanged, ${partial} changed in part`);
    assert.deepEqual(page.failures, []);
    await page.close();
  });
}
