// duo3d: two balls in space seen from above meet once and part after a damped impact.
// Keys: Enter scatters both balls at random, Esc quits.
#include <cmath>
#include <cstdint>

#include "core/device.h"
#include "core/koule.h"
#include "core/lab.h"

namespace duo3d {

using spatial::koule;

constexpr int balls = 2;
constexpr double damping = 0.8;   // double: applied to working copies, the balls are written last
constexpr float speed_div = 200.0f; // (0..99 - 50) / 200: a speed below a quarter pixel per frame
// What the lab readout's figures include that a reader would not expect: each impact damps
// both speeds by 0.8 before an elastic exchange.
constexpr const char *lab_note = "an impact is elastic, at 0.8 of the balls' speeds:\n"
                                 "it keeps 0.64 of the pair's energy, 0.8 of momentum";

// inarea and odraz, unlike this file's other routines, are not static: the tests declare
// them and call them directly.

// 1 when the centres one frame ahead lie in the shell R - 1 < D < R.
// The balls come by value; only a lead of a along an axis ends the test before the root.
int inarea(koule a, koule b)
{
    float sx = ((static_cast<double>(a.pos.x) + a.vel.x) - b.pos.x) - b.vel.x;
    float sy = ((static_cast<double>(a.pos.y) + a.vel.y) - b.pos.y) - b.vel.y;
    float sz = ((static_cast<double>(a.pos.z) + a.vel.z) - b.pos.z) - b.vel.z;
    float reach = static_cast<double>(a.r) + b.r;
    if (sx >= reach)
        return 0;
    if (sy >= reach)
        return 0;
    if (sz >= reach)
        return 0;
    float d = std::sqrt(static_cast<double>(sx) * sx + static_cast<double>(sy) * sy +
                        static_cast<double>(sz) * sz);
    float inner = static_cast<double>(reach) - 1;
    if (d >= reach)
        return 0;
    if (d <= inner)
        return 0;
    return 1;
}

// Damped impact: the velocities are split along and across the line of centres, the
// parts along it exchanged as in a one-dimensional elastic collision.
void odraz(koule *a, koule *b)
{
    float nx = static_cast<double>(a->pos.x) - b->pos.x;
    float ny = static_cast<double>(a->pos.y) - b->pos.y;
    float nz = static_cast<double>(a->pos.z) - b->pos.z;
    float ma = a->m, mb = b->m;
    // Coinciding centres give no line of centres and a mass sum of 0 no exchange:
    // the velocities stay as they are rather than turning into NaN.
    if ((nx == 0 && ny == 0 && nz == 0) || static_cast<double>(ma) + mb == 0)
        return;
    lab::impact hit(a, b);

    float vax = a->vel.x * damping, vay = a->vel.y * damping, vaz = a->vel.z * damping;
    float vbx = b->vel.x * damping, vby = b->vel.y * damping, vbz = b->vel.z * damping;

    float len = std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny +
                          static_cast<double>(nz) * nz);
    float q = static_cast<double>(nx) * nx + static_cast<double>(ny) * ny + static_cast<double>(nz) * nz;

    float ka = (static_cast<double>(vax) * nx + static_cast<double>(vay) * ny + static_cast<double>(vaz) * nz) / q;
    float tax = vax - static_cast<double>(ka) * nx;
    float tay = vay - static_cast<double>(ka) * ny;
    float taz = vaz - static_cast<double>(ka) * nz;
    float ua = static_cast<double>(len) * ka;

    float kb = (static_cast<double>(vbx) * nx + static_cast<double>(vby) * ny + static_cast<double>(vbz) * nz) / q;
    float tbx = vbx - static_cast<double>(kb) * nx;
    float tby = vby - static_cast<double>(kb) * ny;
    float tbz = vbz - static_cast<double>(kb) * nz;
    float ub = static_cast<double>(len) * kb;

    float ua2 = ((static_cast<double>(ma) - mb) * ua + (2.0f * static_cast<double>(mb)) * ub) /
                (static_cast<double>(ma) + mb);
    float ub2 = ((static_cast<double>(mb) - ma) * ub + (2.0f * static_cast<double>(ma)) * ua) /
                (static_cast<double>(ma) + mb);

    float ex = static_cast<double>(nx) / len;
    float ey = static_cast<double>(ny) / len;
    float ez = static_cast<double>(nz) / len;

    a->vel.x = static_cast<double>(ua2) * ex + tax;
    a->vel.y = static_cast<double>(ua2) * ey + tay;
    a->vel.z = static_cast<double>(ua2) * ez + taz;
    b->vel.x = static_cast<double>(ub2) * ex + tbx;
    b->vel.y = static_cast<double>(ub2) * ey + tby;
    b->vel.z = static_cast<double>(ub2) * ez + tbz;
}

// A new place, speed and size; the order of the draws fixes the scene for a seed.
static void scatter(koule *b)
{
    b->pos.x = dev::random(600);
    b->pos.y = dev::random(400);
    b->pos.z = dev::random(400);
    b->vel.x = static_cast<float>(dev::random(100) - 50) / static_cast<double>(speed_div);
    b->vel.y = static_cast<float>(dev::random(100) - 50) / static_cast<double>(speed_div);
    b->vel.z = static_cast<float>(dev::random(100) - 50) / static_cast<double>(speed_div);
    b->r = dev::random(40);
    b->m = b->r;
}

int main()
{
    // Initialization
    int16_t driver = 0, mode = 0;
    dev::initgraph(&driver, &mode, "../bgi");
    koule ball[balls];
    lab::watch watching(ball, lab_note);
    uint8_t key = 0;
    dev::randomize();

    // The start scene: the balls close in along x, off each other's line by their drift in y and z.
    ball[0].pos = bod{400.0f, 200.0f, 0.0f};
    ball[0].vel = vektor{-0.5f, 0.1f, 0.0f};
    ball[0].r = 40.0f;
    ball[0].m = 40.0f;
    ball[1].pos = bod{100.0f, 200.0f, 0.0f};
    ball[1].vel = vektor{0.1f, 0.0f, 0.1f};
    ball[1].r = 40.0f;
    ball[1].m = 40.0f;

    while (key != 27) {
        // Update and Draw: each ball is erased, moved and painted, then its pairs are worked
        for (int i = 0; i < balls; i++) {
            ball[i].erase();
            ball[i].move();
            ball[i].paint();
            for (int j = 0; j < balls; j++) {
                if (j == i)
                    continue;
                if (inarea(ball[i], ball[j]) == 1)
                    odraz(&ball[i], &ball[j]);
            }
        }

        // Input
        if (dev::kbhit())
            key = static_cast<uint8_t>(dev::getch());
        if (key == 13) {
            key = 0;
            dev::cleardevice();
            for (int i = 0; i < balls; i++)
                scatter(&ball[i]);
        }
        dev::delay(5);
    }

    // De-Initialization
    dev::closegraph();
    return 0;
}

} // namespace duo3d
