// SPDX-License-Identifier: MIT
// The page around one program: its canvas scaled by a whole factor of device pixels,
// the viewer's buttons and keys, the screen as PNG and WebM, the speaker, and the lab
// readout drawn over the canvas in elements of its own.
// The program itself talks to this page only through ballsimPage, from its backend.
'use strict';

var ballsimPage = (function () {
  const program = document.body.dataset.program;
  const shownHeight = Number(document.body.dataset.shownHeight); // the page's height on a 4:3 monitor
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const endedLine = document.getElementById('ended');
  const recordButton = document.getElementById('record');
  const hint = document.getElementById('hint');
  const labPanel = document.getElementById('lab');
  const labText = document.getElementById('lab-text');
  const labChart = document.getElementById('lab-chart');

  // The viewer's actions, made at build time from the list the window's keys are checked
  // against. The program's viewer reads an action as its place in the list, from 1.
  const actions = [
@VIEWER_ACTIONS@  ];
  const queued = [];

  let context = null;
  let image = null;
  let frame = 0;
  let running = true;
  let pointerHidden = false;

  // The largest whole number of device pixels per page pixel that fits; below one, whatever fits.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    const box = stage.getBoundingClientRect();
    const roomWidth = full ? window.innerWidth : box.width;
    const roomHeight = full ? window.innerHeight : window.innerHeight - box.top - 48; // room for a line below
    const across = (roomWidth * ratio) / canvas.width;
    const down = (roomHeight * ratio) / shownHeight;
    const factor = Math.floor(Math.min(across, down));
    const scale = factor >= 1 ? factor / ratio : Math.min(across, down) / ratio;
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = shownHeight * scale + 'px';
  }

  function save(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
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
  actions.forEach((a, i) => {
    if (a.page === 'viewer') commands[a.name] = () => queued.push(i + 1);
    else if (a.page === 'script') commands[a.name] = scripted[a.name];
  });

  // A key of the list, "Ctrl+ArrowRight" or "Alt+KeyP": its modifiers exactly (Shift aside),
  // then the DOM's key name, or its key code for letters and digits.
  function matches(spec, e) {
    const parts = spec.split('+');
    const key = parts.pop();
    if (e.ctrlKey !== parts.includes('Ctrl') || e.altKey !== parts.includes('Alt') || e.metaKey) return false;
    return /^(Key|Digit)/.test(key) ? e.code === key : e.key === key;
  }

  // The page's keys, taken before the program sees them. The browser keeps F1, F5, F11,
  // Ctrl+P, Ctrl+R, Ctrl+W and Ctrl+F5, so their actions have other keys here.
  function pageCommand(e) {
    const a = actions.find((a) => commands[a.name] && a.keys.some((spec) => matches(spec, e)));
    return a ? a.name : null;
  }

  window.addEventListener(
    'keydown',
    (e) => {
      const name = pageCommand(e);
      if (!name) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) commands[name]();
    },
    true
  );

  for (const button of document.querySelectorAll('button[data-command]')) {
    button.addEventListener('click', () => {
      commands[button.dataset.command]();
      button.blur(); // keys go to the program, not to a focused button
    });
  }
  document.getElementById('again').addEventListener('click', () => location.reload());
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  document.addEventListener('pointerlockchange', () => {
    if (hint) hint.hidden = !pointerHidden || document.pointerLockElement === canvas || !running;
  });
  if (new URLSearchParams(location.search).has('paused')) commands.pause();
  fit();

  // The lab readout's colours: the kinetic energy yellow, the momentum light cyan, as the
  // palette has them; each chart's line in the colour of its line of text, and the ticks of
  // the impacts light red, as duo2d draws an impact's split lines.
  const labColours = { kinetic: '#ffff55', momentum: '#55ffff', impacts: '#ff5555' };
  const labNote = document.createElement('div');
  labNote.id = 'lab-note';
  labPanel.append(labNote);

  function textLines(lines, colour) {
    return lines.map((line) => {
      const div = document.createElement('div');
      div.textContent = line;
      if (colour) {
        const name = line.split(' ')[0];
        if (labColours[name]) div.style.color = labColours[name];
      }
      return div;
    });
  }

  // The figures, the two charts (the columns as the program's readout laid them out, each
  // chart `chart.height` rows, its zero and its ticks on the rows it names), then the note.
  function drawLab(lines, notes, columns, chart) {
    const { width, height, zero, ticks } = chart;
    labText.replaceChildren(...textLines(lines, true));
    labNote.replaceChildren(...textLines(notes, false));
    labNote.hidden = notes.length === 0;
    const gap = 6;
    if (labChart.width !== width || labChart.height !== 2 * height + gap) {
      labChart.width = width;
      labChart.height = 2 * height + gap;
    }
    const c = labChart.getContext('2d');
    c.clearRect(0, 0, labChart.width, labChart.height);
    ['kinetic', 'momentum'].forEach((name, k) => {
      const y0 = k * (height + gap);
      c.fillStyle = '#333333';
      c.fillRect(0, y0 + zero, width, 1);
      for (let x = 0; x < width; ++x) {
        const at = 3 * (k * width + x);
        const [top, bottom, impacts] = [columns[at], columns[at + 1], columns[at + 2]];
        c.fillStyle = labColours[name];
        if (top <= bottom) c.fillRect(x, y0 + top, 1, bottom - top + 1);
        c.fillStyle = labColours.impacts;
        for (let r = ticks; impacts > 0 && r < height; ++r) {
          const half = Math.floor((r - ticks) / 2); // a caret, as the window draws it
          const left = Math.max(x - half, 0);
          c.fillRect(left, y0 + r, Math.min(x + half, width - 1) - left + 1, 1);
        }
      }
    });
    labPanel.hidden = false;
    document.body.classList.add('lab');
  }

  // The speaker: one square wave, silent until a tone opens its gain for the tone's length.
  let audio = null;
  let gain = null;
  let oscillator = null;

  return {
    open(width, height) {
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
    lab: drawLab,
    labHidden() {
      labPanel.hidden = true;
      document.body.classList.remove('lab');
    },
    nextAction() {
      return queued.length ? queued.shift() : 0;
    },
    status(shown, paused, speed) {
      frame = shown;
      statusLine.textContent = 'frame ' + shown + ' · ' + speed + (paused ? ' · paused' : '');
      document.body.classList.toggle('paused', paused);
    },
    ended(status) {
      running = false;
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
    audioStart() {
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

var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
