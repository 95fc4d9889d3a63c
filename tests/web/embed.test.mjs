// SPDX-License-Identifier: MIT
// NAME.html?embed in a frame, as the index tells a lesson's page to frame it: the picture
// fitted to the frame, and one bar of Pause, Step, Restart and the program's own keys;
// no header, no other buttons, no key list, no status line, nothing scrolls; the bar's
// buttons work.
// Usage: node embed.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { newContext, origin, statusFrame, waitFor } from './harness.mjs';

// The index's example of a frame, as it shows it.
async function indexExample() {
  const context = await newContext();
  const page = await context.newPage();
  await page.goto(`${origin}/index.html`);
  const example = await page.textContent('footer pre');
  await context.close();
  return example;
}

// A lesson's page holding the frame, served beside the site.
async function host(frameHtml, viewport = { width: 1200, height: 900 }) {
  const page = await (await newContext({ viewport })).newPage();
  const url = `${origin}/lesson.html`;
  await page.route(url, (route) => route.fulfill({ contentType: 'text/html', body: `<!doctype html><body>${frameHtml}</body>` }));
  const failures = [];
  page.on('pageerror', (e) => failures.push(e.message));
  page.on('requestfailed', (r) => failures.push('failed to load ' + r.url()));
  await page.goto(url);
  const frame = await (await page.$('iframe')).contentFrame();
  await waitFor(frame, `/frame [1-9]/.test(document.getElementById('status').textContent)`, 'the framed program running');
  return { page, frame, failures };
}

// What the framed page shows: its visible buttons, the picture's box and the bar's, the
// parts that are to be hidden that are not, and whether it scrolls.
function shown(frame) {
  return frame.evaluate(() => {
    const visible = (e) => e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    const box = (e) => e.getBoundingClientRect().toJSON();
    return {
      buttons: [...document.querySelectorAll('button')].filter(visible).map((b) => b.textContent),
      view: box(document.getElementById('view')),
      bar: box(document.getElementById('touch')),
      size: [innerWidth, innerHeight],
      unhidden: ['header', 'aside', '#keymap', '#status', '#first', 'a[href="index.html"]']
        .filter((s) => visible(document.querySelector(s))),
      scrolls: document.documentElement.scrollWidth > innerWidth || document.documentElement.scrollHeight > innerHeight,
    };
  });
}

test('the index\'s example frames a program\'s picture and its bar', async () => {
  const example = await indexExample();
  assert.match(example, /^<iframe src="duo2d\.html\?embed" width="\d+" height="\d+"[^>]*><\/iframe>$/);
  // The example as it stands, then a wide and a tall frame of other programs.
  const cases = [
    ['duo2d', example, ['End']],
    ['swarm2d', example.replace('duo2d', 'swarm2d').replace(/width="\d+" height="\d+"/, 'width="900" height="360"'),
     ['End', 'Scatter']],
    ['table3d', example.replace('duo2d', 'table3d').replace(/width="\d+" height="\d+"/, 'width="420" height="640"'),
     ['End', 'Scatter', 'Shoot', 'Follow']],
  ];
  for (const [name, html, keys] of cases) {
    const { page, frame, failures } = await host(html);
    const s = await shown(frame);
    const [width, height] = s.size;
    assert.deepEqual(s.buttons, ['Pause', 'Step', 'Restart', ...keys], name + ': the bar');
    assert.deepEqual(s.unhidden, [], name + ': shown in the frame');
    assert.equal(s.scrolls, false, name + ': the frame scrolls');
    // Inside the frame, above the bar, and as large as the room allows one way or the other.
    assert.ok(s.view.left >= 0 && s.view.right <= width && s.view.top >= 0 && s.view.bottom <= s.bar.top,
              `${name}: the picture ${JSON.stringify(s.view)} outside its room in ${width}x${height} above ${s.bar.top}`);
    assert.ok(s.view.width >= 0.97 * width || s.view.height >= 0.9 * s.bar.top,
              `${name}: the picture ${s.view.width}x${s.view.height} does not fill ${width}x${s.bar.top}`);
    // The bar's buttons reach the program: Pause holds it, Step moves one frame, Restart
    // starts the count again.
    await frame.click('button[data-command="pause"]');
    await waitFor(frame, `/paused/.test(document.getElementById('status').textContent)`, name + ': paused by the bar');
    const held = await frame.evaluate(statusFrame);
    await frame.click('button[data-command="step"]');
    await waitFor(frame, `(${statusFrame})() === ${held + 1}`, name + ': stepped by the bar');
    await frame.click('button[data-command="restart"]');
    await waitFor(frame, `(${statusFrame})() === 0`, name + ': restarted by the bar');
    assert.deepEqual(failures, [], name);
    await page.context().close();
  }
});
