// SPDX-License-Identifier: MIT
// NAME.html?embed, for a web page or a slide that frames the program (an iframe): the picture
// and one bar under it, Pause, Step and Restart before the program's own keys as buttons;
// the style sheet hides the rest (the header, the other buttons, the keys, the status line)
// and view.js fits the picture to the frame. The class is set in the web page's head, before
// anything is drawn.
'use strict';

if (document.documentElement.classList.contains('embed')) {
  const bar = document.getElementById('touch');
  const first = bar.firstChild;
  for (const command of ['pause', 'step', 'restart']) {
    const button = document.querySelector(`aside button[data-command="${command}"]`);
    if (button) bar.insertBefore(button, first);
  }
}
