// SPDX-License-Identifier: MIT
// The ring is drawn once for each size it takes, into a buffer made when the mark is first
// shown, so that nothing is allocated while the programs run.
#include "device/sdl/ball_mark.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/lab.h"
#include "device/common/viewer.h"
#include "device/sdl/compositor.h"

namespace ball_mark {

namespace {

constexpr int largest = 512;                 // the sheet's side at most, in output pixels
constexpr int reach = 6;                     // pixels beyond a ball's edge that still choose it
constexpr uint32_t ring_colour = 0xFFFFFF55; // the kinetic chart's yellow

struct state {
    int chosen = -1;
    std::vector<uint32_t> pixels;
    int side = 0; // of the ring drawn in pixels
};

state g;

// Ball i's centre and radius in output pixels; false where it is not watched.
bool on_output(int i, int out_w, int out_h, double *x, double *y, double *r)
{
    if (i < 0 || i >= lab::read().balls)
        return false;
    lab::ball_state b = lab::ball(i);
    double across = 1, down = 1;
    if (!compositor::page_to_output(b.pos.x, b.pos.y, out_w, out_h, x, y, &across, &down))
        return false;
    *r = b.r * std::max(across, down);
    return true;
}

void draw_ring(int side)
{
    std::fill(g.pixels.begin(), g.pixels.end(), 0);
    double c = (side - 1) / 2.0, outer = side / 2.0, inner = outer - 3;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double d = std::hypot(x - c, y - c);
            if (d <= outer && d >= inner)
                g.pixels[static_cast<size_t>(y) * side + x] = ring_colour;
        }
    g.side = side;
}

} // namespace

bool press(int x, int y, int out_w, int out_h)
{
    if (viewer::lab_shown_as() != viewer::lab_view::balls)
        return false;
    int best = -1;
    double best_d = 0;
    for (int i = 0; i < lab::read().balls; ++i) {
        double bx = 0, by = 0, r = 0;
        if (!on_output(i, out_w, out_h, &bx, &by, &r))
            continue;
        double d = std::hypot(x - bx, y - by) - r;
        if (d <= reach && (best < 0 || d < best_d)) {
            best = i;
            best_d = d;
        }
    }
    if (best >= 0)
        g.chosen = best;
    return best >= 0;
}

int chosen() { return g.chosen; }

overlay::sheet sheet(int out_w, int out_h)
{
    double x = 0, y = 0, r = 0;
    if (viewer::lab_shown_as() != viewer::lab_view::balls || !on_output(g.chosen, out_w, out_h, &x, &y, &r))
        return {};
    if (g.pixels.empty())
        g.pixels.assign(static_cast<size_t>(largest) * largest, 0);
    int side = std::clamp(static_cast<int>(std::lround(2 * r)) + 10, 12, largest);
    if (side != g.side)
        draw_ring(side);
    overlay::sheet s{g.pixels.data(), side, side, side};
    s.centred = false;
    s.x = static_cast<int>(std::lround(x - side / 2.0));
    s.y = static_cast<int>(std::lround(y - side / 2.0));
    return s;
}

} // namespace ball_mark
