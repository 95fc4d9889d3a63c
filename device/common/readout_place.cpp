// SPDX-License-Identifier: MIT
#include "device/common/readout_place.h"

#include <algorithm>
#include <cstdint>

namespace readout_place {

corner next(corner c) { return static_cast<corner>((static_cast<int>(c) + 1) % 4); }

rect fit(int out_w, int out_h, int page_w, int page_h)
{
    int64_t lw = std::max(page_w, 1), lh = std::max(page_h, 1);
    int64_t w = std::max(out_w, 1), h = std::max(out_h, 1);
    if (w * lh <= h * lw)
        h = (2 * w * lh + lw) / (2 * lw);
    else
        w = (2 * h * lw + lh) / (2 * lh);
    return rect{static_cast<int>((out_w - w) / 2), static_cast<int>((out_h - h) / 2), static_cast<int>(w),
                static_cast<int>(h)};
}

bool overlaps(const rect &a, const rect &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

namespace {

bool left(corner c) { return c == corner::top_left || c == corner::bottom_left; }
bool top(corner c) { return c == corner::top_left || c == corner::top_right; }

} // namespace

layout arrange(int out_w, int out_h, int page_w, int page_h, int sheet_w, int sheet_h, corner c, bool shrink)
{
    layout l{fit(out_w, out_h, page_w, page_h), rect{0, 0, sheet_w, sheet_h}, false};
    if (sheet_w <= 0 || sheet_h <= 0)
        return l;
    // Beside: the picture fits what the sheet and a gap on either side of it leave across.
    int room = out_w - sheet_w - 2 * inset;
    // A sheet taller than the output is cut at its foot rather than laid over the picture.
    if (room > 0) {
        rect p = fit(room, out_h, page_w, page_h);
        // In a window the picture gives up an eighth of its width at most.
        if (shrink ? p.w >= page_w && p.h >= page_h : p.w * 8 >= l.picture.w * 7) {
            int x0 = (out_w - (p.w + inset + sheet_w)) / 2;
            p.x = left(c) ? x0 + sheet_w + inset : x0;
            l.picture = p;
            l.sheet.x = left(c) ? x0 : x0 + p.w + inset;
            int y = top(c) ? p.y : p.y + p.h - sheet_h;
            l.sheet.y = std::max(std::min(y, out_h - inset - sheet_h), inset);
            l.beside = true;
            return l;
        }
    }
    l.sheet.x = left(c) ? inset : out_w - inset - sheet_w;
    l.sheet.y = top(c) ? inset : out_h - inset - sheet_h;
    return l;
}

int least_type_height(int out_h, bool fullscreen) { return fullscreen ? (out_h + 29) / 30 : 0; }

} // namespace readout_place
