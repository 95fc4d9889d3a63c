// SPDX-License-Identifier: MIT
// Inside the compositor: what it hands its two present paths. A path composes the page's
// rows still to be drawn, and then the window's own marks over them, into its output, and
// puts what it drew on the display. What an overlay's sheet covers, and what it covered at
// the picture before, is drawn again at every picture: what lies under a sheet changes with it.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "device/sdl/overlay.h"

namespace compositor {

// The page as the compositor last took it, and of each row the first and last column still
// to be drawn (lo > hi: none). Whole: every row and column, and the letterbox's bars.
struct page_rows {
    const uint8_t *pixels;
    int width, height;
    const int *lo, *hi;
    bool whole;
};

// The sheets of the overlays that are up over an output of w x h pixels, in the order they
// were added, into sheets (room for max_overlays); returns how many.
int overlay_sheets(int w, int h, overlay::sheet *sheets);

// An output of w x h pixels is drawn only while it is no larger than the display.
bool fits(int w, int h);

// Each draw is false when nothing could be drawn: the output was larger than the display.
namespace surface_path {
bool open(SDL_Window *window);
bool draw(const page_rows &page);
void close();
} // namespace surface_path

namespace texture_path {
bool open(SDL_Window *window, SDL_Renderer *renderer, int width, int height); // takes the renderer
bool draw(const page_rows &page);
void close();
} // namespace texture_path

} // namespace compositor
