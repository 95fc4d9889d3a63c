// SPDX-License-Identifier: MIT
// What the parts of the web backend share: the display refresh, the viewer's speed,
// the runs and sessions, the mouse's events and the lab readout. Keys and
// motion reach the program through input::live(), as the window's do.
#pragma once

#include <cstdint>

namespace web_backend {

// platform_web.cpp: the canvas and the viewer
void refresh();    // returns at the web page's next display refresh; the web page runs meanwhile
int speed();       // the viewer's speed, as device/common/pacing.h names it
double now_ms();   // a monotonic clock in milliseconds
void show_visual_page(); // an unseen run reached its frame: its visual page goes on view
void look_at_events();   // an unseen run is to give the web page its turn at its next wait

// program_web.cpp: the runs and the sessions
int program_main(const char *program, int (*entry)()); // the web page's main
const char *program();
void save_session(); // offered as a download
void open_session(); // the session file the web page was given replaces the run going
void make_link();    // the run so far, for the web page's address
// data_web.cpp: the run's tables and its session, offered as downloads
void save_data();
// The web page's requests, queued past the viewer's actions.
constexpr int request_open = 101; // a session file was opened or dropped
constexpr int request_link = 102; // the Link button

// keys_web.cpp: the keys, which the web page's script hands over while the screen is open

// mouse_web.cpp: the mouse driver, whose events the web page's script hands over
void mouse_start(int width, int height);
void mouse_stop();
void mouse_poll();    // at each keyboard poll: a pointer lock lost while the web page has focus is Esc
void mouse_release(); // the viewer lets the mouse go; a click captures it again
void mouse_focus_lost();

// lab_web.cpp: the lab readout
void lab_sample(int64_t frame); // at each keyboard poll, numbered as the recorder numbers it
void lab_show();                // with each status line, and when the viewer shows or hides the readout

// arrows_web.cpp: the arrows over the picture
void arrows_sample(); // at each keyboard poll, seen or unseen
void mark_show();     // with each picture: the ring round the ball chosen for its figures
void arrows_show();   // with each picture, and when the viewer shows or hides them

} // namespace web_backend
