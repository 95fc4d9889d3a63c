// SPDX-License-Identifier: MIT
// Where the lab readout's sheet and the picture go in an output, window or page alike:
// beside the picture where the output has room for both with the picture at least 7/8 as
// wide as it is without the sheet (or, where it may shrink, as in fullscreen, where the
// type is larger, at least at its page's size), the pair centred; else the picture as large as it fits,
// centred, and the sheet in a corner of the output that the user picks. No backend: sizes
// in output pixels.
#pragma once

namespace readout_place {

struct rect {
    int x, y, w, h;
};

// The corners in the order a click on the sheet cycles them. Beside the picture, a corner on
// the left puts the sheet left of it, one at the top aligns their tops.
enum class corner { top_left, top_right, bottom_right, bottom_left };
corner next(corner c);

constexpr int inset = 8; // the sheet's distance from the output's edge and from the picture

// The picture (a page_w x page_h page) as large as fits an out_w x out_h output, its shape
// kept, centred, each size rounded to the nearest pixel.
rect fit(int out_w, int out_h, int page_w, int page_h);

struct layout {
    rect picture, sheet;
    bool beside; // placed beside the picture; else in a corner of the output, over the picture or its bars
};

// The picture and a sheet_w x sheet_h sheet in the output; a sheet of no size leaves the
// picture where fit() puts it.
layout arrange(int out_w, int out_h, int page_w, int page_h, int sheet_w, int sheet_h, corner c, bool shrink);

bool overlaps(const rect &a, const rect &b);

// The least height of the readout's type in an output out_h pixels high: a thirtieth of it,
// rounded up, in fullscreen; elsewhere 0 (the readout's own size).
int least_type_height(int out_h, bool fullscreen);

} // namespace readout_place
