// SPDX-License-Identifier: MIT
// What the parts of the page backend share: the display refresh, the viewer's speed,
// the keys' and the mouse's events, the speaker's start and the lab readout. Keys and
// motion reach the program through input::live(), as the window's do.
#pragma once

#include <cstdint>

namespace web_backend {

// platform_web.cpp: the canvas and the viewer
void refresh();    // returns at the page's next display refresh; the page runs meanwhile
int speed();       // the viewer's speed, as device/common/pacing.h names it
double now_ms();   // a monotonic clock in milliseconds

// keys_web.cpp: the keys
void keys_start(); // called when the screen opens
void keys_stop();

// mouse_web.cpp: the mouse driver
void mouse_start(int width, int height);
void mouse_stop();
void mouse_poll();    // at each keyboard poll: a pointer lock lost while the page has focus is Esc
void mouse_release(); // the viewer lets the mouse go; a click captures it again
void mouse_focus_lost();

// audio_web.cpp: the speaker
void audio_start(); // on the first key or click: browsers start sound only then

// lab_web.cpp: the lab readout
void lab_sample(int64_t frame); // at each keyboard poll, numbered as the recorder numbers it
void lab_show();                // with each showing of the picture: shown or hidden as the viewer has it

} // namespace web_backend
