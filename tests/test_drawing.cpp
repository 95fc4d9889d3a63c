// The screen-integer conversion and the drawing of lines and circles: clipped against the
// page, and the unclipped loops against the loop that tests every pixel, on pages of both
// modes, for figures well inside, at the edges and just over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/canvas.h"
#include "core/device.h"
#include "core/screen_int.h"
#include "testing/canvas_testing.h"
#include "tests/traced.h"

namespace {

TEST(ScreenInt, TruncatesTowardZeroAndKeepsTheLow16Bits)
{
    struct row {
        double in;
        int16_t out;
    };
    static const row rows[] = {
        {0.0, 0},           {0.9, 0},          {-0.5, 0},          {-0.9999, 0},
        {10.9, 10},         {-33.4, -33},      {33.9, 33},         {32767.9, 32767},
        {32768.0, -32768},  {-32768.5, -32768}, {-32769.0, 32767},  {65536.0 + 5, 5},
        {-65537.0, -1},     {1099511640121.0 /* 2^40 + 12345 */, 12345},
        {-1099511640121.0, -12345},
        {1e20, 0},          // an exact multiple of 2^20
        {3.4028234663852886e38, 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(screen_int(r.in), r.out) << r.in;
}

TEST(ScreenInt, NonFiniteValuesGiveZero)
{
    EXPECT_EQ(screen_int(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(screen_int(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(screen_int(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(screen_int(std::numeric_limits<float>::quiet_NaN()), 0);
}

struct mode_case {
    int width, height;
    double aspect;
};

// The two modes the programs open: square pixels, and table3d's 640 x 350.
const mode_case modes[] = {{640, 480, 1.0}, {640, 350, 350.0 / 480.0}};

// A page drawn directly. One exactly the size of a mode puts a write past any edge outside
// the vector (the sanitizer build stops there) or onto another row (a comparison sees it).
struct page {
    int w, h;
    std::vector<uint8_t> px;
    page(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
    explicit page(const mode_case &m) : page(m.width, m.height) {}
    int at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    int count() const
    {
        int n = 0;
        for (uint8_t p : px)
            n += p != 0;
        return n;
    }
};

TEST(Clipping, LinesAcrossAndOffTheScreen)
{
    page p(640, 480);
    canvas::draw_line(p.px.data(), p.w, p.h, -1000, 240, 1000, 240, 15);
    EXPECT_EQ(p.count(), 640);
    for (int x = 0; x < 640; ++x)
        ASSERT_EQ(p.at(x, 240), 15);

    page off(640, 480);
    canvas::draw_line(off.px.data(), off.w, off.h, -32768, -5, 32767, -5, 15);
    canvas::draw_line(off.px.data(), off.w, off.h, 700, 0, 32767, 479, 15);
    canvas::draw_line(off.px.data(), off.w, off.h, -32768, -32768, -1, 32767, 15);
    EXPECT_EQ(off.count(), 0);

    page diag(640, 480);
    canvas::draw_line(diag.px.data(), diag.w, diag.h, -32768, -32768, 32767, 32767, 12);
    EXPECT_EQ(diag.count(), 480);
    for (int i = 0; i < 480; ++i)
        ASSERT_EQ(diag.at(i, i), 12);
}

TEST(Clipping, AClippedLineIsTheVisiblePartOfTheWholeLine)
{
    // Draw each line on a large page, then shifted onto a small one: the small page must
    // hold exactly the window of the large one.
    static const int lines[][4] = {
        {-300, -100, 900, 700}, {900, -50, -250, 400}, {320, -500, 330, 900},
        {-5, 13, 645, 17},      {600, 470, 700, 900},  {-700, 300, 100, -400},
    };
    const int off = 1000;
    for (const auto &l : lines) {
        page big(2640, 2480), small(640, 480);
        canvas::draw_line(big.px.data(), big.w, big.h, l[0] + off, l[1] + off, l[2] + off, l[3] + off, 15);
        canvas::draw_line(small.px.data(), small.w, small.h, l[0], l[1], l[2], l[3], 15);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(small.at(x, y), big.at(x + off, y + off)) << l[0] << "," << l[1] << " at " << x << "," << y;
    }
}

TEST(Clipping, Circles)
{
    // A circle of radius 0 is one pixel; a circle fully off the screen draws nothing.
    page dot(640, 480);
    canvas::draw_circle(dot.px.data(), dot.w, dot.h, 1.0, 10, 20, 0, 15);
    EXPECT_EQ(dot.count(), 1);
    EXPECT_EQ(dot.at(10, 20), 15);

    page off(640, 480);
    static const int far[][3] = {{-100, 100, 99}, {740, 100, 99}, {300, -60, 59}, {300, 540, 60}, {-32768, -32768, 32767}};
    for (const auto &c : far)
        canvas::draw_circle(off.px.data(), off.w, off.h, 1.0, c[0], c[1], c[2], 15);
    EXPECT_EQ(off.count(), 0);

    // A circle around the corner shows only its visible quarter.
    page corner(640, 480);
    canvas::draw_circle(corner.px.data(), corner.w, corner.h, 1.0, 0, 0, 10, 15);
    EXPECT_EQ(corner.at(10, 0), 15);
    EXPECT_EQ(corner.at(0, 10), 15);
    EXPECT_EQ(corner.at(7, 7), 15);
    EXPECT_EQ(corner.at(3, 3), 0);

    // The same circle drawn whole and drawn clipped agree on the visible part.
    page big(2640, 2480), small(640, 480);
    canvas::draw_circle(big.px.data(), big.w, big.h, 1.0, 1000 - 30, 1000 + 200, 300, 15);
    canvas::draw_circle(small.px.data(), small.w, small.h, 1.0, -30, 200, 300, 15);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(small.at(x, y), big.at(x + 1000, y + 1000));
}

TEST(Clipping, CircleShapeAndAspect)
{
    // Every outline pixel lies within half a pixel of the ellipse with the mode's radii,
    // and the extreme points sit exactly on the axes.
    static const double aspects[] = {1.0, 350.0 / 480.0};
    for (double aspect : aspects) {
        page p(640, 480);
        int r = 100, cx = 320, cy = 240;
        int ry = static_cast<int>(r * aspect + 0.5);
        canvas::draw_circle(p.px.data(), p.w, p.h, aspect, cx, cy, r, 15);
        EXPECT_EQ(p.at(cx + r, cy), 15);
        EXPECT_EQ(p.at(cx - r, cy), 15);
        EXPECT_EQ(p.at(cx, cy - ry), 15);
        EXPECT_EQ(p.at(cx, cy + ry), 15);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (p.at(x, y)) {
                    double u = (x - cx) / double(r), v = (y - cy) / double(ry);
                    double e = std::sqrt(u * u + v * v);
                    ASSERT_NEAR(e, 1.0, 1.0 / ry) << x << "," << y;
                }
        EXPECT_EQ(p.at(cx, cy - ry - 1), 0);
    }
}

int vertical(int radius, double aspect) { return static_cast<int>(radius * aspect + 0.5); }

// Centres that put the outline's extreme pixel on each edge, one pixel inside it (the first
// that keeps the margin), and one over it, for every radius of the table.
std::vector<std::array<int, 3>> edge_circles(const mode_case &m)
{
    static const int radii[] = {0, 1, 2, 3, 7, 19, 39, 100, 174, 175, 239, 240, 320};
    std::vector<std::array<int, 3>> out;
    for (int r : radii) {
        int ry = vertical(r, m.aspect);
        for (int shift = -1; shift <= 2; ++shift) {
            out.push_back({r - shift, m.height / 2, r});                // left edge
            out.push_back({m.width - 1 - r + shift, m.height / 2, r}); // right edge
            out.push_back({m.width / 2, ry - shift, r});               // top edge
            out.push_back({m.width / 2, m.height - 1 - ry + shift, r}); // bottom edge
            out.push_back({r - shift, ry - shift, r});                  // a corner
        }
        out.push_back({m.width / 2, m.height / 2, r}); // well inside, where it fits
        out.push_back({300, 200, r});
    }
    return out;
}

TEST(Drawing, CirclesEqualTheClippedLoop)
{
    for (const mode_case &m : modes)
        for (const auto &c : edge_circles(m)) {
            page fast(m), clipped(m);
            canvas::draw_circle(fast.px.data(), fast.w, fast.h, m.aspect, c[0], c[1], c[2], 15);
            canvas::draw_circle_clipped(clipped.px.data(), clipped.w, clipped.h, m.aspect, c[0], c[1], c[2], 15);
            ASSERT_EQ(fast.px, clipped.px) << m.height << " rows: circle " << c[0] << " " << c[1] << " " << c[2];
        }
}

TEST(Drawing, CircleRadiiOnTheSameCentreEqualTheClippedLoop)
{
    // Every radius that fits about the middle of the page, both aspects: the unclipped
    // loop is the one drawing all of these.
    for (const mode_case &m : modes)
        for (int r = 0; vertical(r, m.aspect) + 1 < m.height / 2; ++r) {
            page fast(m), clipped(m);
            canvas::draw_circle(fast.px.data(), fast.w, fast.h, m.aspect, m.width / 2, m.height / 2, r, 12);
            canvas::draw_circle_clipped(clipped.px.data(), clipped.w, clipped.h, m.aspect, m.width / 2, m.height / 2,
                                        r, 12);
            ASSERT_EQ(fast.px, clipped.px) << m.height << " rows: radius " << r;
        }
}

TEST(Drawing, LinesEqualTheClippedLoop)
{
    const mode_case &m = modes[1];
    const int right = m.width - 1, bottom = m.height - 1;
    // Ends on the corners and edges, one pixel over them, every octant, points, and the
    // steep and shallow slopes whose minor step rounds at halves.
    static const int lines[][4] = {
        {0, 0, right, bottom},     {right, bottom, 0, 0},    {0, bottom, right, 0},   {right, 0, 0, bottom},
        {0, 0, right, 0},          {0, 0, 0, bottom},        {right, 0, right, bottom}, {0, bottom, right, bottom},
        {-1, 0, right, bottom},    {0, -1, right, bottom},   {0, 0, right + 1, bottom}, {0, 0, right, bottom + 1},
        {100, 100, 100, 100},      {0, 0, 0, 0},             {right, bottom, right, bottom}, {-1, -1, -1, -1},
        {10, 10, 21, 15},          {10, 10, 15, 21},         {10, 10, -1, 15},        {10, 10, 15, -1},
        {300, 170, 310, 171},      {300, 170, 301, 180},     {300, 170, 290, 169},    {300, 170, 299, 160},
        {-49, 273, 128, 225},      {343, 225, 128, 225},     {10, 10, 510, 10},       {5, 300, 600, 5},
    };
    for (const auto &l : lines) {
        page fast(m), clipped(m);
        canvas::draw_line(fast.px.data(), fast.w, fast.h, l[0], l[1], l[2], l[3], 2);
        canvas::draw_line_clipped(clipped.px.data(), clipped.w, clipped.h, l[0], l[1], l[2], l[3], 2);
        ASSERT_EQ(fast.px, clipped.px) << "line " << l[0] << " " << l[1] << " " << l[2] << " " << l[3];
    }
    // Every slope from one corner region to the far edges.
    for (int x = 0; x <= right; x += 7)
        for (int y : {0, 1, bottom / 2, bottom - 1, bottom}) {
            page fast(m), clipped(m);
            canvas::draw_line(fast.px.data(), fast.w, fast.h, 3, 2, x, y, 2);
            canvas::draw_line_clipped(clipped.px.data(), clipped.w, clipped.h, 3, 2, x, y, 2);
            ASSERT_EQ(fast.px, clipped.px) << "line 3 2 " << x << " " << y;
        }
}

// The window looks for changes only in the rows a page was drawn on since it last showed
// it: every row that a call changes must be among them, in both modes and on both pages,
// for figures inside the page, across its edges and far off it.
TEST(Drawing, EveryRowChangedIsADrawnRow)
{
    struct figure {
        bool circle;
        int16_t a, b, c, d;
    };
    static const figure figures[] = {
        {true, 320, 175, 100, 0}, {true, 5, 5, 40, 0},     {true, 320, -30, 60, 0}, {true, 100, 340, 30000, 0},
        {true, 50, 460, 30, 0},   {true, 320, 100, 0, 0},  {false, 0, 0, 639, 349}, {false, 10, 300, 600, 5},
        {false, -50, 20, 700, 30}, {false, 200, 479, 200, 479}, {false, 3, -100, 5, 900},
    };
    for (int16_t driver : {0, 9}) {
        traced([&] {
            int16_t d = driver, mode = 1;
            dev::initgraph(&d, &mode, "../bgi");
            const canvas::mode m = canvas::current();
            for (int page = 0; page < m.pages; ++page) {
                dev::setactivepage(static_cast<int16_t>(page));
                dev::setcolor(static_cast<int16_t>(9 + page));
                for (const figure &f : figures) {
                    std::vector<uint8_t> before(canvas::page(page), canvas::page(page) + m.width * m.height);
                    canvas::forget_drawn(page);
                    if (f.circle)
                        dev::circle(f.a, f.b, f.c);
                    else
                        dev::line(f.a, f.b, f.c, f.d);
                    for (int y = 0; y < m.height; ++y) {
                        const uint8_t *row = canvas::page(page) + y * m.width;
                        bool changed = !std::equal(row, row + m.width, before.data() + y * m.width);
                        ASSERT_TRUE(!changed || canvas::drawn_rows(page)[y])
                            << "mode of " << m.height << " rows, page " << page << ", row " << y << ", figure "
                            << f.a << " " << f.b << " " << f.c << " " << f.d;
                    }
                    dev::setcolor(static_cast<int16_t>(m.pages == 2 ? 14 - page : 12)); // the next one changes pixels again
                }
                canvas::forget_drawn(page);
                dev::cleardevice();
                EXPECT_TRUE(std::all_of(canvas::drawn_rows(page), canvas::drawn_rows(page) + m.height,
                                        [](uint8_t r) { return r != 0; }));
            }
        });
    }
}

} // namespace
