// SPDX-License-Identifier: MIT
// The screen as files, in the 16 colours as the window writes them: a PNG of the picture on
// view, indexed, four bits a pixel, and an animated GIF recording, each image played at the
// pace it was seen. The PNG's bytes are packed by the browser's own deflate; the GIF's by
// the gifenc encoder, which the build copies into the site from the lock file and the web page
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

  const longest = 65535; // hundredths an image can last in the file

  // A recording: one image each time a picture goes on view while the run goes on, played
  // at the pace it was seen, by the window's rule (the program's _web_gif_* functions give
  // each image its time: the web page has one recording at a time). Times are in seconds of any
  // steady clock. A recording that showed nothing holds the picture given at its stop as its
  // one image.
  async function gifRecording(palette) {
    const { GIFEncoder } = await loadEncoder();
    const gif = GIFEncoder();
    const colours = [...palette].map((c) => [c >> 16, (c >> 8) & 0xff, c & 0xff]);
    let images = 0;
    let pending = null; // shown, its time not yet known
    Module._web_gif_start();

    // The colours are the file's own, given with the first image; its delay is in ms.
    function add(image, hundredths) {
      if (hundredths <= 0) return;
      const first = images === 0;
      gif.writeFrame(image.indices, image.width, image.height,
                     { palette: first ? colours : null, colorDepth: 4, delay: Math.min(hundredths, longest) * 10 });
      ++images;
    }
    const picture = (indices, width, height) => ({ indices: indices.slice(0, width * height), width, height });

    return {
      shown(indices, width, height, seconds) {
        const hundredths = Module._web_gif_shown(seconds);
        if (hundredths < 0) return; // held
        add(pending, hundredths);
        pending = picture(indices, width, height);
      },
      hold(paused, seconds) {
        Module._web_gif_hold(paused ? 1 : 0, seconds);
      },
      // The file's bytes.
      stop(indices, width, height, seconds) {
        add(pending, Module._web_gif_stop(seconds));
        if (images === 0) add(picture(indices, width, height), 2); // 2/100 s, the shortest
        gif.finish();
        return gif.bytes();
      },
    };
  }

  // The web page's PNG and recording, of the picture on view as the program's colour indices.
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
    // Started while the program runs (running() tells); message is the web page's one line.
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
