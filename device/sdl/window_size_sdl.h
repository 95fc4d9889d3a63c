// SPDX-License-Identifier: MIT
// The window's size on the desktop: its first size, the displays beyond which it never
// grows, the display's refresh period, and the fullscreen state, applied once the events
// that asked for it are all in.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "device/common/view.h"

namespace window_size_sdl {

// The first window for a page shown at width x shown_height: the largest whole multiple
// that fits the desktop, with room for a title bar, or where that is small, the largest
// 4:3 size that fits.
view::extent first_window(int width, int shown_height);

// The refresh rate of the window's display and the size of all displays together, beyond
// which the window is set back and nothing is drawn; when the window opens and whenever
// its display changes.
void measure(SDL_Window *window, int width, int shown_height);
uint64_t period(); // one display period, in performance counter ticks

// A toggle turns the state last asked for, which the window may not have reached yet.
void ask_fullscreen(SDL_Window *window);

// What the events asked of the window, done once they are all in: a size beyond the
// displays is set back and the fullscreen state asked for last is applied (once a display
// period at most, however fast the toggles come). True when the window is to be composed
// again.
bool settle(SDL_Window *window);

void reset(); // the window is gone

} // namespace window_size_sdl
