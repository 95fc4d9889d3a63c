// SPDX-License-Identifier: MIT
// The viewer in the window: its keys, taken before the key buffer (pause, single step,
// speed, zoom, screenshot, GIF recording, mouse release, F1's list), the pacing of the
// program's keyboard polls and pauses to the display refreshes, and the title.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>

#include "device/common/view.h"
#include "device/sdl/overlay.h"

namespace viewer_sdl {

enum class action { none, pause, step, slower, faster, normal, zoom_in, zoom_out, screenshot, record, release_mouse, help };

// What a key press asks of the viewer; none for the program's keys and for fullscreen.
action action_of(const SDL_Keysym &key);

// Called once, before the program runs: its name for the title and the files, F1's text.
void start(const char *program, const char *keys);
void open(SDL_Window *window, int width, int height); // the screen opened
void close();                                         // a recording still running is finished

// A key press: true when the viewer took it, and then the program never sees it.
bool key(const SDL_KeyboardEvent &key);

// At each keyboard poll before it is answered, after the events were pumped: true while
// the program is to be held there. Once false, release() says for how many display
// refreshes the page is to be shown (0: none yet, more frames are due first).
bool holding();
int release();
// A refresh put the page on view (the GIF takes it); the title follows at most a few
// times a second. Both are called while held too.
void shown(const uint8_t *pixels);
void tick();

// The sessions' part: the run was started again and is held at frame, the title saying why;
// a new run counts its frames from 0; a note in the title.
void hold_at(int64_t frame, const std::string &why);
void count_from_start();
void note(const std::string &text);

double pause_ms(unsigned ms); // a program's pause at the speed
bool click_heard();
int64_t frame(); // keyboard polls answered
bool paused();
view::zoomed zoom(); // the part of the page on view, centred on the pointer where it can be
overlay::sheet help(int out_w, int out_h); // F1's list for an output of that size while it is up

} // namespace viewer_sdl
