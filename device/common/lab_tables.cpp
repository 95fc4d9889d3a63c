// SPDX-License-Identifier: MIT
#include "device/common/lab_tables.h"

#include <cinttypes>

namespace lab_tables {

// Formats the lab's CSV rows: each row function prints its values with one snprintf into the
// caller's buffer and returns the length that put() or a table writer needs. Column order is set
// twice, in these headers and in the argument lists below, so a column must change in both.
const char *const totals_header = "frame,balls,kinetic,px,py,pz,momentum,impacts\n";
const char *const balls_header = "frame,ball,m,r,x,y,z,vx,vy,vz\n";
const char *const impacts_header = "frame,a,b,vax,vay,vaz,vbx,vby,vbz,uax,uay,uaz,ubx,uby,ubz\n";

namespace {

// snprintf's length, held to what the buffer took.
int held(int length) { return length < 0 ? 0 : length < row_size ? length : row_size - 1; }

} // namespace

int totals(char *out, int64_t frame, const lab::reading &r, int64_t impacts)
{
    // PRId64 is int64_t's own conversion on each platform; a plain %d could misread the arguments
    // after it.
    return held(std::snprintf(out, row_size, "%" PRId64 ",%d,%.17g,%.17g,%.17g,%.17g,%.17g,%" PRId64 "\n", frame,
                              r.balls, r.kinetic, r.px, r.py, r.pz, r.momentum, impacts));
}

// index is printed as given; the caller must pass the state of that same ball.
int ball(char *out, int64_t frame, int index, const lab::ball_state &b)
{
    return held(std::snprintf(out, row_size, "%" PRId64 ",%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n",
                              frame, index, static_cast<double>(b.m), static_cast<double>(b.r),
                              static_cast<double>(b.pos.x), static_cast<double>(b.pos.y),
                              static_cast<double>(b.pos.z), static_cast<double>(b.vel.x),
                              static_cast<double>(b.vel.y), static_cast<double>(b.vel.z)));
}

int impact(char *out, int64_t frame, const lab::hit &h)
{
    auto d = [](float v) { return static_cast<double>(v); };
    // The longest row: 12 floats of at most 23 characters, 42 for the integers, 14 commas, newline
    // and 0 make 334, under row_size.
    return held(std::snprintf(out, row_size,
                              "%" PRId64 ",%d,%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n",
                              frame, h.a, h.b, d(h.va.x), d(h.va.y), d(h.va.z), d(h.vb.x), d(h.vb.y), d(h.vb.z),
                              d(h.ua.x), d(h.ua.y), d(h.ua.z), d(h.ub.x), d(h.ub.y), d(h.ub.z)));
}

} // namespace lab_tables
