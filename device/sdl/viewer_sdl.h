// SPDX-License-Identifier: MIT
// The viewer's part that only the window has: the title, F1's list of keys over the
// picture, and the part of the page on view, zoomed on the pointer. What the viewer's
// actions do is device/common/viewer.h's.
#pragma once

#include <SDL.h>

#include "device/common/view.h"
#include "device/sdl/overlay.h"

namespace viewer_sdl {

// Called once, before the program runs: its name for the title and the files, F1's text.
void start(const char *program, const char *keys);
const char *program(); // the executable's name where no program was started
void open(SDL_Window *window, int width, int height); // the screen opened
void close();

// The title follows at most a few times a second; called while held too.
void tick();
view::zoomed zoom(); // the part of the page on view, centred on the pointer where it can be
overlay::sheet help(int out_w, int out_h); // F1's list for an output of that size while it is up

} // namespace viewer_sdl
