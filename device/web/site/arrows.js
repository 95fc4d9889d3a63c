// SPDX-License-Identifier: MIT
// The arrows over the picture, on a canvas of their own laid over the program's, of its
// size and zoomed with it, so that the program's canvas, and so the PNG and the GIF
// taken from it, stay its own: each ball's velocity, the centre of mass with its path, the
// trails on the second press, a ring at each impact's point of contact. The colours are the
// window's, none of the sixteen of the picture.
'use strict';

var ballsimArrows = (function () {
  const screen = document.getElementById('screen');
  const layer = document.createElement('canvas');
  layer.id = 'arrows';
  layer.hidden = true;
  screen.after(layer);
  const fine = 1; // the layer's pixels per picture pixel: twice as many cost the browser's compositing half again
  const colours = { arrow: '#ffa020', centre: '#40ff90', path: 'rgba(64, 255, 144, 0.75)',
                    trail: 'rgba(160, 200, 255, 0.56)', ring: '#ff40a0' };

  // The layer over the program's canvas as view.js has placed and zoomed it.
  function place() {
    if (layer.width !== screen.width * fine || layer.height !== screen.height * fine) {
      layer.width = screen.width * fine;
      layer.height = screen.height * fine;
    }
    layer.style.width = screen.style.width;
    layer.style.height = screen.style.height;
    layer.style.transform = screen.style.transform;
  }

  // A polyline of the points from `at` on, `count` of them, broken where one is NaN.
  function polyline(c, items, at, count) {
    c.beginPath();
    let open = false;
    for (let k = 0; k < count; ++k) {
      const x = items[at + 2 * k] + 0.5, y = items[at + 2 * k + 1] + 0.5;
      if (Number.isNaN(x) || Number.isNaN(y)) open = false;
      else if (open) c.lineTo(x, y);
      else { c.moveTo(x, y); open = true; }
    }
    c.stroke();
  }

  // The floats as arrows_web.cpp lays them out.
  function draw(items) {
    place();
    const [balls, length, rings, trails] = items;
    const c = layer.getContext('2d');
    c.setTransform(fine, 0, 0, fine, 0, 0);
    c.clearRect(0, 0, screen.width, screen.height);
    c.lineCap = 'round';
    const arrowsAt = 6, pathAt = arrowsAt + 4 * balls, trailsAt = pathAt + 2 * length;
    const ringsAt = trailsAt + (trails ? 2 * length * balls : 0);
    c.lineWidth = 0.75;
    c.strokeStyle = colours.trail;
    if (trails) for (let i = 0; i < balls; ++i) polyline(c, items, trailsAt + 2 * length * i, length);
    c.strokeStyle = colours.path;
    polyline(c, items, pathAt, length);
    c.lineWidth = 1.25;
    c.strokeStyle = colours.arrow;
    for (let i = 0; i < balls; ++i) {
      const [x0, y0, x1, y1] = items.subarray(arrowsAt + 4 * i, arrowsAt + 4 * i + 4).map((v) => v + 0.5);
      const long = Math.hypot(x1 - x0, y1 - y0);
      if (!(long >= 1)) continue;
      const head = Math.min(8, long / 2), angle = Math.atan2(y0 - y1, x0 - x1);
      c.beginPath();
      c.moveTo(x0, y0);
      c.lineTo(x1, y1);
      for (const side of [-0.45, 0.45]) {
        c.moveTo(x1, y1);
        c.lineTo(x1 + head * Math.cos(angle + side), y1 + head * Math.sin(angle + side));
      }
      c.stroke();
    }
    if (!Number.isNaN(items[4])) {
      c.fillStyle = colours.centre;
      c.beginPath();
      c.arc(items[4] + 0.5, items[5] + 0.5, 3, 0, 2 * Math.PI);
      c.fill();
    }
    c.strokeStyle = colours.ring;
    for (let k = 0; k < rings; ++k) {
      const [x, y] = [items[ringsAt + 3 * k] + 0.5, items[ringsAt + 3 * k + 1] + 0.5];
      if (Number.isNaN(x) || Number.isNaN(y)) continue;
      c.beginPath();
      c.arc(x, y, 8, 0, 2 * Math.PI);
      c.stroke();
    }
    layer.hidden = false;
  }

  function hide() {
    layer.hidden = true;
  }

  return { draw, hide, place };
})();
