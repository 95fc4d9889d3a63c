// SPDX-License-Identifier: MIT
// The page around one program: its canvas scaled by a whole factor of device pixels,
// the viewer's buttons and keys, the screen as PNG and WebM, sessions saved and opened,
// the speaker, and the lab readout drawn over the canvas in elements of its own.
// The program itself talks to this page only through ballsimPage, from its backend.
'use strict';

// What the program's script fills: its exported functions and its memory.
var Module = {};

var ballsimPage = (function () {
  const program = document.body.dataset.program;
  const shownHeight = Number(document.body.dataset.shownHeight); // the page's height on a 4:3 monitor
  const stage = document.getElementById('stage');
  const view = document.getElementById('view');
  const canvas = document.getElementById('screen');
  const touchBar = document.getElementById('touch');
  const statusLine = document.getElementById('status');
  const endedLine = document.getElementById('ended');
  const messageLine = document.getElementById('message');
  const sessionPicker = document.getElementById('session-file');
  const recordButton = document.getElementById('record');
  const hint = document.getElementById('hint');

  // The viewer's actions, made at build time from the list the window's keys are checked
  // against. The program's viewer reads an action as its place in the list, from 1.
  const actions = [
@VIEWER_ACTIONS@  ];
  const queued = [];
  // The page's own requests to the program, queued past the viewer's actions.
  const requestOpen = 101;
  const requestLink = 102;

  let context = null;
  let image = null;
  let frame = 0;
  let running = true;
  let screenOpen = false; // the program's keys and pointer go to it
  let pointerHidden = false;

  // The picture's size: a whole number of device pixels per page pixel where that is two
  // or more, or one on a screen whose pixels are large enough to show an uneven width;
  // else all the room there is, where at two or more device pixels a CSS pixel nobody sees
  // that page pixels are not all alike. Fullscreen, and a phone held sideways, give it all
  // of the screen, as the window's fullscreen does.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    const sideways = coarse.matches && window.innerWidth > window.innerHeight;
    // The program's keys, where they are shown: under the picture, or beside it sideways.
    const keysAcross = sideways ? touchBar.offsetWidth + 16 : 0;
    const keysDown = sideways ? 0 : touchBar.offsetHeight;
    const roomWidth = (full ? window.innerWidth : stage.clientWidth) - keysAcross;
    const roomHeight = full || sideways ? window.innerHeight - keysDown
                                        : window.innerHeight - stage.getBoundingClientRect().top - keysDown - 48;
    const fits = Math.min((roomWidth * ratio) / canvas.width, (roomHeight * ratio) / shownHeight);
    const factor = Math.floor(fits);
    const whole = !full && !sideways && (factor >= 2 || (factor === 1 && ratio < 2));
    const scale = whole ? factor / ratio : fits / ratio;
    view.style.width = canvas.width * scale + 'px';
    view.style.height = shownHeight * scale + 'px';
    placeView();
  }
  const coarse = window.matchMedia('(pointer: coarse)');
  coarse.addEventListener('change', fit);
  // Turned sideways, a phone shows the picture at the top of the screen.
  window.matchMedia('(orientation: landscape)').addEventListener('change', (e) => {
    fit();
    if (e.matches && coarse.matches) stage.scrollIntoView();
  });

  // The zoom, as the program's viewer has it (told with the status line), on the page pixel
  // the view is centred on: the pointer's over the picture, a pinch's middle, or else the
  // picture's centre. The program's viewer places the view, as it does the window's.
  let zoom = 1;
  let zoomAt = null;
  function placeView() {
    const width = parseFloat(view.style.width);
    const height = parseFloat(view.style.height);
    canvas.style.width = width * zoom + 'px';
    canvas.style.height = height * zoom + 'px';
    let shift = '';
    if (zoom > 1 && screenOpen) {
      const centre = zoomAt && document.pointerLockElement !== canvas ? zoomAt : { x: canvas.width / 2, y: canvas.height / 2 };
      const at = Module._web_zoom_view(centre.x, centre.y);
      const left = at & 0xffff;
      const top = at >>> 16;
      shift = `translate(${(-left * width * zoom) / canvas.width}px, ${(-top * height * zoom) / canvas.height}px)`;
    }
    canvas.style.transform = shift;
  }
  // Where a point of the screen is on the picture unzoomed, in page pixels.
  function onPicture(clientX, clientY) {
    const box = view.getBoundingClientRect();
    return { x: ((clientX - box.left) * canvas.width) / box.width, y: ((clientY - box.top) * canvas.height) / box.height };
  }
  function zoomTo(command, at) {
    zoomAt = at;
    commands[command]();
  }

  // A session file opened or dropped: its bytes wait here for the program to take them.
  let opened = new Uint8Array(0);
  let afterEnd = null; // resolves the wait of an ended program: 1 runs it again, 2 plays a session
  function openSession(file) {
    if (!file) return;
    file.arrayBuffer().then((bytes) => {
      opened = new Uint8Array(bytes);
      if (afterEnd) afterEnd(2);
      else queued.push(requestOpen);
    });
  }

  function runAgain() {
    if (afterEnd) afterEnd(1);
  }

  const { save, numbered } = ballsimFiles;

  // A one-line message under the picture; with an offer, a button that takes it up.
  const messageText = messageLine.querySelector('span');
  const messageSave = messageLine.querySelector('button');
  function message(text, offerSave = false) {
    messageText.textContent = text;
    messageSave.hidden = !offerSave;
    messageLine.hidden = !text;
  }

  // The link the page was opened with, and the Link button.
  let openedLink = new Uint8Array(0);
  const linkRead = ballsimFiles.readLink().then((link) => {
    if (link.refused) message('the link is refused: ' + link.refused + '; the program starts anew');
    return (openedLink = link.bytes);
  });
  // Another link put in the address of this page opens as a new page would.
  window.addEventListener('hashchange', () => location.reload());

  async function makeLink(bytes, frame) {
    const link = await ballsimFiles.makeLink(bytes);
    if (link.tooLong) {
      message(`the run is too long for a link: ${link.tooLong} characters, where a link holds ${link.limit}; ` +
              'its session file holds it all', true);
    } else {
      message(`a link to frame ${frame} is in the address` + (link.copied ? ' and copied' : ''));
    }
  }

  function screenshot() {
    canvas.toBlob((blob) => save(blob, program + '-' + String(frame).padStart(4, '0') + '.png'), 'image/png');
  }

  // WebM of the canvas as shown; a recording still running when the program ends is saved.
  let recorder = null;
  function toggleRecording() {
    if (recorder) {
      recorder.stop();
      return;
    }
    if (typeof MediaRecorder === 'undefined') return;
    const chunks = [];
    recorder = new MediaRecorder(canvas.captureStream(60), { mimeType: 'video/webm' });
    recorder.ondataavailable = (e) => chunks.push(e.data);
    recorder.onstop = () => {
      save(new Blob(chunks, { type: 'video/webm' }), program + '.webm');
      recorder = null;
      recordButton.textContent = 'Record WebM';
    };
    recorder.start(1000);
    recordButton.textContent = 'Stop recording';
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  }

  function toggleKeyMap() {
    const map = document.getElementById('keymap');
    map.hidden = !map.hidden;
  }

  // What the page's script does itself; the others go to the program's viewer.
  const scripted = {
    picture: screenshot,
    recording: toggleRecording,
    help: toggleKeyMap,
    fullscreen: toggleFullscreen,
  };
  const commands = {};
  // A key's repeat goes to the viewer marked as one, which acts on it only for the actions
  // that repeat in the window (step, step back, speed, zoom).
  const repeated = 256;
  actions.forEach((a, i) => {
    if (a.page === 'viewer') commands[a.name] = (repeat) => queued.push(i + 1 + (repeat ? repeated : 0));
    else if (a.page === 'script') commands[a.name] = (repeat) => repeat || scripted[a.name]();
  });

  // A key of the list, "Ctrl+ArrowRight" or "Alt+KeyP": its modifiers exactly (Shift aside),
  // then the DOM's key name, or its key code for letters, digits, = and -.
  function matches(spec, e) {
    const parts = spec.split('+');
    const key = parts.pop();
    if (e.ctrlKey !== parts.includes('Ctrl') || e.altKey !== parts.includes('Alt') || e.metaKey) return false;
    return /^(Key|Digit|Equal$|Minus$)/.test(key) ? e.code === key : e.key === key;
  }

  // The page's keys, taken before the program sees them. The browser keeps F1, F5, F11,
  // Ctrl+P, Ctrl+R, Ctrl+W and Ctrl+F5, so their actions have other keys here.
  function pageCommand(e) {
    const a = actions.find((a) => commands[a.name] && a.keys.some((spec) => matches(spec, e)));
    return a ? a.name : null;
  }

  // The physical keys as small numbers that tell them apart, as the program's keys want them.
  const keyIds = new Map();
  function keyId(code) {
    if (!keyIds.has(code)) keyIds.set(code, keyIds.size + 1);
    return keyIds.get(code);
  }

  // A press the page does not take goes to the program with the DOM's name of its key;
  // true when the program takes it, and the browser is then to do nothing with it.
  const encoder = new TextEncoder();
  function programKey(e) {
    const at = Module._web_key_text();
    const name = encoder.encode(e.key).subarray(0, 31);
    Module.HEAPU8.set(name, at);
    Module.HEAPU8[at + name.length] = 0;
    const flags = (e.repeat ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    return Module._web_key_down(keyId(e.code), flags) !== 0;
  }

  // A key pressed, on the keyboard or a touch control: the page's own first; after the
  // end, Enter runs the program again.
  function keyDown(e) {
    audioStart();
    if (!running && e.key === 'Enter' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      runAgain();
      return;
    }
    const name = pageCommand(e);
    if (name) {
      e.preventDefault();
      commands[name](e.repeat);
    } else if (screenOpen && programKey(e)) {
      e.preventDefault();
    }
  }
  window.addEventListener('keydown', keyDown);
  window.addEventListener('keyup', (e) => screenOpen && Module._web_key_up(keyId(e.code)));
  window.addEventListener('blur', () => screenOpen && Module._web_focus_lost());

  // The program's own keys as buttons under the picture, for touch screens: a button held
  // is the key held (table3d's Shoot charges while held and fires on release), into the
  // same latch as the keyboard's.
  for (const button of document.querySelectorAll('#touch button[data-key]')) {
    const press = { key: button.dataset.key, code: 'touch ' + button.dataset.key, repeat: false, ctrlKey: false,
                    altKey: false, metaKey: false, preventDefault() {} };
    const release = () => screenOpen && Module._web_key_up(keyId(press.code));
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      button.setPointerCapture(e.pointerId);
      keyDown(press);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('contextmenu', (e) => e.preventDefault()); // a long press is a held key
  }

  // The pointer in page pixels, and its motion. A mouse's hidden pointer is captured by a
  // click; on a touch screen a drag on the picture is the mouse's motion, with no capture.
  function pagePixels() {
    const box = canvas.getBoundingClientRect();
    return { box, across: canvas.width / box.width, down: canvas.height / box.height };
  }
  // The touches on the picture: one is a drag, the mouse's motion; two are a pinch, which
  // zooms in or out a step each time the fingers' distance grows or shrinks by half.
  const touches = new Map(); // each finger's last place
  let drag = null; // the finger that moves the mouse
  let pinch = null; // the fingers' distance at the last step
  const pinchStep = 1.5;
  function spread() {
    const [a, b] = [...touches.values()];
    return { distance: Math.hypot(a.x - b.x, a.y - b.y), middle: onPicture((a.x + b.x) / 2, (a.y + b.y) / 2) };
  }
  canvas.addEventListener('pointermove', (e) => {
    if (!screenOpen) return;
    const { box, across, down } = pagePixels();
    if (e.pointerType === 'mouse') {
      Module._web_mouse((e.clientX - box.left) * across, (e.clientY - box.top) * down, e.movementX * across,
                        e.movementY * down, e.buttons);
      if (zoom > 1) {
        zoomAt = onPicture(e.clientX, e.clientY);
        placeView();
      }
      return;
    }
    if (!touches.has(e.pointerId)) return;
    const last = touches.get(e.pointerId);
    if (drag === e.pointerId) Module._web_mouse_motion((e.clientX - last.x) * across, (e.clientY - last.y) * down);
    touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (pinch !== null && touches.size === 2) {
      const { distance, middle } = spread();
      if (distance > pinch * pinchStep || distance < pinch / pinchStep) {
        zoomTo(distance > pinch ? 'zoom_in' : 'zoom_out', middle);
        pinch = distance;
      }
    }
  });
  canvas.addEventListener('pointerdown', (e) => {
    if (!screenOpen) return;
    if (e.pointerType === 'mouse') {
      Module._web_mouse_buttons(e.buttons);
      if (pointerHidden && document.pointerLockElement !== canvas) canvas.requestPointerLock();
      return;
    }
    touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
    canvas.setPointerCapture(e.pointerId);
    if (hint) hint.hidden = true;
    if (touches.size === 1) {
      drag = e.pointerId;
    } else if (touches.size === 2) {
      drag = null;
      pinch = spread().distance;
    }
  });
  const touchEnds = (e) => {
    touches.delete(e.pointerId);
    if (drag === e.pointerId) drag = null;
    if (touches.size < 2) pinch = null;
  };
  canvas.addEventListener('pointerup', touchEnds);
  canvas.addEventListener('pointercancel', touchEnds);
  canvas.addEventListener('pointerleave', (e) => {
    if (e.pointerType !== 'mouse' || zoom === 1) return;
    zoomAt = null; // away from the picture, the view is its centre
    placeView();
  });
  // The wheel over the picture zooms on the pointer, as the window's does.
  view.addEventListener('wheel', (e) => {
    if (!screenOpen || e.deltaY === 0 || e.ctrlKey) return; // Ctrl and the wheel: the browser's zoom
    e.preventDefault();
    zoomTo(e.deltaY < 0 ? 'zoom_in' : 'zoom_out', onPicture(e.clientX, e.clientY));
  }, { passive: false });
  document.addEventListener('pointerup', (e) => screenOpen && e.pointerType === 'mouse' && Module._web_mouse_buttons(e.buttons));
  document.addEventListener('pointerdown', audioStart);

  for (const button of document.querySelectorAll('button[data-command]')) {
    button.addEventListener('click', () => {
      commands[button.dataset.command]();
      button.blur(); // keys go to the program, not to a focused button
    });
  }
  document.getElementById('again').addEventListener('click', runAgain);
  document.getElementById('link').addEventListener('click', () => queued.push(requestLink));
  messageSave.addEventListener('click', () => commands.save_session());
  document.getElementById('open').addEventListener('click', () => sessionPicker.click());
  sessionPicker.addEventListener('change', () => {
    openSession(sessionPicker.files[0]);
    sessionPicker.value = '';
  });
  // A session file dropped anywhere on the page plays as one opened.
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    openSession(e.dataTransfer.files[0]);
  });
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  document.addEventListener('pointerlockchange', () => {
    if (screenOpen) Module._web_pointer_lock(document.pointerLockElement === canvas ? 1 : 0);
    if (hint) hint.hidden = !pointerHidden || document.pointerLockElement === canvas || !running;
  });
  if (new URLSearchParams(location.search).has('paused')) commands.pause();
  fit();

  // The speaker: one square wave, silent until a tone opens its gain for the tone's length.
  // It starts with the first key or click, as browsers require.
  let audio = null;
  let gain = null;
  let oscillator = null;
  function audioStart() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || audio) return;
    audio = new Context();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    audio.resume();
  }

  return {
    open(width, height) {
      running = true;
      screenOpen = true;
      endedLine.hidden = true;
      document.body.classList.remove('ended');
      canvas.width = width;
      canvas.height = height;
      context = canvas.getContext('2d', { alpha: false });
      if (!context) return false;
      image = context.createImageData(width, height);
      fit();
      return true;
    },
    show(rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    lab: ballsimLab.draw,
    labHidden: ballsimLab.hide,
    nextAction() {
      return queued.length ? queued.shift() : 0;
    },
    // The status line, as often as the viewer sets the window's title: at most four
    // times a second while the frame count alone moves.
    status(shown, paused, speed, zoomed, muted, note) {
      frame = shown;
      if (zoomed !== zoom) {
        zoom = zoomed;
        if (zoom === 1) zoomAt = null;
        placeView();
      }
      let text = 'frame ' + shown + ' · ' + speed + (paused ? ' · paused' : '');
      if (zoom > 1) text += ' · zoom ' + zoom + 'x';
      if (muted) text += ' · muted';
      if (recorder) text += ' · recording';
      if (note) text += ' · ' + note;
      statusLine.textContent = text;
      document.body.classList.toggle('paused', paused);
    },
    save(bytes, ext) {
      save(new Blob([bytes], { type: 'application/octet-stream' }), numbered(ext));
    },
    opened() {
      return opened;
    },
    message,
    link: makeLink,
    openedLink() {
      return linkRead;
    },
    openedLinkBytes() {
      return openedLink;
    },
    afterEnd() {
      return new Promise((resolve) => {
        afterEnd = (answer) => {
          afterEnd = null;
          resolve(answer);
        };
      });
    },
    ended(status) {
      running = false;
      screenOpen = false;
      if (recorder) recorder.stop();
      endedLine.firstChild.textContent =
        status === 0 ? program + ' has ended.' : program + ' could not open its screen (status ' + status + ').';
      endedLine.hidden = false;
      document.body.classList.add('ended');
      if (hint) hint.hidden = true;
    },
    pointer(hidden) {
      pointerHidden = hidden;
      canvas.classList.toggle('captures', hidden);
      if (hint) hint.hidden = !hidden || document.pointerLockElement === canvas;
    },
    tone(hz, ms) {
      if (!audio || hz <= 0) return;
      const t = audio.currentTime;
      oscillator.frequency.setValueAtTime(hz, t);
      gain.gain.setValueAtTime(0.08, t);
      gain.gain.setValueAtTime(0, t + ms / 1000);
    },
  };
})();
