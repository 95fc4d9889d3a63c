// swarm2d: twenty balls pull each other with a pull linear in distance and collide with
// damped impacts; no walls and no pause. Keys: Enter scatters the balls anew, Esc quits.
#include <cmath>
#include <cstdint>

#include "core/device.h"
#include "core/koule.h"
#include "core/lab.h"

namespace swarm2d {

using planar::koule;

constexpr int balls = 20;
constexpr double damping = 0.8;         // every impact keeps 0.8 of the speeds
constexpr double pull = 1e-06;          // velocity gained per frame, per pixel of distance and unit of mass
constexpr float speed_div = 200.0f;     // scatter speeds come in steps of 0.005
// What the lab readout's figures include that a reader would not expect: each impact damps
// both speeds by 0.8 before an elastic exchange, and the pull's potential energy is in no
// figure.
constexpr const char *lab_note = "an impact is elastic, at 0.8 of the balls' speeds:\n"
                                 "it keeps 0.64 of the pair's energy, 0.8 of momentum\n"
                                 "the pull's potential energy is not counted";

// inarea and odraz, unlike this file's other routines, are not static: the tests declare
// them and call them directly.

// 1 when the circles will overlap after the next move of both balls.
int inarea(koule a, koule b)
{
    float dx = static_cast<double>(a.pos.x) + a.vel.x - b.pos.x - b.vel.x;
    float dy = static_cast<double>(a.pos.y) + a.vel.y - b.pos.y - b.vel.y;
    float s = static_cast<double>(a.r) + b.r;
    // B far to the left of or far above A: no root needed, the answer is already 0.
    if (dx >= s)
        return 0;
    if (dy >= s)
        return 0;
    float d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    return d < s ? 1 : 0;
}

// Damped impact: the elastic exchange along the line of centres of the velocities
// scaled by 0.8, the parts across it passed through. Every working value is a float,
// rounded where it is computed.
void odraz(koule *a, koule *b)
{
    bod pa = a->pos, pb = b->pos;
    float nx = static_cast<double>(pa.x) - pb.x;
    float ny = static_cast<double>(pa.y) - pb.y;
    // Coinciding centres have no line of centres and a mass sum of 0 no shared motion:
    // such a pair keeps its velocities rather than turning into NaN.
    if (nx == 0 && ny == 0)
        return;
    if (static_cast<double>(a->m) + b->m == 0)
        return;
    lab::impact hit(a, b);

    vektor va, vb;
    va.x = a->vel.x * damping;
    va.y = a->vel.y * damping;
    vb.x = b->vel.x * damping;
    vb.y = b->vel.y * damping;
    float ma = a->m, mb = b->m;

    float k = 1 / std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny);
    nx = static_cast<double>(nx) * k;
    ny = static_cast<double>(ny) * k;
    float q = 1 / (static_cast<double>(ny) * ny + static_cast<double>(nx) * nx);

    float ta = (static_cast<double>(ny) * va.x - static_cast<double>(nx) * va.y) * q;
    float tb = (static_cast<double>(ny) * vb.x - static_cast<double>(nx) * vb.y) * q;
    float na = (static_cast<double>(nx) * va.x + static_cast<double>(ny) * va.y) * q;
    float nb = (static_cast<double>(nx) * vb.x + static_cast<double>(ny) * vb.y) * q;

    float w = 1 / (static_cast<double>(ma) + mb);
    float na2 = ((static_cast<double>(ma) - mb) * na + (2.0 * mb) * nb) * w;
    float nb2 = ((static_cast<double>(mb) - ma) * nb + (2.0 * ma) * na) * w;

    a->vel.x = static_cast<double>(na2) * nx + static_cast<double>(ta) * ny;
    a->vel.y = static_cast<double>(na2) * ny - static_cast<double>(ta) * nx;
    b->vel.x = static_cast<double>(nb2) * nx + static_cast<double>(tb) * ny;
    b->vel.y = static_cast<double>(nb2) * ny - static_cast<double>(tb) * nx;
}

// Ball i gains speed towards ball j in proportion to their distance and the mass of j;
// the mass of i does not enter.
static void attract(koule *i, const koule *j)
{
    i->vel.x = (static_cast<double>(j->pos.x) - i->pos.x) * pull * j->m + i->vel.x;
    i->vel.y = (static_cast<double>(j->pos.y) - i->pos.y) * pull * j->m + i->vel.y;
}

// A draw of random(100) becomes a speed of -0.25 to 0.245 pixels per frame.
static float random_speed()
{
    float diff = dev::random(100) - 50;
    return static_cast<double>(diff) / speed_div;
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
    for (koule &b : ball) {
        b.pos.x = dev::random(600);
        b.pos.y = dev::random(400);
        b.vel.x = random_speed();
        b.vel.y = random_speed();
        b.r = dev::random(40);
        b.m = b.r;
    }

    while (key != 27) {
        // Update and Draw: each ball is erased, moved and painted, then its pairs are worked
        for (int i = 0; i < balls; i++) {
            ball[i].erase();
            ball[i].move();
            ball[i].paint();
            for (int j = 0; j < balls; j++) {
                if (j == i)
                    continue;
                // the look-ahead of the test sees the velocity just pulled
                attract(&ball[i], &ball[j]);
                if (inarea(ball[i], ball[j]))
                    odraz(&ball[i], &ball[j]);
            }
        }

        // Input
        if (dev::kbhit())
            key = static_cast<uint8_t>(dev::getch());
        if (key == 13) {
            key = 0;
            dev::cleardevice();
            // at rest and tiny: radii 0 to 3 from an integer division
            for (koule &b : ball) {
                b.pos.x = dev::random(600);
                b.pos.y = dev::random(400);
                b.vel.x = 0;
                b.vel.y = 0;
                b.r = dev::random(40) / 10;
                b.m = b.r;
            }
        }
    }

    // De-Initialization
    dev::closegraph();
    return 0;
}

} // namespace swarm2d
