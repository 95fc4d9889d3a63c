// SPDX-License-Identifier: MIT
// Inside the compositor: what it hands its two present paths. A path composes the page's
// rows still to be drawn, and then the window's own marks over them, into its output, and
// puts what it drew on the display.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "device/common/view.h"
#include "device/sdl/overlay.h"

namespace compositor {

// The page as the compositor last took it, and of each row the first and last column still
// to be drawn (lo > hi: none). Whole: every row and column, and the letterbox's bars with
// the frame at the picture's edge. The view is the part of the page shown in the letterbox;
// the sheets go over the picture, each wherever it lies; unless whole, each is drawn again
// only in the areas it names as changed, and over the page's changed rows.
struct page_rows {
    const uint8_t *pixels;
    int width, height;
    const int *lo, *hi;
    bool whole;
    view::zoomed view;
    const overlay::sheet *sheets;
    int sheet_count;
};

// The frame that shows the picture's edge where the window is larger: dark grey, one pixel
// wide, just outside the letterbox, on each side where there is room.
constexpr uint32_t frame_colour = 0x555555;
int frame_rects(const SDL_Rect &box, int out_w, int out_h, SDL_Rect *rects); // up to 4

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
