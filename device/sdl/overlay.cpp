// SPDX-License-Identifier: MIT
#include "device/sdl/overlay.h"

#include <algorithm>
#include <cstdint>

namespace overlay {

void place(const sheet &s, int out_w, int out_h, int *x, int *y)
{
    *x = s.centred ? (out_w - s.width) / 2 : s.x;
    *y = s.centred ? (out_h - s.height) / 2 : s.y;
}

namespace {

area joined(const area &a, const area &b)
{
    return area{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int64_t size(const area &a) { return static_cast<int64_t>(a.right - a.left + 1) * (a.bottom - a.top + 1); }

} // namespace

void add_change(sheet *s, area a)
{
    if (s->changes < most_changes) {
        s->changed[s->changes++] = a;
        return;
    }
    // Past the last, the area joins the one it enlarges least.
    int best = 0;
    int64_t least = INT64_MAX;
    for (int i = 0; i < most_changes; ++i) {
        int64_t grows = size(joined(s->changed[i], a)) - size(s->changed[i]);
        if (grows < least) {
            least = grows;
            best = i;
        }
    }
    s->changed[best] = joined(s->changed[best], a);
}

namespace {

// over * a + under * (255 - a), divided by 255 and rounded to nearest, for each channel.
// Red and blue go through one multiply, side by side in 16-bit fields (a product is at most
// 255 * 255, which fits one), and green through another; for a sum x of at most 255 * 255,
// (t + (t >> 8)) >> 8 with t = x + 128 is (x + 127) / 255 exactly.
uint32_t mix(uint32_t over, uint32_t under)
{
    uint32_t a = over >> 24;
    if (a == 255)
        return over & 0xFFFFFF;
    uint32_t b = 255 - a;
    uint32_t rb = (over & 0xFF00FF) * a + (under & 0xFF00FF) * b + 0x800080;
    uint32_t g = (over & 0xFF00) * a + (under & 0xFF00) * b + 0x8000;
    rb = (rb + (rb >> 8 & 0xFF00FF)) >> 8 & 0xFF00FF;
    g = (g + (g >> 8 & 0xFF00)) >> 8 & 0xFF00;
    return rb | g;
}

} // namespace

void blend(const sheet &s, uint32_t *out, int out_pitch, int out_w, int out_h, area clip)
{
    if (!s.pixels)
        return;
    int x = 0, y = 0;
    place(s, out_w, out_h, &x, &y);
    int top = std::max({clip.top, y, 0}), bottom = std::min({clip.bottom, y + s.height - 1, out_h - 1});
    int left = std::max({clip.left, x, 0}), right = std::min({clip.right, x + s.width - 1, out_w - 1});
    // A sheet is mostly one backdrop over a picture of few colours: a pair seen just before
    // gives the same mix.
    uint32_t over = 0, under = 0, mixed = 0;
    for (int row = top; row <= bottom; ++row) {
        const uint32_t *from = s.pixels + static_cast<int64_t>(row - y) * s.pitch + (left - x);
        uint32_t *to = out + static_cast<int64_t>(row) * out_pitch + left;
        const int n = right - left + 1;
        for (int i = 0; i < n; ++i) {
            // Where the sheet is clear, eight pixels at a time: one test of all their opacities.
            while (i + 8 <= n && !((from[i] | from[i + 1] | from[i + 2] | from[i + 3] | from[i + 4] | from[i + 5] |
                                    from[i + 6] | from[i + 7]) >> 24))
                i += 8;
            if (i >= n)
                break;
            if (!(from[i] >> 24))
                continue;
            if (from[i] != over || to[i] != under) {
                over = from[i];
                under = to[i];
                mixed = mix(over, under);
            }
            to[i] = mixed;
        }
    }
}

} // namespace overlay
