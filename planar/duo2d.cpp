// duo2d: two balls cross the plane, meet once and part after an elastic impact that
// draws each velocity split along and across the line of centres. Keys: Esc quits.
#include <cmath>
#include <cstdint>

#include "core/device.h"
#include "core/koule.h"
#include "core/lab.h"
#include "core/screen_int.h"

namespace duo2d {

using planar::koule;

constexpr int16_t line_color = 12;
constexpr double line_scale = 10.0; // a line shows ten frames' worth of its velocity component

// inarea and odraz, unlike this file's other routines, are not static: the tests declare
// them and call them directly.

// 1 when the circles overlap now; the velocities play no part.
int inarea(koule a, koule b)
{
    float dx = static_cast<double>(a.pos.x) - b.pos.x;
    float dy = static_cast<double>(a.pos.y) - b.pos.y;
    float d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    float s = static_cast<double>(a.r) + b.r;
    return d < s ? 1 : 0;
}

// Lines from a centre along n and along t, ten times the components N and T long.
static void split_lines(bod p, float nx, float ny, float tx, float ty, float n, float t)
{
    int16_t x = screen_int(p.x), y = screen_int(p.y);
    dev::setcolor(line_color);
    dev::line(x, y, screen_int(static_cast<double>(nx) * n * line_scale + p.x),
              screen_int(static_cast<double>(ny) * n * line_scale + p.y));
    dev::line(x, y, screen_int(static_cast<double>(tx) * t * line_scale + p.x),
              screen_int(static_cast<double>(ty) * t * line_scale + p.y));
}

// Elastic impact along the line of centres; the parts across it pass through.
// Every working value is a float, rounded where it is computed.
void odraz(koule *a, koule *b)
{
    bod pa = a->pos, pb = b->pos;
    vektor va = a->vel, vb = b->vel;
    float ma = a->m, mb = b->m;

    float nx = static_cast<double>(pa.x) - pb.x;
    float ny = static_cast<double>(pa.y) - pb.y;
    float d = std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny);
    if (d == 0)
        return; // coinciding centres: no line of centres, so no impact
    lab::impact hit(a, b);
    nx = static_cast<double>(nx) / d;
    ny = static_cast<double>(ny) / d;
    float tx = ny, ty = -nx;

    // Cramer's rule for v = N n + T t; the denominators are +1 and -1 up to rounding.
    float ta = (static_cast<double>(ny) * va.x - static_cast<double>(nx) * va.y) /
               (static_cast<double>(ny) * tx - static_cast<double>(nx) * ty);
    float na = (static_cast<double>(ty) * va.x - static_cast<double>(tx) * va.y) /
               (static_cast<double>(ty) * nx - static_cast<double>(tx) * ny);
    split_lines(pa, nx, ny, tx, ty, na, ta);

    float tb = (static_cast<double>(ny) * vb.x - static_cast<double>(nx) * vb.y) /
               (static_cast<double>(ny) * tx - static_cast<double>(nx) * ty);
    float nb = (static_cast<double>(ty) * vb.x - static_cast<double>(tx) * vb.y) /
               (static_cast<double>(ty) * nx - static_cast<double>(tx) * ny);
    split_lines(pb, nx, ny, tx, ty, nb, tb);

    float na2 = ((static_cast<double>(ma) - mb) * na + (2.0 * mb) * nb) / (static_cast<double>(ma) + mb);
    float nb2 = ((static_cast<double>(mb) - ma) * nb + (2.0 * ma) * na) / (static_cast<double>(ma) + mb);

    a->vel.x = static_cast<double>(ta) * tx + static_cast<double>(na2) * nx;
    a->vel.y = static_cast<double>(ta) * ty + static_cast<double>(na2) * ny;
    b->vel.x = static_cast<double>(tb) * tx + static_cast<double>(nb2) * nx;
    b->vel.y = static_cast<double>(tb) * ty + static_cast<double>(nb2) * ny;
}

int main()
{
    // Initialization
    int16_t driver = 0, mode = 0;
    dev::initgraph(&driver, &mode, "../bgi");
    koule first(30.0f, 200.0f, 0.5f, 0.0f, 30.0f, 30.0f);
    koule second(200.0f, 200.0f, 0.2f, 0.05f, 20.0f, 20.0f);
    lab::watch watching(first, second, "an impact is elastic: it keeps energy and momentum");
    uint8_t key = 0;

    while (key != 27) {
        // Update and Draw: each ball is erased, moved and painted in turn
        first.erase();
        first.move();
        first.paint();
        second.erase();
        second.move();
        second.paint();
        if (inarea(first, second))
            odraz(&first, &second);

        // Input
        if (dev::kbhit())
            key = static_cast<uint8_t>(dev::getch());
        dev::delay(5);
    }

    // De-Initialization
    dev::closegraph();
    return 0;
}

} // namespace duo2d
