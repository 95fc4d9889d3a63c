// SPDX-License-Identifier: MIT
// Sessions in the page: a run saved as a session file is the recorder's run, pixel for
// pixel at its last frame; opened or dropped on a page it replays at the page's pace and
// pauses at its end, then goes on live; a file that is no session of this program is one
// line on the page. A step back and a step on give the same picture; a restart is a new
// run, counted from frame 0, with a new clock reading. Data saves the recorder's tables.
// Usage: node sessions.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import {
  open, status, waitFor, waitForPaused, click, stepTo, compareWithRecorder, download, pixels, optionsOf, work,
  nativeRecorder, deadline
} from './harness.mjs';

// Enter pressed while held at frame P joins as the (P+1)-th poll returns: --key P+2:13.
async function enterAt(page, frame) {
  await stepTo(page, frame);
  await page.keyboard.press('Enter');
}

// A file of text dropped on the page, zeros after it up to size where that is given.
async function dropFile(page, name, text, size = 0) {
  await page.evaluate(
    ([name, text, size]) => {
      const bytes = new TextEncoder().encode(text);
      const file = new Uint8Array(Math.max(size, bytes.length));
      file.set(bytes);
      const data = new DataTransfer();
      data.items.add(new File([file], name));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    },
    [name, text, size]
  );
}

const sessionBound = 64 * 1024 * 1024; // the recorder's and the window's too

test('swarm2d: a saved session is the recorder\'s run, and opened in a new page it replays to its end', async () => {
  const page = await open('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  await enterAt(page, 30);
  await enterAt(page, 90);
  await stepTo(page, 150);
  const file = await download(page, 'save_session');
  assert.equal(path.basename(file), 'swarm2d-0001.session');
  assert.deepEqual(optionsOf(file), ['swarm2d', '--time 11', '--key 32:13', '--key 92:13', '--polls 150']);
  let m = await compareWithRecorder(page, ['@' + file]);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s picture of the session');
  // Ctrl+F6 saves one more, numbered past it.
  const [second] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+F6')]);
  assert.equal(second.suggestedFilename(), 'swarm2d-0002.session');
  await page.close();

  // Another page at another time: the session's clock reading seeds the scene.
  const other = await open('swarm2d', '', 99);
  await other.setInputFiles('#session-file', file);
  await waitForPaused(other, 150);
  assert.match((await status(other)).rest, /end of the session/);
  assert.doesNotMatch((await status(other)).rest, /replay/, 'live from the session\'s end, the status still says replay');
  m = await compareWithRecorder(other, ['@' + file]);
  assert.equal(m.differing, 0, 'pixels that differ after the replay');
  // A step back plays the run's input again: a replay, up to the frame it had reached.
  await click(other, 'step_back');
  await waitForPaused(other, 149);
  assert.match((await status(other)).rest, /^ · replay · back to frame 149/);
  await click(other, 'step');
  await waitForPaused(other, 150);
  // Live from there: a session saved later holds both parts.
  await enterAt(other, 160);
  await stepTo(other, 170);
  const both = await download(other, 'save_session');
  assert.deepEqual(optionsOf(both), ['swarm2d', '--time 11', '--key 32:13', '--key 92:13', '--key 162:13', '--polls 170']);
  assert.deepEqual(other.failures, []);
  await other.close();
});

test('a file dropped on the page replays; one that is no session of its program is one line on the page', async () => {
  const page = await open('duo3d', '?paused', 5);
  await waitForPaused(page, 0);
  const refused = [
    ['another program', 'swarm2d\n--time 3\n--polls 40\n', /a session of 'swarm2d': duo3d plays only its own/],
    ['a recorder option', 'duo3d\n--trace out.txt\n', /is not for a window/],
    ['a bad key', '--key 12:nokey\n', /bad --key '12:nokey'/],
    ['nothing but comments', '# empty\n\n', /holds no arguments/],
    ['a byte past the bound', 'duo3d\n--polls 40\n#', /is over 64 MiB, the most a session file may hold/,
     sessionBound + 1],
  ];
  for (const [what, text, message, size] of refused) {
    await dropFile(page, 'run.session', text, size);
    const line = `document.getElementById('message')`;
    await waitFor(page, `!${line}.hidden && ${message}.test(${line}.textContent)`, `the message for ${what}`);
    const shown = await page.textContent('#message');
    assert.ok(!shown.includes('\n'), `${what}: one line`);
    assert.equal((await status(page)).frame, 0, `${what}: the run goes on as it was`);
  }
  // A session as large as may be, its last line a comment, zeros to the bound.
  await dropFile(page, 'run.session', '\ufeffduo3d\n--time 5\n--polls 40\n#', sessionBound);
  await waitFor(page, `document.getElementById('message').hidden`, 'the message gone with a good session');
  await click(page, 'pause');
  await waitForPaused(page, 40);
  const m = await compareWithRecorder(page, ['duo3d', '--time', '5', '--polls', '40']);
  assert.equal(m.differing, 0, 'pixels that differ from the dropped session\'s run');
  assert.deepEqual(page.failures, []);
  await page.close();
});

test('swarm2d: one frame back is the run made again to there, and a step on gives the same picture', async () => {
  const page = await open('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  await enterAt(page, 40);
  await stepTo(page, 120);
  const at120 = await pixels(page);
  for (let frame = 119; frame >= 115; --frame) {
    await click(page, 'step_back');
    await waitForPaused(page, frame);
  }
  assert.match((await status(page)).rest, /back to frame 115/);
  const m = await compareWithRecorder(page, ['swarm2d', '--time', '11', '--key', '42:enter', '--polls', '115']);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s frame 115');
  await stepTo(page, 120);
  assert.equal(await pixels(page), at120, 'stepped on, the picture is the one left');
  await page.keyboard.press('Control+ArrowLeft');
  await waitForPaused(page, 119);
  assert.deepEqual(page.failures, []);
  await page.close();
});

test('swarm2d: a restart is a new run from frame 0 with a new clock reading', async () => {
  const page = await open('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  // The hint under the picture: up at the start, down at the first click, up after a restart.
  assert.equal(await page.isVisible('#first'), true, 'no hint at the start');
  assert.equal((await page.innerText('#first')).trim(), 'Alt+K keys · Pause · Alt+I next impact · F2 lab · Enter scatters the balls anew, at rest');
  await stepTo(page, 20);
  assert.equal(await page.isVisible('#first'), false, 'the hint stayed up after a click');
  await page.clock.setFixedTime(new Date(4242 * 1000));
  await click(page, 'restart');
  await waitForPaused(page, 0);
  assert.equal(await page.isVisible('#first'), true, 'no hint after the restart');
  await stepTo(page, 5);
  const m = await compareWithRecorder(page, ['swarm2d', '--time', '4242', '--polls', '5']);
  assert.equal(m.differing, 0, 'pixels that differ from the new run\'s');
  assert.deepEqual(optionsOf(await download(page, 'save_session')), ['swarm2d', '--time 4242', '--polls 5']);
  // Alt+R is the page's key for it: the browser keeps Ctrl+R.
  await page.clock.setFixedTime(new Date(77 * 1000));
  await page.keyboard.press('Alt+KeyR');
  await waitForPaused(page, 0);
  assert.deepEqual(optionsOf(await download(page, 'save_session')), ['swarm2d', '--time 77', '--polls 0']);
  assert.deepEqual(page.failures, []);
  await page.close();
});

// Data: the session and the three tables of the frame on view, under one number named on
// the status line; each table is the native recorder's for that session, the balls those
// of the last 600 frames.
test('swarm2d: Data gives the recorder\'s tables of the session saved with them', async () => {
  const page = await open('swarm2d', '?paused', 11);
  await waitForPaused(page, 0);
  await enterAt(page, 30);
  await stepTo(page, 650);
  const downloads = [];
  const four = new Promise((resolve) => {
    page.on('download', (d) => downloads.push(d) === 4 && resolve());
  });
  await click(page, 'data');
  await waitFor(page, () => /saved swarm2d-0001 tables and session/.test(document.getElementById('status').textContent),
                'the status line naming the tables');
  await Promise.race([four, new Promise((_, late) => setTimeout(() => late(new Error('four downloads')), deadline))]);
  await waitForPaused(page, 650);
  const folder = mkdtempSync(path.join(work, 'data-'));
  const saved = {};
  for (const d of downloads) {
    saved[d.suggestedFilename()] = path.join(folder, d.suggestedFilename());
    await d.saveAs(saved[d.suggestedFilename()]);
  }
  assert.deepEqual(Object.keys(saved).sort(),
                   ['swarm2d-0001-balls.csv', 'swarm2d-0001-impacts.csv', 'swarm2d-0001-lab.csv', 'swarm2d-0001.session']);
  assert.deepEqual(optionsOf(saved['swarm2d-0001.session']), ['swarm2d', '--time 11', '--key 32:13', '--polls 650']);
  const table = (option) => execFileSync(nativeRecorder, ['@' + saved['swarm2d-0001.session'], option, '-'],
                                             { encoding: 'utf8', maxBuffer: 64 << 20 });
  const read = (name) => readFileSync(saved[name], 'utf8');
  assert.ok(read('swarm2d-0001-lab.csv') === table('--lab'), '--lab');
  const impacts = table('--impacts');
  assert.ok(impacts.split('\n').length > 10, 'no impact to compare: pick another run');
  assert.ok(read('swarm2d-0001-impacts.csv') === impacts, '--impacts');
  const [header, ...rows] = table('--balls').split('\n');
  const last600 = [header, ...rows.filter((row) => row && Number(row.split(',')[0]) > 50)].join('\n') + '\n';
  assert.ok(read('swarm2d-0001-balls.csv') === last600, '--balls, its last 600 frames');
  assert.deepEqual(page.failures, []);
  await page.close();
});
