// SPDX-License-Identifier: MIT
// The graphics state behind the device services, kept in one place: open or not,
// the drawing colour, the active and visual pages and the 16-colour pages themselves.
// Backends read the pages to show or record them; tests read them to check drawing.
#pragma once

#include <cstdint>

namespace canvas {

constexpr int max_width = 640;
constexpr int max_height = 480;
constexpr int max_pages = 2;

// The standard 16-colour palette as 0xRRGGBB; the programs never change it.
constexpr uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct mode {
    int width, height, pages;
    double aspect; // vertical radius of a circle over its horizontal radius
};

const mode &current();
int visual_page();
const uint8_t *page(int index); // width x height colour indices, row by row

// The rows of a page drawn on since forget_drawn for it, nonzero where drawn: a backend
// that keeps the picture it put up last looks for changes in these rows alone.
const uint8_t *drawn_rows(int index);
void forget_drawn(int index);

// Shows the visual page through the backend if it changed since last shown;
// called by the keyboard calls, the pause and the visual page switch.
void refresh();

// Back to the state at program start: closed, pages black. Used between recorded runs.
void reset();

// Drawing on a bare page buffer, clipped to width x height. No state is touched.
// A circle whose outline keeps a pixel clear of every edge, and a line with both ends
// on the page, are drawn without a test per pixel.
void draw_circle(uint8_t *pixels, int width, int height, double aspect, int cx, int cy, int radius, uint8_t color);
void draw_line(uint8_t *pixels, int width, int height, int x1, int y1, int x2, int y2, uint8_t color);

// Whether the screen is open: the window and the page show nothing while it is closed,
// and the tests check that each recorded run starts with it closed.
bool is_open();

} // namespace canvas
