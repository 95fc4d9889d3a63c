// SPDX-License-Identifier: MIT
// The speaker: one square wave, silent until a tone opens its gain for the tone's length.
// It starts with the first key or click, as browsers require.
'use strict';

var ballsimSpeaker = (function () {
  let audio = null;
  let gain = null;
  let oscillator = null;

  function start() {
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

  // A tone of hz for ms milliseconds, from now; nothing before the speaker has started.
  function tone(hz, ms) {
    if (!audio || hz <= 0) return;
    const t = audio.currentTime;
    oscillator.frequency.setValueAtTime(hz, t);
    gain.gain.setValueAtTime(0.08, t);
    gain.gain.setValueAtTime(0, t + ms / 1000);
  }

  return { start, tone };
})();
