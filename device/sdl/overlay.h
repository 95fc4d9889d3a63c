// SPDX-License-Identifier: MIT
// What the window draws over the picture: sheets of pixels with an opacity of their own,
// which the compositor lays over its output after the page, and never into the program's
// pages, so that a screenshot or a GIF never holds them. F1's keys are one such sheet; any
// other overlay makes a sheet the same way and hands it to the compositor.
#pragma once

#include <cstdint>

namespace overlay {

// 0xAARRGGBB pixels with straight (not premultiplied) alpha, row after row.
struct sheet {
    const uint32_t *pixels = nullptr; // null: nothing to draw
    int width = 0, height = 0;
    int pitch = 0; // pixels from the start of one row to the next
};

// Where a sheet goes in an output of out_w x out_h: centred, its top-left corner.
void centre(const sheet &s, int out_w, int out_h, int *x, int *y);

// Lays the sheet, its top-left corner at (x, y), over rows first to last (inclusive) of
// an output of 0x00RRGGBB pixels; what falls outside the output is not drawn.
void blend(const sheet &s, int x, int y, uint32_t *out, int out_pitch, int out_w, int out_h, int first, int last);

} // namespace overlay
