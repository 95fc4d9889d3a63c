// SPDX-License-Identifier: MIT
// The page's Arrows button goes round: arrows and the centre of mass over the picture, then
// the trails too, then none; they are drawn on a layer of their own, so that the program's
// canvas and the page's PNG stay the recorder's picture of that frame.
// Usage: node arrows.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { open, waitFor, waitForPaused, click, stepTo, record, compareWithRecorder, download } from './harness.mjs';

// The layer's orange pixels (arrows.js: #ffa020, smoothed at its edges) in a box of
// picture pixels, and its green ones (the centre of mass, #40ff90) anywhere.
function layerPixels(page, box) {
  return page.evaluate(({ x, y, w, h }) => {
    const layer = document.getElementById('arrows');
    if (!layer || layer.hidden) return null;
    const fine = layer.width / document.getElementById('screen').width;
    const all = layer.getContext('2d').getImageData(0, 0, layer.width, layer.height);
    let orange = 0, green = 0;
    for (let i = 0; i < all.data.length; i += 4) {
      const [r, g, b, a] = all.data.subarray(i, i + 4);
      const px = (i / 4) % layer.width, py = Math.floor(i / 4 / layer.width);
      const inside = px >= x * fine && px < (x + w) * fine && py >= y * fine && py < (y + h) * fine;
      if (inside && a > 128 && r > 200 && g > 110 && g < 210 && b < 90) ++orange;
      if (a > 128 && r < 110 && g > 200 && b > 100 && b < 190) ++green;
    }
    return { orange, green };
  }, box);
}

// Two PNG files decoded by the browser: how many pixels differ.
function differing(page, a, b) {
  return page.evaluate(async (files) => {
    const decoded = [];
    for (const f of files) {
      const bytes = Uint8Array.from(atob(f), (ch) => ch.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      decoded.push(c.getImageData(0, 0, bitmap.width, bitmap.height).data);
    }
    if (decoded[0].length !== decoded[1].length) return -1;
    let count = 0;
    for (let i = 0; i < decoded[0].length; ++i) if (decoded[0][i] !== decoded[1][i]) ++count;
    return count;
  }, [a, b].map((f) => readFileSync(f).toString('base64')));
}

test('Arrows goes round arrows, trails and none, over the picture and never in it', async () => {
  const page = await open('duo2d', '?paused');
  await waitForPaused(page, 0);
  await stepTo(page, 40);
  assert.equal(await layerPixels(page, { x: 0, y: 0, w: 1, h: 1 }), null, 'no arrows before the button');
  // duo2d's ball 0 stands at (50, 200) moving right at 0.5 a frame, ball 1 at about 0.2:
  // the median is 40 pixels long, so ball 0's arrow reaches some 56 pixels to its right.
  await click(page, 'arrows');
  await waitFor(page, `!document.getElementById('arrows').hidden`, 'the arrows shown');
  const shown = await layerPixels(page, { x: 90, y: 197, w: 12, h: 7 });
  assert.ok(shown.orange > 0, 'an arrow to the right of ball 0');
  assert.ok(shown.green > 0, 'the centre of mass');
  const beyond = await layerPixels(page, { x: 120, y: 190, w: 40, h: 20 });
  assert.equal(beyond.orange, 0, 'ball 0\'s arrow ends near 56 pixels');

  const recorded = record(['duo2d', '--polls', '40']);
  const canvas = await compareWithRecorder(page, ['duo2d', '--polls', '40']);
  assert.equal(canvas.differing, 0, 'the program\'s canvas is its own');
  const png = await download(page, 'picture');
  assert.equal(await differing(page, png, recorded), 0, 'the page\'s PNG is the recorder\'s picture');

  await click(page, 'arrows');
  await stepTo(page, 41);
  assert.ok((await layerPixels(page, { x: 90, y: 197, w: 12, h: 7 })).orange > 0, 'the arrows stay with the trails');
  await click(page, 'arrows');
  await waitFor(page, `document.getElementById('arrows').hidden`, 'the arrows hidden at the third press');
  assert.deepEqual(page.failures, []);
  await page.close();
});
