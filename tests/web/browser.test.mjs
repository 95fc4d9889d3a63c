// SPDX-License-Identifier: MIT
// The site in Chromium, served on 127.0.0.1 as the README serves it: every program runs
// at the display's pace, takes Enter and Esc, and the page says when it has ended;
// duo2d's canvas after its impact is the native recorder's picture, pixel for pixel;
// table3d takes the mouse through a pointer lock and charges its shot on the space bar,
// and an Esc let through a pause that the charge drops pauses it again, as in the window;
// the lab readout shows the recorder's --lab figures over the canvas, never in it.
// Usage: node browser.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import {
  nativeRecorder, programs, open, status, waitFor, statusFrame, waitForFrame, waitForPaused, waitForRefreshes, click,
  ends, stepTo, compareWithFile, compareWithRecorder, download, pixels, pace,
} from './harness.mjs';

for (const name of programs) {
  test(`${name}: takes Enter as the recorder does, runs at the display's pace, ends on Esc`, async () => {
    // Held from the start at a known time: Enter pressed while held at frame 30 joins as
    // the 31st poll returns and is read at the 32nd, as --key 32:enter has it.
    const page = await open(name, '?paused', 11);
    await waitForPaused(page, 0);
    await stepTo(page, 30);
    await page.keyboard.press('Enter');
    await stepTo(page, 32);
    const m = await compareWithRecorder(page, [name, '--time', '11', '--key', '32:enter', '--polls', '32']);
    assert.deepEqual(m.size, m.canvas);
    assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s PNG');
    assert.ok(m.lit > 0, 'something is drawn');

    await page.keyboard.press('Pause');
    await waitFor(page, `!document.body.classList.contains('paused')`, 'resumed by the Pause key');
    await waitForFrame(page, 40);
    const { frames, refreshes } = await pace(page);
    // One frame a refresh. The page's clock is the test's here, which fires the program's
    // pauses and the refreshes in their order however loaded the machine: no refresh is
    // missed, and a page at half or twice the pace fails.
    assert.ok(frames <= refreshes * 1.1 + 2 && frames >= refreshes * 0.9 - 2, `${frames} frames in ${refreshes} refreshes`);

    await page.keyboard.press('Escape');
    await ends(page);
    assert.deepEqual(page.failures, []);
    await page.close();
  });
}

test('duo2d: the viewer pauses, steps and speeds it; the canvas is the recorder\'s picture', async () => {
  const impact = 416; // the frame in which duo2d draws its split lines
  const page = await open('duo2d', '?paused');
  await waitForPaused(page, 0);

  let m = await compareWithRecorder(page, ['duo2d', '--polls', '0']);
  assert.deepEqual([m.size, m.differing, m.red], [[640, 480], 0, 0]);
  await stepTo(page, impact);
  m = await compareWithRecorder(page, ['duo2d', '--polls', String(impact)]);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s PNG');
  assert.ok(m.red > 0, 'the split lines are drawn');

  // The PNG button saves the screen as it is shown.
  const png = await download(page, 'picture');
  assert.equal(path.basename(png), 'duo2d-0001.png');
  assert.equal((await compareWithFile(page, png)).differing, 0, 'the saved PNG is the screen');

  // Held, it stays held over refreshes that would each have run a frame; the Pause key
  // resumes it; two presses of Faster give about four frames a refresh.
  await waitForRefreshes(page, 20);
  assert.equal((await status(page)).frame, impact);
  await page.keyboard.press('Pause');
  await waitFor(page, `!document.body.classList.contains('paused')`, 'resumed by the Pause key');
  await click(page, 'faster');
  await click(page, 'faster');
  await waitFor(page, `document.getElementById('status').textContent.includes('x4')`, 'speed x4');
  const { frames, refreshes } = await pace(page);
  assert.ok(frames >= refreshes * 2.5 && frames <= refreshes * 4 + 8, `${frames} frames in ${refreshes} refreshes at x4`);

  // Esc while paused ends it, as in the window. Ended, it runs again from the start: a
  // pause asked meanwhile holds the new run at its first frame.
  await click(page, 'normal');
  await page.keyboard.press('Pause');
  await waitFor(page, `document.body.classList.contains('paused')`, 'paused by the Pause key');
  await page.keyboard.press('Escape');
  await ends(page);
  await page.keyboard.press('Pause');
  await page.click('#again');
  await waitForPaused(page, 0);
  assert.equal(await page.isHidden('#ended'), true);
  assert.deepEqual(page.failures, []);
  await page.close();
});

test('duo2d: Impact and Alt+I go on to the frame after the next impact and hold it there, its note for a while', async () => {
  const impact = 415; // the split lines are on view from here on
  const page = await open('duo2d', '?paused');
  await waitForPaused(page, 0);
  await click(page, 'next_impact');
  await waitForPaused(page, impact);
  assert.match((await status(page)).rest, new RegExp(`impact at frame ${impact}`));
  const m = await compareWithRecorder(page, ['duo2d', '--polls', String(impact)]);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s picture of the impact');
  assert.ok(m.red > 0, 'the split lines are drawn');
  // duo2d's balls meet once: the key searches on and says so.
  await page.keyboard.press('Alt+KeyI');
  await waitFor(page, `/no impact in 36000 frames/.test(document.getElementById('status').textContent)`,
                'the search given up', 60000);
  // Held there, with nothing pressed, the note goes when its time is up, as in the window.
  await waitFor(page, `!/no impact/.test(document.getElementById('status').textContent)`, 'the note gone');
  assert.deepEqual(await status(page), { frame: impact + 36000, speed: 'x1', paused: true, rest: '' });
  assert.deepEqual(page.failures, []);
  await page.close();
});

// The readout's lines as numbers: frame, balls, kinetic, momentum, px, py, pz, the impacts
// in the frame and in the run.
async function readout(page) {
  const text = await page.$$eval('#lab-text div', (lines) => lines.map((l) => l.textContent));
  const figures = /^frame (\d+),balls (\d+),kinetic (\S+),momentum (\S+),px (\S+)  py (\S+)  pz (\S+),/;
  const counted = /impacts (\d+) in this frame, (\d+) in the run$/;
  const m = new RegExp(figures.source + counted.source).exec(text.join());
  assert.ok(m, 'readout: ' + text.join(' / '));
  const [frame, balls, kinetic, momentum, px, py, pz, impacts, run] = m.slice(1).map(Number);
  return { frame, balls, kinetic, momentum, px, py, pz, impacts, run };
}

// The lit pixels of the readout's charts: those of the lines, and the light red of the ticks.
async function chartPixels(page) {
  return page.evaluate(() => {
    let lit = 0;
    let ticks = 0;
    for (const c of document.querySelectorAll('.lab-chart')) {
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i + 3] && (d[i] === 255 || d[i + 2] === 255)) ++lit;
        if (d[i + 3] && d[i] === 255 && d[i + 1] === 0x55 && d[i + 2] === 0x55) ++ticks;
      }
    }
    return { lit, ticks };
  });
}

// The native recorder's --lab row of one poll.
function labRow(args, frame) {
  const csv = execFileSync(nativeRecorder, [...args, '--polls', String(frame), '--lab', '-'], { encoding: 'utf8' });
  const lines = csv.trim().split('\n');
  const names = lines[0].split(',');
  const row = lines[lines.length - 1].split(',').map(Number);
  assert.equal(row[0], frame);
  return Object.fromEntries(names.map((n, i) => [n, row[i]]));
}

// The native recorder's first --impacts row as numbers.
function impactRow(args) {
  const csv = execFileSync(nativeRecorder, [...args, '--impacts', '-'], { encoding: 'utf8' });
  return csv.trim().split('\n')[1].split(',').map(Number);
}

// The readout shows six significant digits of the recorder's figures.
function sameFigures(shown, row, what) {
  for (const name of ['kinetic', 'momentum', 'px', 'py', 'pz']) {
    const tolerance = 5e-6 * Math.abs(row[name]) + 1e-300;
    assert.ok(Math.abs(shown[name] - row[name]) <= tolerance, `${what}: ${name} ${shown[name]}, recorded ${row[name]}`);
  }
  assert.equal(shown.balls, row.balls);
  assert.equal(shown.impacts, row.impacts, `${what}: impacts in the frame`);
}

test('duo2d: the lab button shows the readout over the canvas, the recorder\'s rows, and leaves the canvas alone', async () => {
  const impact = 416;
  const page = await open('duo2d', '?paused');
  await waitForPaused(page, 0);

  // The frame of the impact, title frame 415, the recorder's row 416: its one impact, a
  // tick under each chart, and the impact's card under them, its velocities those of the
  // recorder's --impacts row, then duo2d's note.
  await stepTo(page, impact - 1);
  await click(page, 'lab');
  await waitFor(page, `!document.getElementById('lab').hidden`, 'the readout shown');
  let shown = await readout(page);
  assert.equal(shown.frame, impact - 1);
  assert.equal(shown.impacts, 1);
  assert.equal(shown.run, 1);
  sameFigures(shown, labRow(['duo2d'], impact), 'at the impact');
  assert.ok((await chartPixels(page)).ticks > 0, 'no tick for the impact');
  const card = await page.$$eval('#lab-note div', (lines) => lines.map((l) => l.textContent));
  assert.equal(card[0], 'impact of balls 0 and 1, mass 30 and 20');
  const hit = impactRow(['duo2d', '--polls', String(impact + 65)]);
  assert.equal(hit[0], impact);
  [[1, 3], [2, 9], [5, 6], [6, 12]].forEach(([line, column]) => {
    const v = /\(([^,]+), ([^,]+), ([^)]+)\)/.exec(card[line]).slice(1).map(Number);
    v.forEach((x, i) => assert.ok(Math.abs(x - hit[column + i]) <= 5e-6 * Math.max(1, Math.abs(hit[column + i])),
                                  `${card[line]}: recorded ${hit[column + i]}`));
  });
  assert.equal(card[card.length - 1], 'an impact is elastic: it keeps energy and momentum');
  // The lab button again: each ball's figures, a row for each of duo2d's two balls.
  await click(page, 'lab');
  await waitFor(page, `document.querySelector('#lab-note div').textContent.startsWith('speed in pixels a frame')`,
                "each ball's figures");
  assert.equal((await page.$$eval('#lab-note div', (lines) => lines.length)), 4);
  // A click on ball 1, where the recorder's --balls row has it, marks its row and rings it
  // over the picture, centred on the ball.
  const row = execFileSync(nativeRecorder, ['duo2d', '--polls', String(impact), '--balls', '-'], { encoding: 'utf8' })
    .trim().split('\n').map((l) => l.split(',')).find((f) => f[0] === String(impact) && f[1] === '1').map(Number);
  const box = await (await page.$('#screen')).boundingBox();
  const scale = box.width / (await page.$eval('#screen', (c) => c.width));
  await page.mouse.click(box.x + row[4] * scale, box.y + row[5] * scale);
  await waitFor(page, `[...document.querySelectorAll('#lab-note div')].some((l) => l.textContent.startsWith('>1 '))`,
                "ball 1's row marked");
  const ring = await (await page.$('#mark')).boundingBox();
  assert.ok(ring && Math.abs(ring.x + ring.width / 2 - (box.x + row[4] * scale)) < 2 &&
            Math.abs(ring.y + ring.height / 2 - (box.y + row[5] * scale)) < 2, `the ring at ${JSON.stringify(ring)}`);
  await click(page, 'lab');
  await waitFor(page, `document.getElementById('lab').hidden`, 'the readout hidden');
  assert.ok(await page.isHidden('#mark'), 'the ring gone with the figures');

  await stepTo(page, impact);
  const before = await pixels(page);
  assert.equal(await page.isHidden('#lab'), true);

  // Held at a frame: the readout names the status line's frame, the polls answered, and
  // its figures are the recorder's row of the poll that holds the picture, one after.
  await click(page, 'lab');
  await waitFor(page, `!document.getElementById('lab').hidden`, 'the readout shown');
  shown = await readout(page);
  assert.equal(shown.frame, impact);
  assert.equal(shown.run, 1);
  sameFigures(shown, labRow(['duo2d'], impact + 1), 'held');
  assert.deepEqual(await page.$$eval('#lab-note div', (lines) => lines.map((l) => l.textContent)),
                   ['an impact is elastic: it keeps energy and momentum'], 'no card a frame after the impact');
  assert.equal(await pixels(page), before, 'the canvas changed when the readout came');
  const m = await compareWithRecorder(page, ['duo2d', '--polls', String(impact)]);
  assert.equal(m.differing, 0, 'pixels that differ from the recorder\'s PNG under the readout');
  const charted = await chartPixels(page);
  assert.ok(charted.lit > 100, `${charted.lit} pixels of chart`);
  assert.ok(charted.ticks > 0, 'the tick of the frame before is gone');

  // A step moves it on by one frame.
  await stepTo(page, impact + 1);
  await waitFor(page, `document.querySelector('#lab-text div').textContent === 'frame ${impact + 1}'`, 'the readout stepped');
  sameFigures(await readout(page), labRow(['duo2d'], impact + 2), 'stepped');

  // Running at x4, readout and status line move together, shown at the same refreshes:
  // read at five frames, each one after the status line has moved past the last.
  await page.keyboard.press('Pause');
  await click(page, 'faster');
  await click(page, 'faster');
  await waitFor(page, `document.getElementById('status').textContent.includes('x4')`, 'speed x4');
  let seen = impact + 1;
  for (let i = 0; i < 5; ++i) {
    await waitForFrame(page, seen + 1);
    const [status, first] = await page.evaluate(() => [
      document.getElementById('status').textContent,
      document.querySelector('#lab-text div').textContent,
    ]);
    seen = Number(/frame (\d+)/.exec(status)[1]);
    assert.equal(Number(/frame (\d+)/.exec(first)[1]), seen, `${first} at ${status}`);
  }

  // F2 is the page's key for it too.
  await page.keyboard.press('F2');
  await page.keyboard.press('F2');
  await waitFor(page, `document.getElementById('lab').hidden`, 'the readout hidden by F2 twice');
  await page.keyboard.press('F2');
  await waitFor(page, `!document.getElementById('lab').hidden`, 'the readout shown by F2');
  await page.keyboard.press('Escape');
  await ends(page);
  assert.deepEqual(page.failures, []);
  await page.close();
});

test('table3d: an impact clicks the speaker through WebAudio once a key has started it', async () => {
  // At this time the rack has its first impact at frame 86, with no key or mouse at all.
  const page = await open('table3d', '', 2666, () => {
    const Context = window.AudioContext;
    window.contexts = [];
    window.AudioContext = class extends Context {
      constructor(...args) {
        super(...args);
        window.contexts.push(this);
      }
    };
  });
  await page.evaluate(() => {
    window.tones = [];
    const tone = ballsimPage.tone;
    ballsimPage.tone = (hz, ms) => {
      window.tones.push([hz, ms]);
      tone(hz, ms);
    };
  });
  await waitForFrame(page, 10);
  assert.equal(await page.evaluate(() => window.contexts.length), 0, 'no sound before a key');
  await page.keyboard.press('x'); // read and ignored by table3d; starts the sound
  await waitForFrame(page, 100);
  assert.deepEqual(await page.evaluate(() => window.contexts.map((c) => c.state)), ['running']);
  const tones = await page.evaluate(() => window.tones);
  assert.ok(tones.length >= 1, 'a click was played');
  for (const [hz, ms] of tones) assert.ok(hz === 500 && ms >= 4 && ms < 100, `a tone of ${hz} Hz for ${ms} ms`);
  await page.keyboard.press('Escape');
  await ends(page);
  await page.close();
});

// table3d's power bar, run in the page: its length in pixels, green on row 10 from x = 10.
const bar = () => {
  const d = document.getElementById('screen').getContext('2d').getImageData(0, 10, 640, 1).data;
  let x = 10;
  while (x < 640 && d[x * 4] === 0 && d[x * 4 + 1] === 170 && d[x * 4 + 2] === 0) ++x;
  return x - 10;
};

test('table3d: a click locks the pointer, the mouse turns the view, space charges the bar', async () => {
  const page = await open('table3d');
  await waitForFrame(page, 30);
  const box = await (await page.$('#screen')).boundingBox();
  const centre = [box.x + box.width / 2, box.y + box.height / 2];
  // The table outline: where the green pixels are (no ball is green; the bar is not drawn yet).
  const outline = () =>
    page.evaluate(() => {
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let hash = 0;
      let count = 0;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i] === 0 && d[i + 1] === 170 && d[i + 2] === 0) {
          hash = (Math.imul(hash, 31) + i) | 0;
          ++count;
        }
      }
      return { hash, count };
    });

  await page.mouse.click(...centre);
  await waitFor(page, `document.pointerLockElement === document.getElementById('screen')`, 'pointer lock');
  const before = await outline();
  assert.ok(before.count > 100, 'the outline is drawn');
  await waitForFrame(page, (await status(page)).frame + 10);
  assert.deepEqual(await outline(), before, 'the outline stays while the mouse rests');
  await page.mouse.move(centre[0] + 60, centre[1] + 20, { steps: 4 });
  await waitForFrame(page, (await status(page)).frame + 5);
  assert.notDeepEqual(await outline(), before, 'the outline moves as the camera turns');

  // Held space: the power loop reads one space per 80 ms step and the bar grows, by a
  // pixel every other step. Held until the bar is drawn and has grown twice.
  await page.keyboard.down('Space');
  await waitFor(page, `(${bar})() >= 1`, 'the bar drawn while space is held');
  for (let grown = 0; grown < 2; ++grown) {
    const length = await page.evaluate(bar);
    await waitFor(page, `(${bar})() > ${length}`, `the bar grown past ${length} pixels while space is held`);
  }
  await page.keyboard.up('Space');

  // Ctrl+F10 lets the mouse go without ending the program; a click takes it again.
  await waitForFrame(page, (await status(page)).frame + 5);
  await page.keyboard.press('Control+F10');
  await waitFor(page, `document.pointerLockElement === null`, 'pointer released');
  const released = (await status(page)).frame;
  await waitForFrame(page, released + 10);
  assert.equal(await page.isHidden('#ended'), true);
  await page.mouse.click(...centre);
  await waitFor(page, `document.pointerLockElement !== null`, 'pointer locked again');
  // The browser tells the page of a lock at its next rendering; a lock given and lost
  // before that reads as no lock at all.
  await waitForFrame(page, (await status(page)).frame + 3);

  // A lock lost while the page keeps its focus is the Esc that the browser kept.
  await page.bringToFront();
  assert.equal(await page.evaluate(() => document.hasFocus()), true, 'the page has the focus');
  await page.evaluate(() => document.exitPointerLock());
  await ends(page);
  assert.deepEqual(page.failures, []);
  await page.close();
});

test('table3d: Esc let through a pause and dropped while the bar charges pauses the page again, as the window', async () => {
  const page = await open('table3d');
  await waitForFrame(page, 10);
  await page.keyboard.down('Space');
  await waitFor(page, `(${bar})() >= 1`, 'the bar drawn while space is held');
  const length = await page.evaluate(bar);
  await waitFor(page, `(${bar})() > ${length}`, `the bar grown past ${length} pixels while space is held`);
  await page.keyboard.press('Pause');
  await waitFor(page, `document.body.classList.contains('paused')`, 'paused by the Pause key');
  const held = (await status(page)).frame;
  // The run goes on until the power loop reads the Esc, which it drops as it drops every
  // key but space, and is paused again at the poll after: the program goes on.
  await page.keyboard.press('Escape');
  await waitFor(page, `document.body.classList.contains('paused') && (${statusFrame})() > ${held}`,
    `paused again at a frame after ${held}`);
  assert.equal(await page.isHidden('#ended'), true, 'the program has not ended');
  // Space let go, the shot is fired within two steps; then Esc ends the program.
  await page.keyboard.up('Space');
  await stepTo(page, (await status(page)).frame + 2);
  await page.keyboard.press('Escape');
  await ends(page);
  assert.deepEqual(page.failures, []);
  await page.close();
});

test('the index shows a tile with its still for each program, all from the same server', async () => {
  const page = await open('index');
  await page.waitForLoadState('load');
  const tiles = await page.$$eval('a.tile', (links) =>
    links.map((a) => [a.getAttribute('href'), a.querySelector('img').naturalWidth, a.querySelector('h2').textContent]));
  assert.deepEqual(tiles, programs.map((name) => [`${name}.html`, 640, name]));
  assert.deepEqual(page.failures, []);
  await page.close();
});
