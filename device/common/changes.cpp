// SPDX-License-Identifier: MIT
#include "device/common/changes.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t eight(const uint8_t *p)
{
    // Copied with memcpy because a row may start at any alignment; byte order is no matter, as the
    // results are only compared for equality.
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

namespace changes {

bool row_differs(const uint8_t *a, const uint8_t *b, int n, int *first, int *last)
{
    if (n <= 0 || std::memcmp(a, b, static_cast<size_t>(n)) == 0)
        return false;
    int i = 0;
    while (i + 8 <= n && eight(a + i) == eight(b + i))
        i += 8;
    // Needs no bound: memcmp found a difference, so this stops before n.
    while (a[i] == b[i])
        ++i;
    int j = n;
    // Stays above i, which is known to differ. With n = 20 and only byte 9 different, j goes from
    // 20 to 12, then bytewise to 10, and *last is 9.
    while (j - 8 > i && eight(a + j - 8) == eight(b + j - 8))
        j -= 8;
    while (a[j - 1] == b[j - 1])
        --j;
    *first = i;
    *last = j - 1;
    return true;
}

bool changed_box(const uint8_t *now, size_t now_pitch, const uint8_t *was, size_t was_pitch, int width, int height,
                 box *out)
{
    // Starts inside out, so the first differing row sets every side.
    box b{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        int first = 0, last = 0;
        if (!row_differs(now + y * now_pitch, was + y * was_pitch, width, &first, &last))
            continue;
        b.left = std::min(b.left, first);
        b.right = std::max(b.right, last);
        b.top = std::min(b.top, y);
        b.bottom = y;
    }
    if (b.bottom < 0)
        return false;
    *out = b;
    return true;
}

} // namespace changes
