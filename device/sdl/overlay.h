// SPDX-License-Identifier: MIT
// What the window draws over the picture: sheets of pixels with an opacity of their own,
// which the compositor lays over its output after the page, and never into the program's
// pages, so that a screenshot or a GIF never holds them. F1's keys are one such sheet; any
// other overlay makes a sheet the same way and hands the compositor a function that gives it.
#pragma once

#include <cstdint>

namespace overlay {

// The part of an output or a sheet: columns left to right, rows top to bottom, inclusive.
struct area {
    int left, top, right, bottom;
};

// The changed areas a sheet can name: the arrows' sheet names the runs of its tiles drawn in,
// some hundred a frame in a swarm.
constexpr int most_changes = 192;

// 0xAARRGGBB pixels with straight (not premultiplied) alpha, row after row, and where
// they go in the output.
struct sheet {
    const uint32_t *pixels = nullptr; // null: nothing to draw
    int width = 0, height = 0;
    int pitch = 0;        // pixels from the start of one row to the next
    bool centred = true;  // in the middle of the output; else with its top-left corner at x, y
    int x = 0, y = 0;
    // The areas of the sheet, in its own pixels, that were laid out anew since its source
    // last gave it; only they are drawn again while the sheet keeps its pixels, size and place.
    int changes = 0;
    area changed[most_changes] = {};
};

// Adds a changed area to a sheet; past most_changes it joins the one it enlarges least.
void add_change(sheet *s, area a);

// An overlay as the compositor asks for it at each picture: its sheet for an output of
// out_w x out_h pixels, or an empty sheet while it is not up. A sheet stays valid until the
// next call; one with other pixels, another size or place is drawn anew wherever it lies,
// and one that kept them, only where it names changes.
using source = sheet (*)(int out_w, int out_h);

// Where the top-left corner of a sheet goes in an output of out_w x out_h.
void place(const sheet &s, int out_w, int out_h, int *x, int *y);

// Lays the sheet, at its place in an output of out_w x out_h pixels of 0x00RRGGBB, over
// the part of it inside clip; nothing outside the output is drawn.
void blend(const sheet &s, uint32_t *out, int out_pitch, int out_w, int out_h, area clip);

} // namespace overlay
