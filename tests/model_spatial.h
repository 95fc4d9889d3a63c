// SPDX-License-Identifier: MIT
// The contact test and the damped impact of duo3d, swarm3d and crowd3d, modelled apart from
// the programs' own routines for the whole-run comparisons. Every named quantity is a float;
// each expression is worked in double in its written order and rounded where it is stored.
#pragma once

#include <cmath>

#include "core/koule.h"

namespace model_spatial {

// A ball as the programs hold it, every field a float.
struct ball {
    bod pos{};
    vektor vel{};
    float m = 0, r = 0;
};

// Contact one move ahead: the predicted distance lies inside the shell between the inner
// limit (R - 1, or half of R with the 0.5 held as a float) and R = the sum of the radii,
// both limits excluded. The program's early exits on one signed component never change the
// answer (the distance is at least any component), so the model has none.
inline bool contact(const ball &a, const ball &b, bool half_shell)
{
    const float sx = double(a.pos.x) + a.vel.x - b.pos.x - b.vel.x;
    const float sy = double(a.pos.y) + a.vel.y - b.pos.y - b.vel.y;
    const float sz = double(a.pos.z) + a.vel.z - b.pos.z - b.vel.z;
    const float reach = double(a.r) + b.r;
    const float d = std::sqrt(double(sx) * sx + double(sy) * sy + double(sz) * sz);
    const double inner = half_shell ? double(0.5f) * reach : double(reach) - 1;
    return inner < d && d < reach;
}

// A pair on one centre has no line of centres and a pair without mass no exchange: the
// programs leave such a pair as it is, and it counts as no impact.
inline bool degenerate(const ball &a, const ball &b)
{
    const bool one_centre = a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.pos.z == b.pos.z;
    return one_centre || double(a.m) + b.m == 0;
}

// One-dimensional elastic exchange of the speeds ua, ub along the line of centres.
inline void exchange(float ma, float mb, float ua, float ub, float *ua2, float *ub2)
{
    *ua2 = ((double(ma) - mb) * ua + double(2.0f) * mb * ub) / (double(ma) + mb);
    *ub2 = ((double(mb) - ma) * ub + double(2.0f) * ma * ua) / (double(ma) + mb);
}

// duo3d and swarm3d: damp working copies by the double 0.8, split each along and across the
// line of the current centres, exchange the parts along it and join the parts again. The
// projections divide by N.N summed anew (duo3d) or by the float length squared (swarm3d).
inline bool decompose(ball *a, ball *b, bool length_squared)
{
    if (degenerate(*a, *b))
        return false;
    const vektor va = {float(0.8 * a->vel.x), float(0.8 * a->vel.y), float(0.8 * a->vel.z)};
    const vektor vb = {float(0.8 * b->vel.x), float(0.8 * b->vel.y), float(0.8 * b->vel.z)};
    const vektor n = {float(double(a->pos.x) - b->pos.x), float(double(a->pos.y) - b->pos.y),
                      float(double(a->pos.z) - b->pos.z)};
    const float len = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    const float q = length_squared ? float(double(len) * len)
                                   : float(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    auto split = [&](const vektor &v, vektor *across, float *along) {
        const float k = (double(v.x) * n.x + double(v.y) * n.y + double(v.z) * n.z) / q;
        *across = {float(v.x - double(k) * n.x), float(v.y - double(k) * n.y), float(v.z - double(k) * n.z)};
        *along = double(len) * k;
    };
    vektor ta, tb;
    float ua, ub, ua2, ub2;
    split(va, &ta, &ua);
    split(vb, &tb, &ub);
    exchange(a->m, b->m, ua, ub, &ua2, &ub2);
    const vektor unit = {float(double(n.x) / len), float(double(n.y) / len), float(double(n.z) / len)};
    a->vel = {float(double(ua2) * unit.x + ta.x), float(double(ua2) * unit.y + ta.y),
              float(double(ua2) * unit.z + ta.z)};
    b->vel = {float(double(ub2) * unit.x + tb.x), float(double(ub2) * unit.y + tb.y),
              float(double(ub2) * unit.z + tb.z)};
    return true;
}

// crowd3d: damp both balls in place by the float 0.8, then give each an impulse along the
// line of centres, with no square root.
inline bool impulse(ball *a, ball *b)
{
    if (degenerate(*a, *b))
        return false;
    const double damping = 0.8f;
    for (float *v : {&a->vel.x, &a->vel.y, &a->vel.z, &b->vel.x, &b->vel.y, &b->vel.z})
        *v = *v * damping;
    const vektor n = {float(double(a->pos.x) - b->pos.x), float(double(a->pos.y) - b->pos.y),
                      float(double(a->pos.z) - b->pos.z)};
    const float q = 1 / ((double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z) * (double(a->m) + b->m));
    auto along = [&](const vektor &v) -> float { return double(v.x) * n.x + double(v.y) * n.y + double(v.z) * n.z; };
    const float pa = along(a->vel), pb = along(b->vel);
    const float ja = double(2.0f) * b->m * (double(pb) - pa) * q;
    const float jb = double(2.0f) * a->m * (double(pa) - pb) * q;
    a->vel = {float(a->vel.x + double(ja) * n.x), float(a->vel.y + double(ja) * n.y),
              float(a->vel.z + double(ja) * n.z)};
    b->vel = {float(b->vel.x + double(jb) * n.x), float(b->vel.y + double(jb) * n.y),
              float(b->vel.z + double(jb) * n.z)};
    return true;
}

// duo3d's and swarm3d's impacts; crowd3d's is impulse().
inline bool duo3d_impact(ball *a, ball *b) { return decompose(a, b, false); }
inline bool swarm3d_impact(ball *a, ball *b) { return decompose(a, b, true); }

} // namespace model_spatial
