// swarm3d: twenty balls in space seen from above pull each other together and collide.
// Keys: Enter scatters the balls anew at rest, Esc quits.
#include <cmath>
#include <cstdint>

#include "core/device.h"
#include "core/koule.h"
#include "core/lab.h"

namespace swarm3d {

using spatial::koule;

constexpr int balls = 20;
constexpr double damping = 0.8;     // double: applied to working copies, the balls are written last
constexpr double pull = 1e-06;      // velocity gained per frame, per pixel of distance and unit of mass
constexpr float speed_div = 200.0f; // (0..99 - 50) / 200: a speed below a quarter pixel per frame
// What the lab readout's figures include that a reader would not expect: each impact damps
// both speeds by 0.8 before an elastic exchange, and the pull's potential energy is in no
// figure.
constexpr const char *lab_note = "an impact is elastic, at 0.8 of the balls' speeds:\n"
                                 "it keeps 0.64 of the pair's energy, 0.8 of momentum\n"
                                 "the pull's potential energy is not counted";

// inarea and odraz, unlike this file's other routines, are not static: the tests declare
// them and call them directly.

// 1 when the centres one frame ahead lie in the shell R - 1 < D < R.
// Only a lead of a along an axis ends the test before the root.
int inarea(koule *a, koule *b)
{
    float sx = ((static_cast<double>(a->pos.x) + a->vel.x) - b->pos.x) - b->vel.x;
    float sy = ((static_cast<double>(a->pos.y) + a->vel.y) - b->pos.y) - b->vel.y;
    float sz = ((static_cast<double>(a->pos.z) + a->vel.z) - b->pos.z) - b->vel.z;
    float reach = static_cast<double>(a->r) + b->r;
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
// parts along it exchanged as in a one-dimensional elastic collision. The projection
// divides by the square of the rounded length.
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
    float q = static_cast<double>(len) * len;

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

// Ball i gains speed towards ball j in proportion to their distance and the mass of j.
static void attract(koule *i, const koule *j)
{
    i->vel.x = ((static_cast<double>(j->pos.x) - i->pos.x) * pull * j->m) + i->vel.x;
    i->vel.y = ((static_cast<double>(j->pos.y) - i->pos.y) * pull * j->m) + i->vel.y;
    i->vel.z = ((static_cast<double>(j->pos.z) - i->pos.z) * pull * j->m) + i->vel.z;
}

// The scene at start-up: place, speed and size; the order of the draws fixes it for a seed.
static void scatter_start(koule *b)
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

// The scene on Enter: new places and smaller sizes, every ball at rest.
static void scatter_rest(koule *b)
{
    b->pos.x = dev::random(600);
    b->pos.y = dev::random(400);
    b->pos.z = dev::random(400);
    b->vel = vektor{0.0f, 0.0f, 0.0f};
    b->r = dev::random(10);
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
    for (int i = 0; i < balls; i++)
        scatter_start(&ball[i]);

    while (key != 27) {
        // Update and Draw: each ball is erased, moved and painted, then pulled by and
        // tested against every other ball as it stands at that moment
        for (int i = 0; i < balls; i++) {
            ball[i].erase();
            ball[i].move();
            ball[i].paint();
            for (int j = 0; j < balls; j++) {
                if (j == i)
                    continue;
                attract(&ball[i], &ball[j]);
                if (inarea(&ball[i], &ball[j]) == 1)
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
                scatter_rest(&ball[i]);
        }
        dev::delay(5);
    }

    // De-Initialization
    dev::closegraph();
    return 0;
}

} // namespace swarm3d
