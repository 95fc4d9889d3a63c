// SPDX-License-Identifier: MIT
// What the tests alone ask of the graphics state (core/canvas.cpp): no program or backend
// calls these.
#pragma once

#include <cstdint>

namespace canvas {

// The figures of draw_circle and draw_line always through the loop that tests every pixel
// against the page: the reference the two must equal pixel for pixel.
void draw_circle_clipped(uint8_t *pixels, int width, int height, double aspect, int cx, int cy, int radius,
                         uint8_t color);
void draw_line_clipped(uint8_t *pixels, int width, int height, int x1, int y1, int x2, int y2, uint8_t color);

} // namespace canvas
