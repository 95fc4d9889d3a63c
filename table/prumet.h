// SPDX-License-Identifier: MIT
// Perspective and parallel projection of table points into picture points, in the
// basis of a camera's viewing vector and picture-down vector.
#pragma once

#include <cstdint>

#include "core/koule.h"

namespace table3d {

// Picture point: x along H (to the right), y along V (down), z the depth in front of
// the picture plane through the eye; each the truncated coefficient.
struct obod {
    int16_t x, y, z;
};

// Projects pts[i] into out[i] for from <= i < to, ascending, touching no other element.
// The indices are 16-bit signed, as the picture integers are. focal 0 selects the
// parallel projection; otherwise the centre of projection lies focal units behind the
// picture plane. dir and vert need not be of unit length.
void prumet(bod *pts, obod *out, bod eye, vektor dir, vektor vert, float focal, int16_t from, int16_t to);

} // namespace table3d
