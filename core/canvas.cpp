// SPDX-License-Identifier: MIT
// The graphics half of the device services: state, pages, clipped drawing.
#include "core/canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/device.h"
#include "core/platform.h"
#include "core/snapshot.h"
#include "core/trace.h"

namespace {

struct state {
    bool open = false;
    canvas::mode mode{640, 480, 1, 1.0};
    int color = 15;
    int active = 0;
    int visual = 0;
    bool stale = false; // the visual page changed since it was last shown
    uint8_t pages[canvas::max_pages][canvas::max_width * canvas::max_height];
    uint8_t drawn[canvas::max_pages][canvas::max_height];
};

state g;

// The mode initgraph opens: driver 9 mode 1 is 640 x 350 with two pages; every other
// request detects the adapter's best mode, 640 x 480 with one page. The aspect is the
// pixel's width over its height on a 4:3 monitor, that is rows / 480.
canvas::mode mode_for(int driver, int mode_number)
{
    if (driver == 9 && mode_number == 1)
        return {640, 350, 2, 350.0 / 480.0};
    return {640, 480, 1, 1.0};
}

// Closed, black pages in the given mode, colour 15, both pages 0.
void blank(const canvas::mode &mode)
{
    g.open = false;
    g.mode = mode;
    g.color = 15;
    g.active = g.visual = 0;
    g.stale = false;
    std::memset(g.pages, 0, sizeof g.pages);
    std::memset(g.drawn, 1, sizeof g.drawn);
}

// The first drawing call on a screen that never opened ends the program, as the
// graphics library of the time did.
void require_open()
{
    if (g.open)
        return;
    trace::flush(); // the lines before the failing call come first when both go to stdout
    std::fputs("\nBGI Error: Graphics not initialized (use 'initgraph')\n\n", stdout);
    std::fflush(stdout);
    platform::fail(255);
}

uint8_t *active_pixels() { return g.pages[g.active]; }

// The active page drawn on from row top to row bottom, either order, rows off the page
// left out.
void touched_active(int64_t top, int64_t bottom)
{
    if (g.active == g.visual)
        g.stale = true;
    if (top > bottom)
        std::swap(top, bottom);
    top = std::max<int64_t>(top, 0);
    bottom = std::min<int64_t>(bottom, g.mode.height - 1);
    if (top <= bottom)
        std::memset(g.drawn[g.active] + top, 1, static_cast<size_t>(bottom - top + 1));
}

void plot(uint8_t *pixels, int width, int height, int64_t x, int64_t y, uint8_t color)
{
    if (x >= 0 && y >= 0 && x < width && y < height)
        pixels[y * width + x] = color;
}

void plot4(uint8_t *pixels, int width, int height, int64_t cx, int64_t cy, int64_t x, int64_t y, uint8_t color)
{
    plot(pixels, width, height, cx + x, cy + y, color);
    plot(pixels, width, height, cx - x, cy + y, color);
    plot(pixels, width, height, cx + x, cy - y, color);
    plot(pixels, width, height, cx - x, cy - y, color);
}

// Midpoint ellipse, all terms scaled by 4 to stay in integers: put(x, y) gets each
// offset of the first quadrant, from the top of the outline round to its right end,
// and mirrors it into the other three.
template <class mirror> void ellipse(int64_t rx, int64_t ry, mirror put)
{
    int64_t rx2 = rx * rx, ry2 = ry * ry;
    int64_t x = 0, y = ry;
    int64_t d = 4 * ry2 - 4 * rx2 * ry + rx2;
    while (ry2 * x < rx2 * y) {
        put(x, y);
        if (d < 0) {
            d += 4 * ry2 * (2 * x + 3);
        } else {
            d += 4 * ry2 * (2 * x + 3) + 4 * rx2 * (2 - 2 * y);
            --y;
        }
        ++x;
    }
    d = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
    while (y >= 0) {
        put(x, y);
        if (d > 0) {
            d += 4 * rx2 * (3 - 2 * y);
        } else {
            d += 4 * ry2 * (2 * x + 2) + 4 * rx2 * (3 - 2 * y);
            ++x;
        }
        --y;
    }
}

int64_t vertical_radius(int radius, double aspect) { return static_cast<int64_t>(radius * aspect + 0.5); }

void clipped_circle(uint8_t *pixels, int width, int height, int64_t cx, int64_t cy, int64_t rx, int64_t ry,
                    uint8_t color)
{
    if (cx + rx < 0 || cx - rx >= width || cy + ry < 0 || cy - ry >= height)
        return;
    if (ry == 0) {
        for (int64_t x = -rx; x <= rx; ++x)
            plot(pixels, width, height, cx + x, cy, color);
        return;
    }
    ellipse(rx, ry, [&](int64_t x, int64_t y) { plot4(pixels, width, height, cx, cy, x, y, color); });
}

void clipped_line(uint8_t *pixels, int width, int height, int x1, int y1, int x2, int y2, uint8_t color)
{
    // Pixel i of the line lies at (major start + i, minor start + round(i * minor / major));
    // only the steps whose major coordinate is on the screen are walked.
    int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    bool x_major = adx >= ady;
    int64_t major = x_major ? adx : ady, minor = x_major ? ady : adx;
    int64_t m0 = x_major ? x1 : y1, n0 = x_major ? y1 : x1;
    int64_t sm = x_major ? sx : sy, sn = x_major ? sy : sx;
    int64_t limit = (x_major ? width : height) - 1;
    int64_t first = sm > 0 ? -m0 : m0 - limit;
    int64_t last = sm > 0 ? limit - m0 : m0;
    if (first < 0)
        first = 0;
    if (last > major)
        last = major;
    for (int64_t i = first; i <= last; ++i) {
        int64_t n = major ? n0 + sn * ((2 * i * minor + major) / (2 * major)) : n0;
        int64_t m = m0 + sm * i;
        if (x_major)
            plot(pixels, width, height, m, n, color);
        else
            plot(pixels, width, height, n, m, color);
    }
}

bool on_page(int width, int height, int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < width && y < height; }

} // namespace

namespace canvas {

bool is_open() { return g.open; }
const mode &current() { return g.mode; }
int visual_page() { return g.visual; }
const uint8_t *page(int index) { return g.pages[index]; }
const uint8_t *drawn_rows(int index) { return g.drawn[index]; }
void forget_drawn(int index) { std::memset(g.drawn[index], 0, sizeof g.drawn[index]); }

void reset() { blank(mode_for(0, 0)); }

void refresh()
{
    if (g.open && g.stale) {
        g.stale = false;
        platform::present(g.pages[g.visual], g.mode.width, g.mode.height);
    }
}

void draw_circle(uint8_t *pixels, int width, int height, double aspect, int cx, int cy, int radius, uint8_t color)
{
    if (radius < 0)
        return;
    int64_t rx = radius, ry = vertical_radius(radius, aspect);
    // An outline that keeps a pixel clear of every edge needs no test per pixel.
    if (cx - rx - 1 < 0 || cx + rx + 1 >= width || cy - ry - 1 < 0 || cy + ry + 1 >= height || ry == 0) {
        clipped_circle(pixels, width, height, cx, cy, rx, ry, color);
        return;
    }
    uint8_t *centre = pixels + static_cast<int64_t>(cy) * width + cx;
    ellipse(rx, ry, [=](int64_t x, int64_t y) {
        uint8_t *below = centre + y * width, *above = centre - y * width;
        below[x] = below[-x] = above[x] = above[-x] = color;
    });
}

void draw_line(uint8_t *pixels, int width, int height, int x1, int y1, int x2, int y2, uint8_t color)
{
    if (!on_page(width, height, x1, y1) || !on_page(width, height, x2, y2)) {
        clipped_line(pixels, width, height, x1, y1, x2, y2, color);
        return;
    }
    // Both ends on the page: every pixel is, and the rounded minor step is kept as a
    // remainder, rem = (2 i minor + major) mod 2 major, instead of a division per pixel.
    int dx = x2 - x1, dy = y2 - y1;
    int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    bool x_major = adx >= ady;
    int major = x_major ? adx : ady, minor = x_major ? ady : adx;
    std::ptrdiff_t step_x = dx < 0 ? -1 : 1, step_y = dy < 0 ? -width : width;
    std::ptrdiff_t major_step = x_major ? step_x : step_y, minor_step = x_major ? step_y : step_x;
    uint8_t *p = pixels + static_cast<std::ptrdiff_t>(y1) * width + x1;
    int rem = major;
    for (int i = 0;; ++i) {
        *p = color;
        if (i == major)
            break;
        p += major_step;
        rem += 2 * minor;
        if (rem >= 2 * major) {
            rem -= 2 * major;
            p += minor_step;
        }
    }
}

void save(snapshot::writer &out)
{
    out.value(g.open);
    out.value(g.mode);
    out.value(g.color);
    out.value(g.active);
    out.value(g.visual);
    out.value(g.stale);
    const size_t size = static_cast<size_t>(g.mode.width) * g.mode.height;
    for (int i = 0; i < g.mode.pages; ++i)
        encode_runs(g.pages[i], size, out);
}

void restore(snapshot::reader &in)
{
    in.value(&g.open);
    in.value(&g.mode);
    in.value(&g.color);
    in.value(&g.active);
    in.value(&g.visual);
    in.value(&g.stale);
    const size_t size = static_cast<size_t>(g.mode.width) * g.mode.height;
    for (int i = 0; i < max_pages; ++i) {
        if (i < g.mode.pages)
            decode_runs(in, g.pages[i], size);
        else
            std::memset(g.pages[i], 0, sizeof g.pages[i]);
    }
    std::memset(g.drawn, 1, sizeof g.drawn);
}

// The tests' references, declared for them alone in tests/include/testing/canvas_testing.h.
void draw_circle_clipped(uint8_t *pixels, int width, int height, double aspect, int cx, int cy, int radius,
                         uint8_t color)
{
    if (radius >= 0)
        clipped_circle(pixels, width, height, cx, cy, radius, vertical_radius(radius, aspect), color);
}

void draw_line_clipped(uint8_t *pixels, int width, int height, int x1, int y1, int x2, int y2, uint8_t color)
{
    clipped_line(pixels, width, height, x1, y1, x2, y2, color);
}

} // namespace canvas

namespace dev {

void initgraph(int16_t *driver, int16_t *mode, const char *path)
{
    trace::emit("initgraph", {*driver, *mode}, path);
    blank(mode_for(*driver, *mode));
    g.open = platform::open_screen(g.mode.width, g.mode.height);
    g.stale = g.open;
}

void closegraph()
{
    trace::emit("closegraph");
    if (g.open)
        platform::close_screen();
    g.open = false;
}

void setcolor(int16_t color)
{
    require_open();
    trace::emit("setcolor", {color});
    g.color = color & 15;
}

void circle(int16_t x, int16_t y, int16_t radius)
{
    require_open();
    trace::emit("circle", {x, y, radius});
    canvas::draw_circle(active_pixels(), g.mode.width, g.mode.height, g.mode.aspect, x, y, radius,
                        static_cast<uint8_t>(g.color));
    int64_t ry = radius < 0 ? -1 : vertical_radius(radius, g.mode.aspect);
    touched_active(int64_t{y} - ry - 1, int64_t{y} + ry + 1);
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    require_open();
    trace::emit("line", {x1, y1, x2, y2});
    canvas::draw_line(active_pixels(), g.mode.width, g.mode.height, x1, y1, x2, y2, static_cast<uint8_t>(g.color));
    touched_active(y1, y2);
}

void cleardevice()
{
    require_open();
    trace::emit("cleardevice");
    std::memset(active_pixels(), 0, sizeof g.pages[0]);
    touched_active(0, g.mode.height - 1);
}

void setactivepage(int16_t page)
{
    require_open();
    trace::emit("setactivepage", {page});
    if (page >= 0 && page < g.mode.pages)
        g.active = page;
}

void setvisualpage(int16_t page)
{
    require_open();
    trace::emit("setvisualpage", {page});
    if (page >= 0 && page < g.mode.pages && page != g.visual) {
        g.visual = page;
        g.stale = true;
    }
    canvas::refresh();
}

} // namespace dev
