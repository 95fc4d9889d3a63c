// SPDX-License-Identifier: MIT
#include "device/sdl/overlay.h"

#include <algorithm>

namespace overlay {

void place(const sheet &s, int out_w, int out_h, int *x, int *y)
{
    *x = s.centred ? (out_w - s.width) / 2 : s.x;
    *y = s.centred ? (out_h - s.height) / 2 : s.y;
}

namespace {

uint32_t mix(uint32_t over, uint32_t under)
{
    uint32_t a = over >> 24;
    if (a == 255)
        return over & 0xFFFFFF;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t o = over >> shift & 0xFF, u = under >> shift & 0xFF;
        result |= ((o * a + u * (255 - a) + 127) / 255) << shift; // rounded to nearest
    }
    return result;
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
    for (int row = top; row <= bottom; ++row) {
        const uint32_t *from = s.pixels + static_cast<int64_t>(row - y) * s.pitch + (left - x);
        uint32_t *to = out + static_cast<int64_t>(row) * out_pitch + left;
        for (int i = 0; i <= right - left; ++i)
            if (from[i] >> 24)
                to[i] = mix(from[i], to[i]);
    }
}

} // namespace overlay
