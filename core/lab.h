// SPDX-License-Identifier: MIT
// The lab readout: a program shows the core its balls once at set-up, and whoever asks
// (the window's overlay, the recorder's per-poll table) reads what is conserved and what
// is lost: their kinetic energy and momentum, worked out only when asked.
#pragma once

#include "core/koule.h"

namespace lab {

struct reading {
    int balls;                   // 0 when nothing is watched
    double kinetic;              // sum of m |v|^2 / 2, in the program's own units
    double px, py, pz, momentum; // sum of m v and its magnitude; pz is 0 in the plane
};

// Watches the balls from here to the end of the enclosing scope, the program's main:
// however main ends, a return or an exception that unwinds it, nothing is watched after.
class watch {
public:
    template <class ball, int count> [[nodiscard]] explicit watch(const ball (&balls)[count]) : watch(balls, count) {}
    [[nodiscard]] watch(const planar::koule &first, const planar::koule &second); // duo2d's two balls
    ~watch();
    watch(const watch &) = delete;
    watch &operator=(const watch &) = delete;

private:
    watch(const planar::koule *balls, int count);
    watch(const spatial::koule *balls, int count);
    watch(const table3d::koule *balls, int count);
};

// The watched balls as they are now.
reading read();

// Nothing watched, as at start; called by core::reset.
void unwatch();

} // namespace lab
