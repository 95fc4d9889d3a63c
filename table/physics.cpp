// SPDX-License-Identifier: MIT
// The table's motion rules, one frame at a time; no state of their own.
#include "table/physics.h"

#include <cmath>

#include "core/device.h"
#include "core/lab.h"

namespace table3d {

namespace {

constexpr double gravity = 0.005;
constexpr double floor_threshold = 0.1;
constexpr double friction = 0.999;
constexpr double floor_rebound = -0.4;
constexpr double cushion_rebound = -0.9;
// The floor height is the single-precision 0.1, a little above the double threshold, so
// a ball just put back on the floor falls again before it can roll.
constexpr float floor_height = 0.1f;
constexpr float cushion_x = 399.9f;
constexpr float cushion_y = 299.9f;
constexpr float damping = 0.9f;
constexpr float exchange = 2.0f;
constexpr float inner = 0.5f;

constexpr uint16_t click_hz = 500;
constexpr uint16_t click_ms = 5;

float scaled(float v, double factor) { return v * factor; }

} // namespace

int inarea(koule *a, koule *b)
{
    float rs = static_cast<double>(a->r) + b->r;
    float dx = static_cast<double>(a->pos.x) + a->vel.x - b->pos.x - b->vel.x;
    float dy = static_cast<double>(a->pos.y) + a->vel.y - b->pos.y - b->vel.y;
    float dz = static_cast<double>(a->pos.z) + a->vel.z - b->pos.z - b->vel.z;
    // Signed: these reject a lead of a only; a lead of b is left to the distance test.
    if (dx >= rs)
        return 0;
    if (dy >= rs)
        return 0;
    if (dz >= rs)
        return 0;
    float dist = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                           static_cast<double>(dz) * dz);
    if (dist >= rs)
        return 0;
    if (static_cast<double>(inner) * rs >= dist)
        return 0;
    return 1;
}

void odraz(koule *a, koule *b)
{
    float nx = static_cast<double>(a->pos.x) - b->pos.x;
    float ny = static_cast<double>(a->pos.y) - b->pos.y;
    float nz = static_cast<double>(a->pos.z) - b->pos.z;
    double square = static_cast<double>(nx) * nx + static_cast<double>(ny) * ny + static_cast<double>(nz) * nz;
    double denominator = square * (static_cast<double>(a->m) + b->m);
    // Coinciding centres give no line of centres (and a mass sum of 0 no exchange): the
    // impact is skipped whole, without damping and without the click.
    if (denominator == 0)
        return;
    lab::impact hit(a, b);

    a->vel.x = scaled(a->vel.x, damping);
    a->vel.y = scaled(a->vel.y, damping);
    a->vel.z = scaled(a->vel.z, damping);
    b->vel.x = scaled(b->vel.x, damping);
    b->vel.y = scaled(b->vel.y, damping);
    b->vel.z = scaled(b->vel.z, damping);

    float s = 1 / denominator;
    float pa = static_cast<double>(a->vel.x) * nx + static_cast<double>(a->vel.y) * ny +
               static_cast<double>(a->vel.z) * nz;
    float pb = static_cast<double>(b->vel.x) * nx + static_cast<double>(b->vel.y) * ny +
               static_cast<double>(b->vel.z) * nz;
    float ja = static_cast<double>(exchange) * b->m * (static_cast<double>(pb) - pa) * s;
    float jb = static_cast<double>(exchange) * a->m * (static_cast<double>(pa) - pb) * s;

    a->vel.x = a->vel.x + static_cast<double>(ja) * nx;
    a->vel.y = a->vel.y + static_cast<double>(ja) * ny;
    a->vel.z = a->vel.z + static_cast<double>(ja) * nz;
    b->vel.x = b->vel.x + static_cast<double>(jb) * nx;
    b->vel.y = b->vel.y + static_cast<double>(jb) * ny;
    b->vel.z = b->vel.z + static_cast<double>(jb) * nz;

    dev::sound(click_hz);
    dev::delay(click_ms);
    dev::nosound();
}

void omez(koule *b)
{
    if (b->pos.z < 0) {
        b->vel.z = scaled(b->vel.z, floor_rebound);
        b->pos.z = floor_height;
    }
    if (b->pos.x < -400) {
        b->vel.x = scaled(b->vel.x, cushion_rebound);
        b->pos.x = -cushion_x;
    }
    if (b->pos.x > 400) {
        b->vel.x = scaled(b->vel.x, cushion_rebound);
        b->pos.x = cushion_x;
    }
    if (b->pos.y > 300) {
        b->vel.y = scaled(b->vel.y, cushion_rebound);
        b->pos.y = cushion_y;
    }
    if (b->pos.y < -300) {
        b->vel.y = scaled(b->vel.y, cushion_rebound);
        b->pos.y = -cushion_y;
    }
}

void physics_pass(koule *balls, int count)
{
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            if (j == i)
                continue;
            if (inarea(&balls[i], &balls[j]) == 1)
                odraz(&balls[i], &balls[j]);
            // Gravity in the air, rolling friction on the floor: once per other ball.
            koule &b = balls[i];
            if (static_cast<double>(b.pos.z) > floor_threshold) {
                b.vel.z = static_cast<double>(b.vel.z) - gravity;
            } else {
                b.vel.x = scaled(b.vel.x, friction);
                b.vel.y = scaled(b.vel.y, friction);
            }
            omez(&b);
        }
    }
}

} // namespace table3d
