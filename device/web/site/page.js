// SPDX-License-Identifier: MIT
// The web page around one program: the viewer's buttons and keys, the program's keys, the
// status line, the screen as a PNG and a GIF recording, sessions saved and opened, links.
// The picture's size and zoom are view.js's, the lab readout lab.js's, the PNG and the
// GIF pictures.js's, the downloads and the links' encoding files.js's, the speaker
// speaker.js's.
// The program itself talks to this web page only through ballsimPage, from its backend.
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
  const hint = document.getElementById('hint');
  const disk = document.getElementById('disk');

  // The viewer's actions, made at build time from the one list of actions and their keys
  // (device/common/viewer_actions.def). The program's viewer reads an action as its place
  // in the list, from 1.
  const actions = [
@VIEWER_ACTIONS@  ];
  const queued = [];
  // The web page's own requests to the program, queued past the viewer's actions.
  const requestOpen = 101;
  const requestLink = 102;

  // A held program waits for the web page's next event, not for its refreshes: what may ask
  // something of it (an action queued, a key, the pointer, a resize) wakes it, and an
  // event while it was busy makes its next wait return at once.
  let woken = false;
  let waiting = null;
  function wake() {
    woken = true;
    if (!waiting) return;
    const go = waiting;
    waiting = null;
    woken = false;
    go();
  }
  function nextEvent(ms) {
    if (woken) {
      woken = false;
      return Promise.resolve();
    }
    return new Promise((go) => {
      waiting = go;
      if (ms > 0) {
        setTimeout(() => {
          if (waiting === go) {
            waiting = null;
            go();
          }
        }, ms);
      }
    });
  }
  function queue(request) {
    queued.push(request);
    wake();
  }
  for (const type of ['keydown', 'keyup', 'pointerdown', 'pointerup', 'wheel', 'resize'])
    window.addEventListener(type, wake, true);
  for (const type of ['fullscreenchange', 'pointerlockchange'])
    document.addEventListener(type, wake);

  let context = null;
  let image = null;
  let running = true;
  let screenOpen = false; // the program's keys and pointer go to it
  let pointerHidden = false;

  // A session file opened or dropped: its size, and its bytes, which wait here for the
  // program to take them. One past the program's bound (ballsimPage.sessionBound) is not
  // read: the program refuses it by its size.
  let opened = { size: 0, bytes: new Uint8Array(0) };
  let sessionBound = Infinity; // until the program has said
  let afterEnd = null; // resolves the wait of an ended program: 1 runs it again, 2 plays a session
  function openSession(file) {
    if (!file) return;
    const take = (bytes) => {
      opened = { size: file.size, bytes };
      if (afterEnd) afterEnd(2);
      else queue(requestOpen);
    };
    if (file.size > sessionBound) take(new Uint8Array(0));
    else file.arrayBuffer().then((bytes) => take(new Uint8Array(bytes)));
  }

  function runAgain() {
    if (afterEnd) afterEnd(1);
  }

  // Opened from disk, the browser keeps the web page from fetching its program's WebAssembly;
  // served without it (or without its script), the program cannot start either. Either
  // way the web page says how to serve it, until the program's screen has opened once. Before
  // that, a promise refused is the program's WebAssembly failing to load.
  let everOpen = false;
  function cannotLoad(file) {
    if (everOpen) return;
    if (location.protocol !== 'file:') disk.firstChild.textContent = `${program} could not load ${file}.`;
    disk.hidden = false;
  }
  if (location.protocol === 'file:') cannotLoad('');
  window.addEventListener('unhandledrejection', () => cannotLoad(program + '.wasm'));
  const scriptMissing = (e) => e.target instanceof HTMLScriptElement && cannotLoad(e.target.getAttribute('src'));
  window.addEventListener('error', scriptMissing, true);

  const { save, numbered } = ballsimFiles;
  let tables = [[], [], []]; // the pieces of Data's tables while they are taken

  // A one-line message under the picture; with an offer, a button that takes it up.
  const messageText = messageLine.querySelector('span');
  const messageSave = messageLine.querySelector('button');
  function message(text, offerSave = false) {
    messageText.textContent = text;
    messageSave.hidden = !offerSave;
    messageLine.hidden = !text;
  }

  // The link the web page was opened with, and the Link button.
  let openedLink = new Uint8Array(0);
  const linkRead = ballsimFiles.readLink().then((link) => {
    if (link.refused) message('the link is refused: ' + link.refused + '; the program starts anew');
    return (openedLink = link.bytes);
  });
  // Another link put in the address of this web page opens as a new one would.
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

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  }

  function toggleKeyMap() {
    const map = document.getElementById('keymap');
    map.hidden = !map.hidden;
  }

  // What the site's script does itself; the others go to the program's viewer.
  const scripted = {
    picture: ballsimPictures.screenshot,
    recording: () => ballsimPictures.toggleRecording(() => running, message),
    help: toggleKeyMap,
    fullscreen: toggleFullscreen,
  };
  const commands = {};
  // A key's repeat goes to the viewer marked as one, which acts on it only for the actions
  // that repeat in the window (step, step back, speed, zoom).
  const repeated = 256;
  actions.forEach((a, i) => {
    if (a.page === 'viewer') commands[a.name] = (repeat) => queue(i + 1 + (repeat ? repeated : 0));
    else if (a.page === 'script') commands[a.name] = (repeat) => repeat || scripted[a.name]();
  });

  // The hint under the picture: up at the start and after each restart, until a key or a
  // click; a step back keeps it down. After the end, Restart runs the program again.
  const firstHint = document.getElementById('first');
  const hideHint = () => firstHint && (firstHint.hidden = true);
  if (commands.restart) {
    const restart = commands.restart;
    commands.restart = (repeat) => {
      if (!running) return repeat || runAgain();
      restart(repeat);
      if (firstHint && !repeat) firstHint.hidden = false;
    };
  }
  window.addEventListener('pointerdown', hideHint, true);
  window.addEventListener('click', hideHint, true);

  // A key of the list, "Ctrl+ArrowRight" or "Alt+KeyP": its modifiers exactly (Shift aside),
  // then the DOM's key name, or its key code for letters, digits, = and -.
  function matches(spec, e) {
    const parts = spec.split('+');
    const key = parts.pop();
    if (e.ctrlKey !== parts.includes('Ctrl') || e.altKey !== parts.includes('Alt') || e.metaKey) return false;
    return /^(Key|Digit|Equal$|Minus$)/.test(key) ? e.code === key : e.key === key;
  }

  // The web page's keys, taken before the program sees them. The browser keeps F1, F5, F11,
  // Ctrl+P, Ctrl+R, Ctrl+W and Ctrl+F5, so their actions have other keys here; every action
  // has Alt and a letter, the window's too.
  function siteCommand(e) {
    const a = actions.find((a) => commands[a.name] && a.keys.some((spec) => matches(spec, e)));
    return a ? a.name : null;
  }

  // The physical keys as small numbers that tell them apart, as the program's keys want them.
  const keyIds = new Map();
  function keyId(code) {
    if (!keyIds.has(code)) keyIds.set(code, keyIds.size + 1);
    return keyIds.get(code);
  }

  // A press the web page does not take goes to the program with the DOM's name of its key;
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

  // A key pressed, on the keyboard or a touch control: the web page's own first; after the
  // end, Enter runs the program again. Tab is the browser's, which moves the focus through
  // the web page's controls, and on a control the keyboard has reached, Enter and space press
  // it; no program acts on them there.
  function keyDown(e) {
    if (e.key === 'Tab') return;
    const control = e.target instanceof Element && e.target.closest('button, input, a');
    if (control && (e.key === 'Enter' || e.key === ' ') && !e.ctrlKey && !e.altKey && !e.metaKey) return;
    ballsimSpeaker.start();
    hideHint();
    if (!running && e.key === 'Enter' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      runAgain();
      return;
    }
    const name = siteCommand(e);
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
      if (button.disabled) return;
      button.setPointerCapture(e.pointerId);
      keyDown(press);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('contextmenu', (e) => e.preventDefault()); // a long press is a held key
  }

  for (const button of document.querySelectorAll('button[data-command]')) {
    button.addEventListener('click', (e) => {
      commands[button.dataset.command]();
      // Clicked, the keys go on to the program, not to a focused button; pressed from the
      // keyboard, the focus stays where the keyboard put it.
      if (e.detail > 0) button.blur();
    });
  }
  document.getElementById('again').addEventListener('click', runAgain);
  document.getElementById('link').addEventListener('click', () => running && queue(requestLink));

  // Once the program has ended, only what means something without a run is on offer: its
  // last picture, the keys, fullscreen, a session opened, a new run (Restart, Run again,
  // and on a touch screen Scatter, which is Enter). A viewer's key pressed meanwhile waits
  // for the new run, as a pause to hold it at its first frame.
  const afterEndToo = new Set(['picture', 'help', 'fullscreen', 'restart']);
  function offerRun(on) {
    for (const b of document.querySelectorAll('button[data-command], #link, #touch button[data-key]'))
      if (!afterEndToo.has(b.dataset.command) && b.dataset.key !== 'Enter') b.disabled = !on;
  }
  messageSave.addEventListener('click', () => commands.save_session());
  document.getElementById('open').addEventListener('click', () => sessionPicker.click());
  sessionPicker.addEventListener('change', () => {
    openSession(sessionPicker.files[0]);
    sessionPicker.value = '';
  });
  // A session file dropped anywhere on the web page plays as one opened.
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    openSession(e.dataTransfer.files[0]);
  });
  document.addEventListener('pointerdown', ballsimSpeaker.start);
  window.addEventListener('resize', ballsimView.fit);
  document.addEventListener('fullscreenchange', ballsimView.fit);
  document.addEventListener('pointerlockchange', () => {
    if (screenOpen) Module._web_pointer_lock(document.pointerLockElement === canvas ? 1 : 0);
    if (hint) hint.hidden = !pointerHidden || document.pointerLockElement === canvas || !running;
  });
  if (new URLSearchParams(location.search).has('paused')) commands.pause();
  ballsimView.start({
    open: () => screenOpen,
    pointerHidden: () => pointerHidden,
    command: (name) => commands[name](),
    touched() {
      if (hint) hint.hidden = true;
    },
  });

  return {
    open(width, height) {
      running = true;
      screenOpen = true;
      everOpen = true;
      disk.hidden = true;
      offerRun(true);
      endedLine.hidden = true;
      document.body.classList.remove('ended');
      canvas.width = width;
      canvas.height = height;
      context = canvas.getContext('2d', { alpha: false });
      if (!context) return false;
      image = context.createImageData(width, height);
      ballsimView.fit();
      return true;
    },
    // The rows from top on, of which the columns from left to right - 1 changed.
    show(rgba, top, rows, left, right) {
      image.data.set(rgba, top * image.width * 4);
      context.putImageData(image, 0, 0, left, top, right - left, rows);
      ballsimPictures.shown();
    },
    lab: ballsimLab.draw,
    labHidden: ballsimLab.hide,
    mark: ballsimLab.mark,
    arrows: ballsimArrows.draw,
    arrowsHidden: ballsimArrows.hide,
    nextEvent,
    nextAction() {
      return queued.length ? queued.shift() : 0;
    },
    // The status line, as often as the viewer sets the window's title: at most four
    // times a second while the frame count alone moves. A replay is a run that plays a
    // session's input (or its own again), the keys typed dropped meanwhile.
    status(shown, held, replay, speed, zoomed, muted, note) {
      ballsimPictures.held(held);
      ballsimView.zoomed(zoomed);
      let text = 'frame ' + shown + ' · ' + speed + (held ? ' · paused' : '') + (replay ? ' · replay' : '');
      if (zoomed > 1) text += ' · zoom ' + zoomed + 'x';
      if (muted) text += ' · muted';
      if (ballsimPictures.recording()) text += ' · recording';
      if (note) text += ' · ' + note;
      statusLine.textContent = text;
      document.body.classList.toggle('paused', held);
    },
    save(bytes, ext) {
      save(new Blob([bytes], { type: 'application/octet-stream' }), numbered(ext));
    },
    sessionBound(bytes) {
      sessionBound = bytes;
    },
    openedSize() {
      return opened.size;
    },
    // Data: the pieces of its three tables as they come (-1 drops them), then the session
    // and the tables under the session's number, which is returned.
    table(t, bytes) {
      if (t < 0) tables = [[], [], []];
      else tables[t].push(bytes);
    },
    saveData(session) {
      const name = numbered('session');
      const stem = name.slice(0, -'.session'.length);
      save(new Blob([session], { type: 'application/octet-stream' }), name);
      ['lab', 'impacts', 'balls'].forEach((kind, t) => save(new Blob(tables[t], { type: 'text/csv' }), `${stem}-${kind}.csv`));
      tables = [[], [], []];
      return Number(stem.slice(stem.lastIndexOf('-') + 1));
    },
    opened() {
      return opened.bytes;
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
      offerRun(false);
      ballsimPictures.stopRecording();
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
    tone: ballsimSpeaker.tone,
  };
})();
