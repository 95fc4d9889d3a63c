// SPDX-License-Identifier: MIT
// The picture on every screen: a whole number of device pixels a page pixel where that is
// two or more; below that, at two or more device pixels a CSS pixel, the width it has; the
// whole screen in fullscreen and on a phone held sideways; the lab readout under the
// picture on a narrow screen, beside it on a wide one, and nothing that scrolls sideways.
// The zoom by its buttons,
// keys, the wheel on the pointer and a pinch.
// Usage: node fit.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { newContext, programs, open, status, waitFor, waitForPaused, click } from './harness.mjs';

const screens = {
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  small: { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  sideways: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  laptop: { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 },
  retina: { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 2 },
  tablet: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 },
  wide: { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 },
  desk: { viewport: { width: 1366, height: 900 }, deviceScaleFactor: 1 },
};

// A program's page on a screen, held at its start: the program has opened its picture, so
// the canvas has its size and the page its layout.
async function onScreen(screen, name) {
  const context = await newContext(screens[screen]);
  const page = await open(name, '?paused', 11, null, { context });
  page.closeAll = () => context.close();
  await waitForPaused(page, 0);
  return page;
}

// The picture's box and the page's, in CSS pixels.
function measure(page) {
  return page.evaluate(() => {
    const view = document.getElementById('view').getBoundingClientRect();
    const lab = document.getElementById('lab').getBoundingClientRect();
    const canvas = document.getElementById('screen');
    return {
      width: view.width, height: view.height, bottom: view.bottom, labTop: lab.top,
      pageWidth: canvas.width, innerWidth, innerHeight, ratio: devicePixelRatio,
      scrollWidth: document.scrollingElement.scrollWidth,
    };
  });
}

test('on phones every picture fills the width, the lab readout goes under it, nothing scrolls sideways', async () => {
  for (const screen of ['phone', 'small']) {
    for (const name of programs) {
      const page = await onScreen(screen, name);
      await click(page, 'lab');
      await waitFor(page, `!document.getElementById('lab').hidden`, 'the readout');
      const m = await measure(page);
      const what = `${name} on ${screen}`;
      assert.ok(m.width >= 0.9 * m.innerWidth, `${what}: the picture is ${m.width} of ${m.innerWidth} CSS pixels`);
      assert.ok(m.scrollWidth <= m.innerWidth, `${what}: the page is ${m.scrollWidth} wide on ${m.innerWidth}`);
      assert.ok(m.labTop >= m.bottom, `${what}: the readout at ${m.labTop}, over the picture ending at ${m.bottom}`);
      assert.deepEqual(page.failures, [], what);
      await page.closeAll();
    }
  }
});

// The readout's box and the canvas's, in CSS pixels, once the readout is shown with its
// charts' titles.
async function labAndCanvas(page) {
  await click(page, 'lab');
  await waitFor(page, `document.querySelectorAll('.lab-title')[1].textContent !== ''`, 'the readout and its titles');
  return page.evaluate(() => {
    const box = (e) => JSON.parse(JSON.stringify(e.getBoundingClientRect()));
    return {
      lab: box(document.getElementById('lab')), canvas: box(document.getElementById('screen')),
      titles: [...document.querySelectorAll('.lab-title')].map((t) => t.textContent),
      scrollWidth: document.scrollingElement.scrollWidth, innerWidth,
    };
  });
}
const apart = (a, b) => a.left >= b.right || b.left >= a.right || a.top >= b.bottom || b.top >= a.bottom;

test('on a wide screen the readout lies beside the picture, its charts titled with their span', async () => {
  for (const screen of ['wide', 'desk']) {
    for (const name of programs) {
      const page = await onScreen(screen, name);
      const m = await labAndCanvas(page);
      const what = `${name} on ${screen}`;
      assert.ok(apart(m.lab, m.canvas), `${what}: the readout ${JSON.stringify(m.lab)} over the picture ${JSON.stringify(m.canvas)}`);
      assert.ok(m.lab.right <= m.innerWidth && m.scrollWidth <= m.innerWidth, `${what}: the readout off the screen`);
      assert.match(m.titles[0], /^kinetic energy, last 600 frames, -?[\d.e+-]+ to -?[\d.e+-]+$/, what);
      assert.match(m.titles[1], /^momentum, last 600 frames, -?[\d.e+-]+ to -?[\d.e+-]+$/, what);
      // Hidden again (the readout, each ball's figures, none), the picture has its room back.
      await click(page, 'lab');
      await waitFor(page, `/^speed in pixels a frame/.test(document.getElementById('lab-note').textContent)`, 'the balls');
      await click(page, 'lab');
      await waitFor(page, `!document.getElementById('picture').classList.contains('beside')`, 'the room given back');
      assert.deepEqual(page.failures, [], what);
      await page.closeAll();
    }
  }
  // Where there is too little room the readout stays over the picture's corner, and the
  // page works on.
  const page = await onScreen('tablet', 'swarm2d');
  const m = await labAndCanvas(page);
  assert.ok(!apart(m.lab, m.canvas) && Math.abs(m.lab.left - m.canvas.left - 8) < 1, JSON.stringify(m));
  // A click on it moves it to the top right corner, then the bottom right.
  const labBox = () => page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('lab').getBoundingClientRect())));
  await page.click('#lab');
  let at = await labBox();
  assert.ok(Math.abs(m.canvas.right - at.right - 8) < 1 && Math.abs(at.top - m.lab.top) < 1, JSON.stringify(at));
  await page.click('#lab');
  at = await labBox();
  assert.ok(Math.abs(m.canvas.right - at.right - 8) < 1 && at.bottom > m.lab.bottom, JSON.stringify(at));
  await click(page, 'step');
  await waitForPaused(page, 1);
  assert.deepEqual(page.failures, []);
  await page.closeAll();
});

test('a phone held sideways gives the picture the whole height; a desktop a whole factor', async () => {
  let page = await onScreen('sideways', 'table3d');
  let m = await measure(page);
  assert.ok(Math.abs(m.height - m.innerHeight) < 1, `sideways: ${m.height} of ${m.innerHeight}`);
  assert.ok(m.scrollWidth <= m.innerWidth);
  await page.closeAll();

  // Whole device pixels a page pixel: 1 on a laptop's screen (no room for 2), 2 at twice
  // the pixels, 1 on a tablet's.
  for (const [screen, factor] of [['laptop', 1], ['retina', 2], ['tablet', 1]]) {
    page = await onScreen(screen, 'swarm2d');
    m = await measure(page);
    assert.equal((m.width * m.ratio) / m.pageWidth, factor, `${screen}: ${m.width} CSS pixels at ${m.ratio}`);
    await page.closeAll();
  }
});

test('fullscreen takes the whole screen at 4:3', async () => {
  const page = await onScreen('laptop', 'duo3d');
  await click(page, 'fullscreen');
  await waitFor(page, `document.fullscreenElement === document.getElementById('stage')`, 'fullscreen');
  await waitFor(page, `Math.abs(document.getElementById('view').getBoundingClientRect().height - innerHeight) < 1`,
                'the picture as high as the screen');
  const m = await measure(page);
  assert.ok(Math.abs(m.width - (m.height * 4) / 3) < 1, `${m.width} x ${m.height}`);
  await page.keyboard.press('Alt+Enter');
  await waitFor(page, `document.fullscreenElement === null`, 'fullscreen left by Alt+Enter');
  await page.closeAll();
});

// The zoom as the page shows it: the canvas's size over the picture's box, and the page
// pixel at the box's top-left corner.
const zoomOnView = () => {
  const view = document.getElementById('view').getBoundingClientRect();
  const canvas = document.getElementById('screen');
  const box = canvas.getBoundingClientRect();
  return {
    zoom: Math.round(box.width / view.width),
    left: Math.round(((view.left - box.left) * canvas.width) / box.width),
    top: Math.round(((view.top - box.top) * canvas.height) / box.height),
  };
};
const zoomShown = (page) => page.evaluate(zoomOnView);

test('the zoom: buttons, Alt+= and Alt+-, the wheel on the pointer, x1', async () => {
  const page = await onScreen('laptop', 'swarm2d');
  await click(page, 'zoom_in');
  await click(page, 'zoom_in');
  await waitFor(page, `/zoom 4x/.test(document.getElementById('status').textContent)`, 'zoom 4x');
  // Centred on the picture: a quarter of 640 x 480 from (240, 180).
  assert.deepEqual(await zoomShown(page), { zoom: 4, left: 240, top: 180 });
  await page.keyboard.press('Alt+Minus');
  await waitFor(page, `/zoom 2x/.test(document.getElementById('status').textContent)`, 'zoom 2x');
  assert.deepEqual(await zoomShown(page), { zoom: 2, left: 160, top: 120 });
  await click(page, 'normal');
  await waitFor(page, `!/zoom/.test(document.getElementById('status').textContent)`, 'zoom 1x');
  assert.deepEqual(await zoomShown(page), { zoom: 1, left: 0, top: 0 });

  // The wheel near the picture's top-left corner: the view goes as far there as it can.
  const box = await (await page.$('#view')).boundingBox();
  await page.mouse.move(box.x + 10, box.y + 10);
  await page.mouse.wheel(0, -100);
  await waitFor(page, `/zoom 2x/.test(document.getElementById('status').textContent)`, 'zoom 2x by the wheel');
  assert.deepEqual(await zoomShown(page), { zoom: 2, left: 0, top: 0 });
  // It follows the pointer, as the window's does, once the browser has handed the page
  // the moves (it does so at its next refresh).
  await page.mouse.move(box.x + box.width - 5, box.y + box.height - 5, { steps: 3 });
  const corner = { zoom: 2, left: 320, top: 240 };
  await waitFor(page, `JSON.stringify((${zoomOnView})()) === ${JSON.stringify(JSON.stringify(corner))}`,
                'the view at the pointer in the corner');
  await page.keyboard.press('Alt+Equal');
  await waitFor(page, `/zoom 4x/.test(document.getElementById('status').textContent)`, 'zoom 4x by Alt+=');
  assert.equal((await status(page)).paused, true);
  assert.deepEqual(page.failures, []);
  await page.closeAll();
});

test('a pinch on a phone zooms in on its middle and out again', async () => {
  const page = await onScreen('phone', 'swarm2d');
  const cdp = await page.context().newCDPSession(page);
  const box = await (await page.$('#view')).boundingBox();
  const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
  const fingers = (type, d) =>
    cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x: x - d, y, id: 1 }, { x: x + d, y, id: 2 }],
    });
  await fingers('touchStart', 20);
  for (let d = 25; d <= 40; d += 5) await fingers('touchMove', d); // 40 CSS pixels apart, then 80: one step
  await fingers('touchEnd');
  await waitFor(page, `/zoom 2x/.test(document.getElementById('status').textContent)`, 'zoom 2x by a pinch');
  // On the middle of the fingers, which the browser moves one at a time: within a few
  // page pixels of the picture's centre.
  const shown = await zoomShown(page);
  assert.equal(shown.zoom, 2);
  assert.ok(Math.abs(shown.left - 160) <= 6 && Math.abs(shown.top - 120) <= 6, JSON.stringify(shown));
  await fingers('touchStart', 60);
  for (let d = 50; d >= 30; d -= 5) await fingers('touchMove', d);
  await fingers('touchEnd');
  await waitFor(page, `!/zoom/.test(document.getElementById('status').textContent)`, 'zoom 1x by a pinch');
  assert.deepEqual(page.failures, []);
  await page.closeAll();
});
