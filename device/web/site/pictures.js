// SPDX-License-Identifier: MIT
// The screen as files, in the 16 colours as the window writes them: a PNG of the picture on
// view, indexed, four bits a pixel, and an animated GIF recording, each image played at the
// pace it was seen. The PNG's bytes are packed by the browser's own deflate; the GIF's by
// the gifenc encoder, which the build copies into the site from the lock file and the page
// loads only when a recording starts.
'use strict';

var ballsimPictures = (function () {
  const crcTable = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // A PNG chunk: its length, its type and data, and their CRC.
  function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
    return out;
  }

  // The colours as R, G, B bytes, from 0xRRGGBB.
  const rgbBytes = (palette) => Uint8Array.from([...palette].flatMap((c) => [c >> 16, (c >> 8) & 0xff, c & 0xff]));

  // A width x height picture of colour indices as an indexed PNG of the palette's colours:
  // each row unfiltered, two pixels a byte, the left one in the high half.
  async function png(indices, width, height, palette) {
    const rowBytes = (width + 1) >> 1;
    const rows = new Uint8Array((rowBytes + 1) * height);
    for (let y = 0; y < height; ++y) {
      const row = y * (rowBytes + 1) + 1; // after its filter byte, 0
      for (let x = 0; x < width; ++x) rows[row + (x >> 1)] |= (indices[y * width + x] & 15) << (x & 1 ? 0 : 4);
    }
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, width);
    view.setUint32(4, height);
    header.set([4, 3, 0, 0, 0], 8); // 4 bits a pixel, indexed; deflate, the standard filters, not interlaced
    const packed = await ballsimFiles.piped(rows, new CompressionStream('deflate'), Infinity);
    const signature = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    return new Blob([signature, chunk('IHDR', header), chunk('PLTE', rgbBytes(palette)),
                     chunk('IDAT', packed), chunk('IEND', new Uint8Array(0))], { type: 'image/png' });
  }

  let encoderModule = null;
  function loadEncoder() {
    if (!encoderModule) encoderModule = import('./gifenc.esm.js');
    return encoderModule;
  }

  const shortest = 2; // hundredths an image lasts at the least: viewers slow shorter ones down
  const longest = 65535;

  // A recording: one image each time a picture goes on view while the run goes on, played at
  // the pace it was seen. An image's delay is the time from the first image's showing to its
  // own end, rounded half up to hundredths, less the delays of the images before it; an image
  // that would last under 2/100 s is merged into the next (the last one lasts 2 at the
  // least). Nothing while paused, and the time spent paused counts for no image. Times are
  // in seconds of any steady clock. A recording that showed nothing holds the picture given
  // at its stop as its one image.
  async function gifRecording(palette) {
    const { GIFEncoder } = await loadEncoder();
    const gif = GIFEncoder();
    const colours = [...palette].map((c) => [c >> 16, (c >> 8) & 0xff, c & 0xff]);
    let images = 0;
    let held = false;
    let pending = null; // shown, its time not yet known
    let pendingSince = 0; // when it went on view, or the run went on again
    let pendingTime = 0; // its time on view before the last pause
    let ended = 0; // on-view time of the images before it, pauses left out
    let given = 0; // hundredths given to the images in the file

    // The colours are the file's own, given with the first image; its delay is in ms.
    function add(image, hundredths) {
      const first = images === 0;
      gif.writeFrame(image.indices, image.width, image.height,
                     { palette: first ? colours : null, colorDepth: 4, delay: Math.min(hundredths, longest) * 10 });
      ++images;
    }

    function putPending(seconds, last) {
      if (!pending) return;
      const image = pending;
      pending = null;
      ended += Math.max(pendingTime + (held ? 0 : seconds - pendingSince), 0);
      const delay = Math.floor(ended * 100 + 0.5) - given;
      if (delay < shortest && !last) return;
      const hundredths = Math.max(delay, shortest);
      add(image, hundredths);
      given += hundredths;
    }

    return {
      shown(indices, width, height, seconds) {
        if (held) return;
        putPending(seconds, false);
        pending = { indices: indices.slice(0, width * height), width, height };
        pendingSince = seconds;
        pendingTime = 0;
      },
      hold(paused, seconds) {
        if (paused === held) return;
        if (paused) pendingTime += seconds - pendingSince;
        else pendingSince = seconds;
        held = paused;
      },
      // The file's bytes.
      stop(indices, width, height, seconds) {
        putPending(seconds, true);
        if (images === 0) add({ indices: indices.slice(0, width * height), width, height }, shortest);
        gif.finish();
        return gif.bytes();
      },
    };
  }

  // The page's PNG and recording, of the picture on view as the program's colour indices.
  const canvas = document.getElementById('screen');
  const recordButton = document.getElementById('record');
  function onView() {
    const at = Module._web_shown();
    return Module.HEAPU8.subarray(at, at + canvas.width * canvas.height);
  }
  const colours = () => Module.HEAPU32.subarray(Module._web_palette() >> 2, (Module._web_palette() >> 2) + 16);
  const seconds = () => performance.now() / 1000;

  // A recording still running when the program ends is saved; one running at a reload or
  // when the tab closes makes the browser ask first. After the end there is nothing to record.
  let recorder = null;
  let starting = false;
  let paused = false;
  const askFirst = (e) => {
    e.preventDefault();
    e.returnValue = '';
  };
  function stopRecording() {
    if (!recorder) return;
    const bytes = recorder.stop(onView(), canvas.width, canvas.height, seconds());
    recorder = null;
    window.removeEventListener('beforeunload', askFirst);
    ballsimFiles.save(new Blob([bytes], { type: 'image/gif' }), ballsimFiles.numbered('gif'));
    recordButton.textContent = 'Record';
  }

  return {
    png,
    gifRecording,
    screenshot() {
      if (!Module._web_shown) return;
      const { save, numbered } = ballsimFiles;
      png(onView(), canvas.width, canvas.height, colours()).then((blob) => save(blob, numbered('png')));
    },
    // Started while the program runs (running() tells); message is the page's one line.
    toggleRecording(running, message) {
      if (recorder) {
        stopRecording();
        return;
      }
      if (!running() || starting) return;
      starting = true;
      gifRecording(colours()).then((started) => {
        starting = false;
        if (!running()) return;
        recorder = started;
        recorder.hold(paused, seconds());
        window.addEventListener('beforeunload', askFirst);
        recordButton.textContent = 'Stop recording';
      }, () => {
        starting = false;
        message('cannot record: the GIF encoder did not load');
      });
    },
    recording: () => recorder !== null,
    stopRecording,
    // A new picture went on view; the run was paused or went on (as the status line says).
    shown() {
      if (recorder) recorder.shown(onView(), canvas.width, canvas.height, seconds());
    },
    held(now) {
      paused = now;
      if (recorder) recorder.hold(now, seconds());
    },
  };
})();
