// SPDX-License-Identifier: MIT
// The lab readout: a program shows the core its balls once at set-up, and its impact routine
// for two balls reports each impact; whoever asks (the window's overlay, the recorder's
// per-poll tables) reads what is conserved and what is lost: the balls' kinetic energy and
// momentum, worked out only when asked, each ball as it stands, and the impacts counted so
// far, each with its pair's velocities before and after.
#pragma once

#include <cstdint>
#include <type_traits>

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
    [[nodiscard]] watch(const planar::koule &first, const planar::koule &second, const char *note = ""); // duo2d's two balls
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

// One watched ball as the program holds it; a planar ball's z and vz read 0.
struct ball_state {
    float m, r;
    bod pos;
    vektor vel;
};
// Ball i of those watched, 0 <= i < read().balls, in the order the program gave them.
ball_state ball(int i);

// The watching program's note; empty when it gave none or nothing is watched.
const char *note();

// One impact of two balls: their indexes among the watched balls (-1 for a ball that is not
// watched) and their velocities as the impact routine found them (va, vb) and left them
// (ua, ub); a planar ball's vz reads 0.
struct hit {
    int a, b;
    vektor va, vb, ua, ub;
};

// Takes each impact as its routine ends; null for none. Set by a backend, kept over
// unwatch(): the listener belongs to the run, not to the program. There are two, each
// handed every impact: the tables' (written rows) and the readout's (the impact card).
using listener = void (*)(const hit &);
enum class slot { tables, readout };
void listen(listener l, slot s = slot::tables);

// Made by a program's impact routine for two balls each time it works an impact, once it
// is past the pairs it skips (coinciding centres, no mass), while the velocities are still
// those it found: it counts the impact, and its end hands the pair as the routine left
// it to the listener. Walls, cushions and the floor are no impacts.
class impact {
public:
    template <class ball>
    explicit impact(const ball *a, const ball *b) : impact(a, b, &a->vel, &b->vel, std::is_same_v<ball, planar::koule>)
    {
    }
    ~impact();
    impact(const impact &) = delete;
    impact &operator=(const impact &) = delete;

private:
    impact(const void *a, const void *b, const vektor *va, const vektor *vb, bool planar);
    const void *a_, *b_;
    const vektor *va_, *vb_;
    bool planar_;
    hit found_;
};

// Nothing watched and no impact counted, as at start; called by core::reset.
void unwatch();

} // namespace lab
