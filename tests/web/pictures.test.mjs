// SPDX-License-Identifier: MIT
// The page's pictures are the window's: a PNG of the picture on view, in the 16 colours,
// is pixel for pixel the recorder's PNG of the saved session at that frame, numbered past
// the highest the page has saved; a GIF recording holds the 16 colours and gives each image
// the time the window's Ctrl+F7 gives it; a recording at the end of the program is saved,
// after the end none starts, and one running at a reload makes the browser ask first.
// Usage: node pictures.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import {
  open, status, waitFor, waitForFrame, waitForPaused, waitForRefreshes, click, ends, stepTo, record, download, optionsOf
} from './harness.mjs';

// A PNG's chunks by type, each a list of their data.
function pngChunks(file) {
  const b = readFileSync(file);
  assert.equal(b.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', `${file} is no PNG`);
  const chunks = {};
  for (let at = 8; at < b.length;) {
    const length = b.readUInt32BE(at);
    (chunks[b.toString('latin1', at + 4, at + 8)] ??= []).push(b.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  return chunks;
}

// A GIF's screen, its global colours and, for each image, its delay (the graphic control
// block before it), whether it brings colours of its own and its codes' first size.
function gifParts(bytes) {
  const b = Buffer.from(bytes);
  assert.equal(b.toString('latin1', 0, 6), 'GIF89a');
  const tableSize = (fields) => (fields & 0x80 ? 3 << ((fields & 7) + 1) : 0);
  const colours = b.subarray(13, 13 + tableSize(b[10]));
  const images = [];
  let at = 13 + colours.length;
  let delay = null;
  const skipBlocks = () => {
    while (b[at] !== 0) at += b[at] + 1;
    ++at;
  };
  for (;;) {
    const kind = b[at++];
    if (kind === 0x3b) break;
    if (kind === 0x21) {
      if (b[at++] === 0xf9) delay = b.readUInt16LE(at + 2);
      skipBlocks();
    } else if (kind === 0x2c) {
      const fields = b[at + 8];
      at += 9 + tableSize(fields);
      const codeSize = b[at++];
      skipBlocks();
      images.push({ delay, ownColours: Boolean(fields & 0x80), codeSize });
      delay = null;
    } else {
      throw new Error(`a block of kind ${kind} at byte ${at - 1}`);
    }
  }
  return { width: b.readUInt16LE(6), height: b.readUInt16LE(8), colours, images };
}

// The 16 colours, as the recorder's PNGs hold them.
const palette = pngChunks(record(['duo2d', '--polls', '0'])).PLTE[0];

// Pixels that differ between two pictures, each a PNG file or an image of a GIF file,
// decoded by the browser from the file's bytes, which go into the page with the call.
async function differing(page, a, b) {
  const pictures = [a, b].map(({ file, image }) => ({
    bytes: readFileSync(file).toString('base64'), image, type: file.endsWith('.gif') ? 'image/gif' : 'image/png',
  }));
  return page.evaluate(async (pictures) => {
    const decoded = [];
    for (const { bytes, image, type } of pictures) {
      const data = Uint8Array.from(atob(bytes), (ch) => ch.charCodeAt(0));
      const decoder = new ImageDecoder({ data, type });
      const frame = (await decoder.decode({ frameIndex: image ?? 0 })).image;
      const canvas = new OffscreenCanvas(frame.displayWidth, frame.displayHeight).getContext('2d');
      canvas.drawImage(frame, 0, 0);
      decoded.push(canvas.getImageData(0, 0, frame.displayWidth, frame.displayHeight));
      frame.close();
    }
    const [p, q] = decoded;
    if (p.width !== q.width || p.height !== q.height) return `${p.width}x${p.height} against ${q.width}x${q.height}`;
    let count = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      if (p.data[i] !== q.data[i] || p.data[i + 1] !== q.data[i + 1] || p.data[i + 2] !== q.data[i + 2]) ++count;
    }
    return count;
  }, pictures);
}

// Keys pressed while held at a frame, then on to the next.
const runs = [
  { name: 'swarm2d', time: 11, keys: [[30, 'Enter'], [90, 'Enter']], frame: 150, size: [640, 480] },
  { name: 'table3d', time: 2666, keys: [[20, 'a'], [60, 'Enter']], frame: 120, size: [640, 350] },
];
for (const { name, time, keys, frame, size } of runs) {
  test(`${name}: the page's PNG of frame ${frame} is the recorder's of its saved session, in the 16 colours`, async () => {
    const page = await open(name, '?paused', time);
    await waitForPaused(page, 0);
    for (const [at, key] of keys) {
      await stepTo(page, at);
      await page.keyboard.press(key);
    }
    await stepTo(page, frame);
    const session = await download(page, 'save_session');
    assert.equal(optionsOf(session).at(-1), `--polls ${frame}`);
    const recorded = record(['@' + session]);
    const pngs = [await download(page, 'picture')];
    const [second] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Alt+KeyS')]);
    pngs.push(path.join(path.dirname(session), second.suggestedFilename()));
    await second.saveAs(pngs[1]);
    assert.deepEqual(pngs.map((f) => path.basename(f)), [`${name}-0001.png`, `${name}-0002.png`]);
    for (const png of pngs) {
      const [mine, theirs] = [pngChunks(png), pngChunks(recorded)];
      assert.ok(mine.IHDR[0].equals(theirs.IHDR[0]), 'the header: size, 4 bits a pixel, indexed');
      assert.equal(mine.IHDR[0].readUInt32BE(0), size[0]);
      assert.ok(mine.PLTE[0].equals(palette), 'the 16 colours');
      assert.equal(await differing(page, { file: png }, { file: recorded }), 0, 'pixels that differ from the recorder\'s');
    }
    assert.deepEqual(page.failures, []);
    await page.close();
  });
}

test('a recording gives each image the window\'s time: rounded ends, short images merged, pauses left out', async () => {
  const page = await open('duo2d', '?paused');
  await waitForPaused(page, 0);
  // Each case: what goes on, as [what, seconds], image k filled with colour k + 1.
  const cases = [
    {
      what: 'shown at each refresh of a 60 Hz display',
      steps: [0, 1, 2, 3, 4, 5, 6].map((k) => ['shown', k / 60]).concat([['stop', 7 / 60]]),
      delays: [2, 3, 2, 3, 2], kept: [0, 2, 3, 5, 6],
    },
    {
      what: 'paused for a second, shown while paused',
      steps: [['shown', 0], ['hold', 0.05], ['shown', 0.06], ['go on', 1.05], ['shown', 1.1], ['stop', 1.2]],
      delays: [10, 10], kept: [0, 2],
    },
    { what: 'started paused, stopped with nothing shown', steps: [['hold', 0], ['shown', 1], ['stop', 2]], delays: [2], kept: [-1] },
    { what: 'one image for twenty minutes', steps: [['shown', 0], ['stop', 1200]], delays: [65535], kept: [0] },
  ];
  for (const { what, steps, delays, kept } of cases) {
    const made = await page.evaluate(async (steps) => {
      const [width, height] = [8, 4];
      const colours = Module.HEAPU32.subarray(Module._web_palette() >> 2, (Module._web_palette() >> 2) + 16);
      const gif = await ballsimPictures.gifRecording(colours);
      let images = 0;
      let bytes = null;
      for (const [step, seconds] of steps) {
        if (step === 'shown') gif.shown(new Uint8Array(width * height).fill(++images), width, height, seconds);
        else if (step === 'hold' || step === 'go on') gif.hold(step === 'hold', seconds);
        else bytes = gif.stop(new Uint8Array(width * height), width, height, seconds);
      }
      // Each image's colours, as the browser decodes them: its first pixel, and whether all are alike.
      const decoder = new ImageDecoder({ data: bytes, type: 'image/gif' });
      await decoder.tracks.ready;
      const pixels = [];
      for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; ++i) {
        const frame = (await decoder.decode({ frameIndex: i })).image;
        const canvas = new OffscreenCanvas(width, height).getContext('2d');
        canvas.drawImage(frame, 0, 0);
        const data = canvas.getImageData(0, 0, width, height).data;
        pixels.push({ first: Array.from(data.subarray(0, 3)), even: data.every((v, j) => v === data[j % 4]) });
        frame.close();
      }
      return { bytes: Array.from(bytes), pixels };
    }, steps);
    const gif = gifParts(made.bytes);
    assert.deepEqual(gif.images.map((i) => i.delay), delays, `${what}: the delays`);
    assert.ok(gif.colours.equals(palette), `${what}: the 16 colours`);
    assert.ok(gif.images.every((i) => !i.ownColours && i.codeSize === 4), `${what}: every image in the 16 colours`);
    const colourOf = (k) => Array.from(palette.subarray(3 * (k + 1), 3 * (k + 2)));
    assert.deepEqual(made.pixels, kept.map((k) => ({ first: colourOf(k), even: true })), `${what}: the images kept`);
  }
  assert.deepEqual(page.failures, []);
  await page.close();
});

test('duo2d: a recording holds the pictures the recorder makes, and the page asks before a reload ends one', async () => {
  const page = await open('duo2d', '?paused');
  await waitForPaused(page, 0);
  await stepTo(page, 100);
  const recordButton = '#record';
  const recording = () => waitFor(page, `document.getElementById('record').textContent === 'Stop recording'`, 'recording');

  // Started and stopped while paused: the one picture on view.
  await page.keyboard.press('Control+F7');
  await recording();
  let file = await download(page, recordButton);
  assert.equal(path.basename(file), 'duo2d-0001.gif');
  let gif = gifParts(readFileSync(file));
  assert.deepEqual([gif.width, gif.height, gif.images.length, gif.images[0].delay], [640, 480, 1, 2]);
  assert.equal(await differing(page, { file, image: 0 }, { file: record(['duo2d', '--polls', '100']) }), 0,
               'pixels that differ from the recorder\'s frame 100');

  // Recorded as it runs, then paused: its last image is the picture held.
  await click(page, 'recording');
  await recording();
  await page.keyboard.press('Pause');
  await waitForFrame(page, 160);
  await page.keyboard.press('Pause');
  await waitFor(page, `document.body.classList.contains('paused')`, 'paused again');
  const { frame } = await status(page);
  // A reload while it records makes the browser ask first; the page stays.
  const asked = page.waitForEvent('dialog');
  page.reload().catch(() => {}); // refused below, it never loads
  const dialog = await asked;
  assert.equal(dialog.type(), 'beforeunload');
  await dialog.dismiss();
  file = await download(page, recordButton);
  assert.equal(path.basename(file), 'duo2d-0002.gif');
  gif = gifParts(readFileSync(file));
  assert.ok(gif.images.length >= 10, `${gif.images.length} images of 60 frames and more`);
  assert.ok(gif.images.every((i) => i.delay >= 2 && !i.ownColours && i.codeSize === 4), 'images in the 16 colours, of 2/100 s and more');
  assert.ok(gif.colours.equals(palette));
  assert.equal(await differing(page, { file, image: gif.images.length - 1 }, { file: record(['duo2d', '--polls', String(frame)]) }),
               0, `pixels that differ from the recorder's frame ${frame}`);

  // A recording running at the end is saved; after the end, none starts.
  await click(page, 'recording');
  await recording();
  const [atEnd] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Escape')]);
  assert.equal(atEnd.suggestedFilename(), 'duo2d-0003.gif');
  await ends(page);
  await page.keyboard.press('Control+F7');
  // A recording that the key started would be on at once: the recordings before loaded the encoder.
  await waitForRefreshes(page, 2);
  assert.equal(await page.textContent(recordButton), 'Record');
  assert.equal(await page.isDisabled(recordButton), true);
  assert.deepEqual(page.failures, []);
  // Not recording, it reloads without asking.
  let dialogs = 0;
  page.on('dialog', (d) => ++dialogs && d.dismiss());
  await page.reload();
  await waitForPaused(page, 0); // the page again, held at its start
  assert.equal(dialogs, 0);
  await page.close();
});
