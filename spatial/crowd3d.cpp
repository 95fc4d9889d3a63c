// crowd3d: thirty small balls in space seen from above pull each other together and collide.
// Keys: Enter scatters the balls anew at rest in one plane, Esc quits.
#include <cmath>
#include <cstdint>

#include "core/device.h"
#include "core/koule.h"
#include "core/lab.h"

namespace crowd3d {

using spatial::koule;

constexpr int balls = 30;
constexpr float damping = 0.8f;     // single precision, written into the balls before the impulse
constexpr float half = 0.5f;        // inner limit of the contact shell, as a part of the contact distance
constexpr float two = 2.0f;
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

// 1 when the centres one frame ahead lie in the shell R / 2 < D < R.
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
    float inner = static_cast<double>(half) * reach;
    if (d >= reach)
        return 0;
    if (d <= inner)
        return 0;
    return 1;
}

// Damped impact as one impulse along the line of centres; no square root is needed.
void odraz(koule *a, koule *b)
{
    // Coinciding centres give no line of centres and a mass sum of 0 no exchange: the
    // balls are left untouched, so this comes before the damping writes into them.
    if ((a->pos.x == b->pos.x && a->pos.y == b->pos.y && a->pos.z == b->pos.z) ||
        static_cast<double>(a->m) + b->m == 0)
        return;
    lab::impact hit(a, b);

    a->vel.x = a->vel.x * static_cast<double>(damping);
    a->vel.y = a->vel.y * static_cast<double>(damping);
    a->vel.z = a->vel.z * static_cast<double>(damping);
    b->vel.x = b->vel.x * static_cast<double>(damping);
    b->vel.y = b->vel.y * static_cast<double>(damping);
    b->vel.z = b->vel.z * static_cast<double>(damping);

    float ma = a->m, mb = b->m;
    float nx = static_cast<double>(a->pos.x) - b->pos.x;
    float ny = static_cast<double>(a->pos.y) - b->pos.y;
    float nz = static_cast<double>(a->pos.z) - b->pos.z;
    float q = 1 / ((static_cast<double>(nx) * nx + static_cast<double>(ny) * ny + static_cast<double>(nz) * nz) *
                   (static_cast<double>(ma) + mb));

    float pa = static_cast<double>(a->vel.x) * nx + static_cast<double>(a->vel.y) * ny +
               static_cast<double>(a->vel.z) * nz;
    float pb = static_cast<double>(b->vel.x) * nx + static_cast<double>(b->vel.y) * ny +
               static_cast<double>(b->vel.z) * nz;

    float ja = static_cast<double>(two) * mb * (static_cast<double>(pb) - pa) * q;
    float jb = static_cast<double>(two) * ma * (static_cast<double>(pa) - pb) * q;

    a->vel.x = a->vel.x + static_cast<double>(ja) * nx;
    a->vel.y = a->vel.y + static_cast<double>(ja) * ny;
    a->vel.z = a->vel.z + static_cast<double>(ja) * nz;
    b->vel.x = b->vel.x + static_cast<double>(jb) * nx;
    b->vel.y = b->vel.y + static_cast<double>(jb) * ny;
    b->vel.z = b->vel.z + static_cast<double>(jb) * nz;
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
    b->r = dev::random(10);
    b->m = b->r;
}

// The scene on Enter: every ball at rest in the plane z = 0, so the crowd stays in it.
static void scatter_rest(koule *b)
{
    b->pos.x = dev::random(600);
    b->pos.y = dev::random(400);
    b->pos.z = 0.0f;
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

} // namespace crowd3d
