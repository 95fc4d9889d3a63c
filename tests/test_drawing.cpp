// The unclipped circle and line loops against the loop that tests every pixel: the same
// pixels on pages of both modes, for figures well inside, at the edges and just over them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/canvas.h"

namespace {

struct mode_case {
    int width, height;
    double aspect;
};

// The two modes the programs open: square pixels, and table3d's 640 x 350.
const mode_case modes[] = {{640, 480, 1.0}, {640, 350, 350.0 / 480.0}};

// A page exactly the size of the mode, so that a write past any edge lands outside the
// vector (the sanitizer build stops there) or wraps onto another row (the comparison sees it).
struct page {
    int w, h;
    std::vector<uint8_t> px;
    explicit page(const mode_case &m) : w(m.width), h(m.height), px(static_cast<size_t>(w) * h, 0) {}
};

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

} // namespace
