// SPDX-License-Identifier: MIT
#include "core/koule.h"

#include "core/device.h"
#include "core/screen_int.h"

namespace {

void outline(const bod &pos, float r, int16_t color)
{
    dev::setcolor(color);
    dev::circle(screen_int(pos.x), screen_int(pos.y), screen_int(r));
}

// Each sum of two floats formed in double and stored is the correctly rounded float sum.
float add(float a, float b)
{
    return static_cast<float>(static_cast<double>(a) + b);
}

// The spatial move: x, then y, then z.
void step(bod &pos, const vektor &vel)
{
    pos.x = add(pos.x, vel.x);
    pos.y = add(pos.y, vel.y);
    pos.z = add(pos.z, vel.z);
}

} // namespace

namespace planar {

// z is given a definite 0, though no planar program reads it.
koule::koule() : pos{0, 0, 0}, vel{0, 0, 0}, m(0), r(0) {}

koule::koule(float x, float y, float vx, float vy, float mass, float radius)
    : pos{x, y, 0}, vel{vx, vy, 0}, m(mass), r(radius)
{
}

void koule::move()
{
    pos.x = add(pos.x, vel.x);
    pos.y = add(pos.y, vel.y);
}

void koule::paint() { outline(pos, r, 15); }
void koule::erase() { outline(pos, r, 0); }

} // namespace planar

namespace spatial {

koule::koule() : koule(bod{0, 0, 0}, vektor{0, 0, 0}, 0, 0) {}

koule::koule(bod p, vektor v, float mass, float radius) : pos(p), vel(v), m(mass), r(radius) {}

void koule::move() { step(pos, vel); }

void koule::paint() { outline(pos, r, 15); }
void koule::erase() { outline(pos, r, 0); }

} // namespace spatial

namespace table3d {

// color is given a definite 0; the program sets every colour before it draws.
koule::koule() : koule(bod{0, 0, 0}, vektor{0, 0, 0}, 0, 0) {}

koule::koule(bod p, vektor v, float mass, float radius) : pos(p), vel(v), m(mass), r(radius), color(0) {}

void koule::move() { step(pos, vel); }

} // namespace table3d
