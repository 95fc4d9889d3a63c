// SPDX-License-Identifier: MIT
#include "device/sdl/overlay.h"

#include <algorithm>

namespace overlay {

void centre(const sheet &s, int out_w, int out_h, int *x, int *y)
{
    *x = (out_w - s.width) / 2;
    *y = (out_h - s.height) / 2;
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

void blend(const sheet &s, int x, int y, uint32_t *out, int out_pitch, int out_w, int out_h, int first, int last)
{
    if (!s.pixels)
        return;
    int top = std::max({first, y, 0}), bottom = std::min({last, y + s.height - 1, out_h - 1});
    int left = std::max(x, 0), right = std::min(x + s.width - 1, out_w - 1);
    for (int row = top; row <= bottom; ++row) {
        const uint32_t *from = s.pixels + static_cast<int64_t>(row - y) * s.pitch + (left - x);
        uint32_t *to = out + static_cast<int64_t>(row) * out_pitch + left;
        for (int i = 0; i <= right - left; ++i)
            if (from[i] >> 24)
                to[i] = mix(from[i], to[i]);
    }
}

} // namespace overlay
