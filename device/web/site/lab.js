// SPDX-License-Identifier: MIT
// The lab readout beside the program's canvas, in elements of its own: the figures as
// lines of text, the two strip charts as the program's readout laid them out, each under
// its title with the values of its zero and top rows, and the program's note on what the
// figures include.
'use strict';

var ballsimLab = (function () {
  const panel = document.getElementById('lab');
  const text = document.getElementById('lab-text');
  const charts = [...panel.querySelectorAll('.lab-chart')];
  const titles = [...panel.querySelectorAll('.lab-title')];
  const note = document.createElement('div');
  note.id = 'lab-note';
  panel.append(note);

  // The colours: the kinetic energy yellow, the momentum light cyan, as the palette has
  // them; each chart's line in the colour of its line of text, and the ticks of the
  // impacts light red, as duo2d draws an impact's split lines.
  const colours = { kinetic: '#ffff55', momentum: '#55ffff', impacts: '#ff5555' };

  function textLines(lines, coloured) {
    return lines.map((line) => {
      const div = document.createElement('div');
      div.textContent = line;
      if (coloured) {
        const name = line.split(' ')[0];
        if (colours[name]) div.style.color = colours[name];
      }
      return div;
    });
  }

  // The figures, the two charts under their titles (the columns as the program's readout
  // laid them out, each chart `layout.height` rows, its zero and its ticks on the rows it
  // names), then the note.
  function draw(lines, notes, named, columns, layout) {
    const { width, height, zero, ticks } = layout;
    text.replaceChildren(...textLines(lines, true));
    note.replaceChildren(...textLines(notes, false));
    note.hidden = notes.length === 0;
    ['kinetic', 'momentum'].forEach((name, k) => {
      if (titles[k].textContent !== named[k]) titles[k].textContent = named[k];
      const chart = charts[k];
      if (chart.width !== width || chart.height !== height) {
        chart.width = width;
        chart.height = height;
      }
      const c = chart.getContext('2d');
      c.clearRect(0, 0, width, height);
      c.fillStyle = '#333333';
      c.fillRect(0, zero, width, 1);
      for (let x = 0; x < width; ++x) {
        const at = 3 * (k * width + x);
        const [top, bottom, impacts] = [columns[at], columns[at + 1], columns[at + 2]];
        c.fillStyle = colours[name];
        if (top <= bottom) c.fillRect(x, top, 1, bottom - top + 1);
        c.fillStyle = colours.impacts;
        for (let r = ticks; impacts > 0 && r < height; ++r) {
          const half = Math.floor((r - ticks) / 2); // a caret, as the window draws it
          const left = Math.max(x - half, 0);
          c.fillRect(left, r, Math.min(x + half, width - 1) - left + 1, 1);
        }
      }
    });
    if (panel.hidden) {
      panel.hidden = false;
      document.body.classList.add('lab');
      ballsimView.fit(); // beside the picture, where the page has room
    }
  }

  function hide() {
    panel.hidden = true;
    document.body.classList.remove('lab');
    ballsimView.fit();
  }

  // Over the picture, a click on the readout moves it on to the next corner, clockwise
  // from the top left, as a click on the window's sheet does.
  const picture = document.getElementById('picture');
  let corner = 0;
  panel.addEventListener('click', () => {
    if (picture.classList.contains('beside')) return;
    picture.classList.remove('corner-' + corner);
    corner = (corner + 1) % 4;
    picture.classList.add('corner-' + corner);
  });

  // The ring round the ball chosen for its figures, over the picture and never in it, at
  // page pixel x, y with radius r (below 0: none), zoomed with the canvas.
  const view = document.getElementById('view');
  const canvas = document.getElementById('screen');
  const ring = document.createElement('div');
  ring.id = 'mark';
  ring.hidden = true;
  view.append(ring);
  let marked = { x: 0, y: 0, r: -1 };
  function mark(x, y, r) {
    marked = { x, y, r };
    placeMark();
  }
  function placeMark() {
    const { x, y, r } = marked;
    ring.hidden = r < 0 || canvas.width === 0;
    if (ring.hidden) return;
    const box = canvas.getBoundingClientRect();
    const at = view.getBoundingClientRect();
    const across = box.width / canvas.width;
    const down = box.height / canvas.height;
    const reach = 5; // page pixels beyond the ball's edge, as the window's ring
    ring.style.left = box.left - at.left + (x - r - reach) * across + 'px';
    ring.style.top = box.top - at.top + (y - r - reach) * down + 'px';
    ring.style.width = 2 * (r + reach) * across + 'px';
    ring.style.height = 2 * (r + reach) * down + 'px';
  }

  return { draw, hide, mark, placeMark };
})();
