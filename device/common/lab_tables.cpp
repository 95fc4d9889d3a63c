// SPDX-License-Identifier: MIT
#include "device/common/lab_tables.h"

#include <cinttypes>
#include <initializer_list>

namespace lab_tables {

const char *const totals_header = "frame,balls,kinetic,px,py,pz,momentum,impacts\n";
const char *const balls_header = "frame,ball,m,r,x,y,z,vx,vy,vz\n";
const char *const impacts_header = "frame,a,b,vax,vay,vaz,vbx,vby,vbz,uax,uay,uaz,ubx,uby,ubz\n";

void write_totals(std::FILE *out, int64_t frame, const lab::reading &r, int64_t impacts)
{
    std::fprintf(out, "%" PRId64 ",%d,%.17g,%.17g,%.17g,%.17g,%.17g,%" PRId64 "\n", frame, r.balls, r.kinetic, r.px,
                 r.py, r.pz, r.momentum, impacts);
}

void write_ball(std::FILE *out, int64_t frame, int index, const lab::ball_state &b)
{
    std::fprintf(out, "%" PRId64 ",%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n", frame, index,
                 static_cast<double>(b.m), static_cast<double>(b.r), static_cast<double>(b.pos.x),
                 static_cast<double>(b.pos.y), static_cast<double>(b.pos.z), static_cast<double>(b.vel.x),
                 static_cast<double>(b.vel.y), static_cast<double>(b.vel.z));
}

namespace {

void write_velocity(std::FILE *out, const vektor &v)
{
    std::fprintf(out, ",%.17g,%.17g,%.17g", static_cast<double>(v.x), static_cast<double>(v.y),
                 static_cast<double>(v.z));
}

} // namespace

void write_impact(std::FILE *out, int64_t frame, const lab::hit &h)
{
    std::fprintf(out, "%" PRId64 ",%d,%d", frame, h.a, h.b);
    for (const vektor *v : {&h.va, &h.vb, &h.ua, &h.ub})
        write_velocity(out, *v);
    std::fputc('\n', out);
}

} // namespace lab_tables
