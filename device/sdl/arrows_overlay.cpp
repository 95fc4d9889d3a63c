// SPDX-License-Identifier: MIT
// The sheet is the picture's letterbox, transparent but where something is drawn. The sheet
// is cut into square tiles; a frame clears only the tiles it drew in last and draws anew, and
// hands the compositor both sets as changed, as runs of tiles, so that the balls spread over
// the picture cost about their arrows' pixels, not the boxes round them (a fast ball's arrow
// across the picture, drawn slanting, lies in a few of the tiles of its box). Its buffers are
// made when the output takes a new size, never while the run goes on.
#include "device/sdl/arrows_overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/lab.h"
#include "device/common/arrows.h"
#include "device/common/input_latch.h"
#include "device/common/viewer.h"
#include "device/sdl/compositor.h"

namespace arrows_overlay {

namespace {

// Colours the sixteen of the picture never are, so that no arrow is taken for a ball.
constexpr uint32_t arrow_colour = 0xFFFFA020, centre_colour = 0xFF40FF90, path_colour = 0xC040FF90,
                   trail_colour = 0x90A0C8FF, ring_colour = 0xFFFF40A0;
constexpr double head_length = 8, head_half_angle = 0.45; // picture pixels, radians
constexpr int tile = 16; // sheet pixels across and down

struct state {
    arrows::model run;
    lab::ball_state balls[arrows::most_balls];
    std::vector<uint32_t> pixels;
    int width = 0, height = 0; // of the sheet
    int x = 0, y = 0;          // its place in the output
    double scale = 1;          // output pixels per picture pixel, across
    // Of each tile, row after row, whether this frame drew in it and whether the last did.
    std::vector<uint8_t> drawn, was;
    int tiles_across = 0, tiles_down = 0;
    // What the sheet shows: the frame, the choice and the output it was laid out for.
    int64_t frame = -2;
    arrows::shown shown = arrows::shown::off;
    int out_w = 0, out_h = 0;
    double origin_x = 0, origin_y = 0;
};

state g;

void heard(const lab::hit &h)
{
    if (h.a >= 0 && h.b >= 0)
        g.run.impact(lab::ball(h.a), lab::ball(h.b));
}

// One output pixel, clipped to the sheet, its tile marked as drawn in.
void plot(int px, int py, uint32_t colour)
{
    if (px < 0 || py < 0 || px >= g.width || py >= g.height)
        return;
    g.pixels[static_cast<size_t>(py) * g.width + px] = colour;
    g.drawn[static_cast<size_t>(py / tile) * g.tiles_across + px / tile] = 1;
}

// A picture point in the sheet's pixels.
void place(const arrows::point &p, double *sx, double *sy)
{
    compositor::page_to_output(p.x + 0.5, p.y + 0.5, g.out_w, g.out_h, sx, sy);
    *sx -= g.x;
    *sy -= g.y;
}

// A line of sheet pixels, width pixels wide, from (x0, y0) to (x1, y1); none where it lies
// far off the sheet (a point the camera sees at infinity).
void line(double x0, double y0, double x1, double y1, int width, uint32_t colour)
{
    const double far = 4.0 * (g.width + g.height);
    if (std::fabs(x0) > far || std::fabs(y0) > far || std::fabs(x1) > far || std::fabs(y1) > far)
        return;
    int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int s = 0; s <= steps; ++s) {
        double t = static_cast<double>(s) / steps;
        int cx = static_cast<int>(std::floor(x0 + t * (x1 - x0))) - width / 2;
        int cy = static_cast<int>(std::floor(y0 + t * (y1 - y0))) - width / 2;
        for (int dy = 0; dy < width; ++dy)
            for (int dx = 0; dx < width; ++dx)
                plot(cx + dx, cy + dy, colour);
    }
}

void segment(const arrows::point &a, const arrows::point &b, int width, uint32_t colour)
{
    double ax, ay, bx, by;
    place(a, &ax, &ay);
    place(b, &bx, &by);
    line(ax, ay, bx, by, width, colour);
}

// The pixels round (cx, cy) between radius inner and outer, in sheet pixels, row by row: a
// ring, or with inner 0 a disc.
void annulus(double cx, double cy, double inner, double outer, uint32_t colour)
{
    if (std::fabs(cx) > 4.0 * (g.width + g.height) || std::fabs(cy) > 4.0 * (g.width + g.height))
        return;
    for (int y = static_cast<int>(std::floor(cy - outer)); y <= static_cast<int>(std::ceil(cy + outer)); ++y)
        for (int x = static_cast<int>(std::floor(cx - outer)); x <= static_cast<int>(std::ceil(cx + outer)); ++x) {
            double d = (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy);
            if (d <= outer * outer && d >= inner * inner)
                plot(x, y, colour);
        }
}

void lay_out(arrows::shown shown)
{
    const int thick = std::max(static_cast<int>(std::lround(g.scale)), 1) + 1, thin = std::max(thick / 2, 1);
    const arrows::model &m = g.run;
    arrows::point a{}, b{};
    if (shown == arrows::shown::trails)
        for (int i = 0; i < m.balls(); ++i) {
            for (int k = 1; k < m.path_length(); ++k)
                if (m.trail(i, k - 1, &a) && m.trail(i, k, &b))
                    segment(a, b, thin, trail_colour);
        }
    for (int k = 1; k < m.path_length(); ++k)
        if (m.path(k - 1, &a) && m.path(k, &b))
            segment(a, b, thin, path_colour);
    for (int i = 0; i < m.balls(); ++i) {
        if (!m.arrow(i, &a, &b))
            continue;
        double ax, ay, bx, by;
        place(a, &ax, &ay);
        place(b, &bx, &by);
        double length = std::hypot(bx - ax, by - ay);
        if (length < 1)
            continue;
        line(ax, ay, bx, by, thick, arrow_colour);
        double head = std::min(head_length * g.scale, length / 2), angle = std::atan2(ay - by, ax - bx);
        for (double side : {-head_half_angle, head_half_angle})
            line(bx, by, bx + head * std::cos(angle + side), by + head * std::sin(angle + side), thick, arrow_colour);
    }
    if (m.centre(&a)) {
        double cx, cy;
        place(a, &cx, &cy);
            annulus(cx, cy, 0, 3 * g.scale, centre_colour);
    }
    for (int k = 0; k < m.rings(); ++k) {
        int left = 0;
        if (!m.ring(k, &a, &left))
            continue;
        double cx, cy;
        place(a, &cx, &cy);
            const double r = arrows::ring_radius * g.scale;
        annulus(cx, cy, r - thick / 2.0, r + thick / 2.0, ring_colour);
    }
}

// The sheet's size and place for an output, its buffer made anew when they change.
void fit(int out_w, int out_h)
{
    SDL_Rect box = compositor::letterbox(out_w, out_h);
    if (box.w != g.width || box.h != g.height) {
        g.width = box.w;
        g.height = box.h;
        g.pixels.assign(static_cast<size_t>(g.width) * g.height, 0);
        g.tiles_across = (g.width + tile - 1) / tile;
        g.tiles_down = (g.height + tile - 1) / tile;
        g.drawn.assign(static_cast<size_t>(g.tiles_across) * g.tiles_down, 0);
        g.was = g.drawn;
        g.frame = -2;
    }
    g.x = box.x;
    g.y = box.y;
    g.out_w = out_w;
    g.out_h = out_h;
    double x0, y0, x1, y1;
    compositor::page_to_output(0, 0, out_w, out_h, &x0, &y0);
    compositor::page_to_output(1, 0, out_w, out_h, &x1, &y1);
    if (x0 != g.origin_x || y0 != g.origin_y || x1 - x0 != g.scale)
        g.frame = -2; // zoomed or moved: laid out again
    g.scale = x1 - x0;
    g.origin_x = x0;
    g.origin_y = y0;
}

} // namespace

void open() { lab::listen(heard, lab::slot::arrows); }

// Taken also while hidden, so that a press shows the frame on view with its path at once,
// paused or not: some tens of balls copied a frame.
void poll()
{
    const int n = std::min(lab::read().balls, arrows::most_balls);
    for (int i = 0; i < n; ++i)
        g.balls[i] = lab::ball(i);
    lab::camera_state camera{};
    bool seen = lab::camera_now(&camera);
    g.run.take(input::live().polls(), g.balls, n, seen ? &camera : nullptr);
}

overlay::sheet sheet(int out_w, int out_h)
{
    const arrows::shown shown = viewer::arrows_shown();
    if (shown == arrows::shown::off || out_w <= 0 || out_h <= 0) {
        g.shown = arrows::shown::off;
        return {};
    }
    fit(out_w, out_h);
    overlay::sheet s{g.pixels.data(), g.width, g.height, g.width};
    s.centred = false;
    s.x = g.x;
    s.y = g.y;
    if (g.frame == g.run.frame() && g.shown == shown)
        return s;
    // The tiles drawn in last are cleared, then the frame draws.
    std::swap(g.drawn, g.was);
    std::fill(g.drawn.begin(), g.drawn.end(), uint8_t{0});
    for (int ty = 0; ty < g.tiles_down; ++ty)
        for (int tx = 0; tx < g.tiles_across; ++tx) {
            if (!g.was[static_cast<size_t>(ty) * g.tiles_across + tx])
                continue;
            const int x0 = tx * tile, x1 = std::min(x0 + tile, g.width);
            for (int row = ty * tile; row < std::min((ty + 1) * tile, g.height); ++row)
                std::fill(g.pixels.begin() + static_cast<size_t>(row) * g.width + x0,
                          g.pixels.begin() + static_cast<size_t>(row) * g.width + x1, 0u);
        }
    lay_out(shown);
    g.frame = g.run.frame();
    g.shown = shown;
    // Each run of tiles in a row of them that either frame drew in is a changed area.
    for (int ty = 0; ty < g.tiles_down; ++ty) {
        const size_t row = static_cast<size_t>(ty) * g.tiles_across;
        for (int tx = 0; tx < g.tiles_across;) {
            if (!g.drawn[row + tx] && !g.was[row + tx]) {
                ++tx;
                continue;
            }
            const int from = tx;
            while (tx < g.tiles_across && (g.drawn[row + tx] || g.was[row + tx]))
                ++tx;
            overlay::add_change(&s, overlay::area{from * tile, ty * tile, std::min(tx * tile, g.width) - 1,
                                                  std::min((ty + 1) * tile, g.height) - 1});
        }
    }
    return s;
}

void release()
{
    lab::listen(nullptr, lab::slot::arrows);
    g.pixels = {};
    g.drawn = g.was = {};
    g.width = g.height = g.tiles_across = g.tiles_down = 0;
    g.frame = -2;
}

} // namespace arrows_overlay
