// SPDX-License-Identifier: MIT
// A run shared as a link: made at frame N, opened in another page it shows frame N held,
// pixel for pixel; a ten-minute swarm2d with twenty Enters is a few hundred characters; a
// run too long for a link offers its session file; and a link that is damaged, of another
// program, longer than a link may be, or unpacking past the bound is one line on the page,
// after which the program starts anew.
// Usage: node links.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import path from 'node:path';
import {
  newContext, open, status, waitFor, waitForFrame, waitForPaused, click, stepTo, compareWithRecorder, download,
  pixels,
} from './harness.mjs';

// A page whose clipboard the page may write, as a person's browser lets it after a click.
async function withClipboard() {
  return newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true,
                     permissions: ['clipboard-read', 'clipboard-write'] });
}

async function makeLink(page) {
  await page.click('#link');
  await waitFor(page, `/a link to frame/.test(document.querySelector('#message span').textContent)`, 'the link made');
  return page.url();
}

// What follows the page's name in a link: its query and its fragment.
function linkQuery(address) {
  const url = new URL(address);
  return url.search + url.hash;
}

async function dropFile(page, text) {
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.items.add(new File([text], 'run.session'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, text);
}

async function messageOf(page) {
  await waitFor(page, `!document.getElementById('message').hidden`, 'a message');
  return page.textContent('#message span');
}

test('swarm2d: a link made at frame N opens in a new page held at frame N, pixel for pixel', async () => {
  const context = await withClipboard();
  const page = await open('swarm2d', '?paused', 11, null, { context });
  await waitForPaused(page, 0);
  await stepTo(page, 40);
  await page.keyboard.press('Enter');
  await stepTo(page, 130);
  const address = await makeLink(page);
  assert.match(await page.textContent('#message span'), /a link to frame 130 is in the address and copied/);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), address);
  const fragment = new URL(address).hash;
  assert.match(fragment, /^#run=[A-Za-z0-9_-]+$/);
  const shown = await pixels(page);

  // Opened in a page of its own, as a person opens a link; the page's clock reads another time.
  const other = await open('swarm2d', linkQuery(address), 99, null, { context });
  await waitForPaused(other, 130);
  assert.equal(await pixels(other), shown, 'the linked page shows the picture the link was made at');
  const m = await compareWithRecorder(other, ['swarm2d', '--time', '11', '--key', '42:enter', '--polls', '130']);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s frame 130');
  // Held there, it steps back and on as a run of its own does.
  await click(other, 'step_back');
  await waitForPaused(other, 129);
  await stepTo(other, 130);
  assert.equal(await pixels(other), shown);
  assert.deepEqual([...page.failures, ...other.failures], []);
  await context.close();
});

test('swarm2d: ten minutes with twenty Enters is a link of a few hundred characters', async () => {
  const polls = 36000;
  let session = 'swarm2d\n--time 1798210006\n';
  for (let i = 1; i <= 20; ++i) session += `--key ${i * 1777}:13\n`;
  session += `--polls ${polls}\n`;
  const context = await withClipboard();
  const page = await open('swarm2d', '', null, null, { context });
  for (let i = 0; i < 6; ++i) await click(page, 'faster'); // x64: the replay's ten minutes in ten seconds
  await dropFile(page, session);
  await waitFor(page, `document.getElementById('status').textContent.startsWith('frame ${polls} · x64 · paused')`,
                'the end of the replay', 60000);
  const address = await makeLink(page);
  const fragment = new URL(address).hash;
  console.log(`ten minutes of swarm2d with twenty Enters: a fragment of ${fragment.length} characters`);
  assert.ok(fragment.length < 300, `a fragment of ${fragment.length} characters`);
  const other = await open('swarm2d', linkQuery(address), null, null, { context });
  await waitFor(other, `document.getElementById('status').textContent.startsWith('frame ${polls} · x1 · paused')`,
                `frame ${polls} held`, 60000);
  const keys = Array.from({ length: 20 }, (_, i) => ['--key', `${(i + 1) * 1777}:13`]).flat();
  const m = await compareWithRecorder(other, ['swarm2d', '--time', '1798210006', ...keys, '--polls', String(polls)]);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s last frame');
  await context.close();
});

test('swarm2d: a run too long for a link says so and offers its session file', async () => {
  // Mouse motion at every poll, of no pattern that deflate could find: some 5 bytes a poll.
  let session = 'swarm2d\n--time 3\n';
  let seed = 12345;
  for (let poll = 1; poll <= 4000; ++poll) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    session += `--mouse ${poll}:${(seed % 41) - 20}:${((seed >> 8) % 31) - 15}\n`;
  }
  session += '--polls 4000\n';
  const context = await withClipboard();
  const page = await open('swarm2d', '', null, null, { context });
  for (let i = 0; i < 6; ++i) await click(page, 'faster');
  await dropFile(page, session);
  await waitFor(page, `document.getElementById('status').textContent.startsWith('frame 4000 · x64 · paused')`,
                'the end of the replay', 60000);
  const before = page.url();
  await page.click('#link');
  assert.match(await messageOf(page), /the run is too long for a link: \d+ characters, where a link holds 8192/);
  assert.equal(page.url(), before, 'the address stays as it was');
  const file = await download(page, '#message button');
  assert.equal(path.basename(file), 'swarm2d-0001.session');
  await context.close();
});

// A fragment of the bytes that deflate-raw makes of these bytes.
function fragmentOf(bytes) {
  return '#run=' + deflateRawSync(Buffer.from(bytes)).toString('base64url');
}

test('a damaged link, another program\'s, one too long and one unpacking past the bound are refused', async () => {
  const context = await withClipboard();
  const page = await open('swarm2d', '?paused', 11, null, { context });
  await waitForPaused(page, 0);
  await stepTo(page, 20);
  const good = new URL(await makeLink(page)).hash;
  const cut = good.slice(0, good.length - 6);
  const cases = [
    ['a link cut short', 'swarm2d', cut, /the link is refused: its compressed bytes are damaged|the link is damaged/],
    ['letters that are not base64', 'swarm2d', '#run=ab*cd', /the link is refused: it is not base64/],
    ['no link at all', 'swarm2d', '#chapter-2', /the link is refused: it is no link of this page/],
    ['bytes of another format', 'swarm2d', fragmentOf([1, 2, 3, 4]), /the link is damaged: it is no ballsim link/],
    ['another program\'s link', 'duo3d', good, /a session of 'swarm2d': duo3d plays only its own/],
    ['a link longer than a link holds', 'swarm2d', '#run=' + 'A'.repeat(9000), /more than a link holds/],
    ['a link that unpacks past the bound', 'swarm2d', fragmentOf(new Uint8Array(300 * 1024)),
     /the link is refused: it unpacks to more than 256 KB/],
  ];
  for (const [what, program, fragment, message] of cases) {
    if (what.startsWith('a link that unpacks')) assert.ok(fragment.length < 8192, `${what}: ${fragment.length} characters`);
    const other = await open(program, fragment, 5, null, { context });
    const shown = await messageOf(other);
    assert.match(shown, message, what);
    assert.ok(!shown.includes('\n'), `${what}: one line`);
    // The program starts anew, live, at the page's own clock.
    await waitForFrame(other, 5);
    const s = await status(other);
    assert.equal(s.paused, false, `${what}: a live run`);
    assert.deepEqual(other.failures, [], what);
    await other.close();
  }
  await context.close();
});
