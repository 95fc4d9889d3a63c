// SPDX-License-Identifier: MIT
// What changed between two pictures of colour indices: the places at which two rows differ,
// and the box around every pixel that differs, for the outputs that send only what changed
// (the window's rows, the web page's canvas, a GIF's images).
#pragma once

#include <cstddef>
#include <cstdint>

namespace changes {

// The first and last place at which two rows of n pixels differ; false when nowhere.
bool row_differs(const uint8_t *a, const uint8_t *b, int n, int *first, int *last);

// Inclusive bounds.
struct box {
    int left, top, right, bottom;
};

// The box around the pixels of a width x height picture that differ from those of was,
// each with its own row pitch; false when none do.
bool changed_box(const uint8_t *now, size_t now_pitch, const uint8_t *was, size_t was_pitch, int width, int height,
                 box *out);

} // namespace changes
