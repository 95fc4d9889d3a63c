// SPDX-License-Identifier: MIT
// The program's picture on the web page: its size on every screen, the zoomed view, and what
// a mouse or a finger does on it. A mouse's moves and buttons go to the program's mouse
// driver, its hidden pointer captured by a click; on a touch screen a drag is the mouse's
// motion, with no capture, and a pinch zooms.
'use strict';

var ballsimView = (function () {
  const shownHeight = Number(document.body.dataset.shownHeight); // the page's height on a 4:3 monitor
  const stage = document.getElementById('stage');
  const view = document.getElementById('view');
  const canvas = document.getElementById('screen');
  const touchBar = document.getElementById('touch');
  const picture = document.getElementById('picture');
  const lab = document.getElementById('lab');
  const labRoom = 340; // CSS pixels beside the picture for the lab readout, as style.css has it
  // What the web page tells: whether the program's screen is open, whether it hides the
  // pointer; what it does for a viewer's action, and when a finger first touches.
  let site = { open: () => false, pointerHidden: () => false, command() {}, touched() {} };

  // The picture's size: a whole number of device pixels per page pixel where that is two
  // or more, or one on a screen whose pixels are large enough to show an uneven width;
  // else all the room there is, where at two or more device pixels a CSS pixel nobody sees
  // that page pixels are not all alike. Fullscreen, and a phone held sideways, give it all
  // of the screen, as the window's fullscreen does.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    const framed = document.documentElement.classList.contains('embed'); // all of its frame, less the bar
    const sideways = coarse.matches && window.innerWidth > window.innerHeight;
    // The program's keys, where they are shown: under the picture, or beside it sideways.
    const keysAcross = sideways ? touchBar.offsetWidth + 16 : 0;
    const keysDown = sideways ? 0 : touchBar.offsetHeight;
    const roomWidth = (full ? window.innerWidth : stage.clientWidth) - keysAcross;
    const roomHeight = full || sideways ? window.innerHeight - keysDown
                     : framed ? window.innerHeight - keysDown - 16
                     : window.innerHeight - stage.getBoundingClientRect().top - keysDown - 48;
    const fitsIn = (width) => Math.min((width * ratio) / canvas.width, (roomHeight * ratio) / shownHeight);
    const scaleIn = (width) => {
      const fits = fitsIn(width);
      const factor = Math.floor(fits);
      const whole = !full && !sideways && !framed && (factor >= 2 || (factor === 1 && ratio < 2));
      return whole ? factor / ratio : fits / ratio;
    };
    // The lab readout goes beside the picture where that costs the picture at most an
    // eighth of its width, as in the window: at a whole factor where one is near enough,
    // else at all the room left; where it would cost more, the readout stays over the
    // picture's corner (or, on a narrow screen, under it).
    const alone = scaleIn(roomWidth);
    const whole = scaleIn(roomWidth - labRoom);
    const narrowed = whole >= (alone * 7) / 8 ? whole : fitsIn(roomWidth - labRoom) / ratio;
    const beside = !lab.hidden && !sideways && narrowed > 0 && narrowed >= (alone * 7) / 8;
    picture.classList.toggle('beside', beside);
    const scale = beside ? narrowed : alone;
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
    if (zoom > 1 && site.open()) {
      const centre = zoomAt && document.pointerLockElement !== canvas ? zoomAt : { x: canvas.width / 2, y: canvas.height / 2 };
      const at = Module._web_zoom_view(centre.x, centre.y);
      const left = at & 0xffff;
      const top = at >>> 16;
      shift = `translate(${(-left * width * zoom) / canvas.width}px, ${(-top * height * zoom) / canvas.height}px)`;
    }
    canvas.style.transform = shift;
    if (typeof ballsimArrows !== 'undefined') ballsimArrows.place(); // the arrows' layer goes with it
    ballsimLab.placeMark(); // and the chosen ball's ring
  }
  // Where a point of the screen is on the picture unzoomed, in page pixels.
  function onPicture(clientX, clientY) {
    const box = view.getBoundingClientRect();
    return { x: ((clientX - box.left) * canvas.width) / box.width, y: ((clientY - box.top) * canvas.height) / box.height };
  }
  function zoomTo(command, at) {
    zoomAt = at;
    site.command(command);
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
    if (!site.open()) return;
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
    if (!site.open()) return;
    // While each ball's figures are shown, a click or a tap on a ball chooses it.
    if (document.pointerLockElement !== canvas) {
      const { box, across, down } = pagePixels();
      if (Module._web_choose_ball((e.clientX - box.left) * across, (e.clientY - box.top) * down)) return;
    }
    if (e.pointerType === 'mouse') {
      Module._web_mouse_buttons(e.buttons);
      if (site.pointerHidden() && document.pointerLockElement !== canvas) canvas.requestPointerLock();
      return;
    }
    touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
    canvas.setPointerCapture(e.pointerId);
    site.touched();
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
    if (!site.open() || e.deltaY === 0 || e.ctrlKey) return; // Ctrl and the wheel: the browser's zoom
    e.preventDefault();
    zoomTo(e.deltaY < 0 ? 'zoom_in' : 'zoom_out', onPicture(e.clientX, e.clientY));
  }, { passive: false });
  document.addEventListener('pointerup', (e) => site.open() && e.pointerType === 'mouse' && Module._web_mouse_buttons(e.buttons));

  return {
    start(told) {
      site = told;
      fit();
    },
    fit,
    // The zoom, as the status line tells it.
    zoomed(z) {
      if (z === zoom) return;
      zoom = z;
      if (zoom === 1) zoomAt = null;
      placeView();
    },
  };
})();
