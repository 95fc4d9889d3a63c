// SPDX-License-Identifier: MIT
// The lab readout: a program shows the core its balls once at set-up, and its impact routine
// for two balls reports each impact; whoever asks (the window's overlay, the recorder's
// per-poll table) reads what is conserved and what is lost: the balls' kinetic energy and
// momentum, worked out only when asked, and the impacts counted so far.
#pragma once

#include <cstdint>

#include "core/koule.h"

namespace lab {

struct reading {
    int balls;                   // 0 when nothing is watched
    double kinetic;              // sum of m |v|^2 / 2, in the program's own units
    double px, py, pz, momentum; // sum of m v and its magnitude; pz is 0 in the plane
    int64_t impacts;             // impacts reported since the watch began (or the reset)
};

// Watches the balls from here to the end of the enclosing scope, the program's main:
// however main ends, a return or an exception that unwinds it, nothing is watched after.
// The note, where a program gives one, says in a few words what its figures include that
// a reader would not expect; lines are parted by '\n'.
class watch {
public:
    template <class ball, int count>
    [[nodiscard]] explicit watch(const ball (&balls)[count], const char *note = "") : watch(balls, count, note)
    {
    }
    [[nodiscard]] watch(const planar::koule &first, const planar::koule &second); // duo2d's two balls
    ~watch();
    watch(const watch &) = delete;
    watch &operator=(const watch &) = delete;

private:
    watch(const planar::koule *balls, int count, const char *note);
    watch(const spatial::koule *balls, int count, const char *note);
    watch(const table3d::koule *balls, int count, const char *note);
};

// The watched balls as they are now.
reading read();

// The watching program's note; empty when it gave none or nothing is watched.
const char *note();

// Called by a program's impact routine for two balls each time it works an impact, once
// it is past the pairs it skips (coinciding centres, no mass). Walls, cushions and the
// floor are no impacts.
void impact();

// Nothing watched and no impact counted, as at start; called by core::reset.
void unwatch();

} // namespace lab
