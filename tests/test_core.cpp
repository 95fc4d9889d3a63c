// The ball record, the generator, the screen conversion and clipped drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/device.h"
#include "core/koule.h"
#include "core/screen_int.h"
#include "device/record/recorder.h"
#include "tests/model_generator.h"

// Every allocation of the test binary is counted, so that a run can be checked for
// allocations that grow with the number of frames.
namespace {
long allocations = 0;
}

// The replacement pair is malloc and free underneath; the compiler cannot see that
// the two belong together once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}
void *operator new[](size_t size, const std::nothrow_t &t) noexcept { return operator new(size, t); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

TEST(Generator, SequenceAfterSeedOne)
{
    dev::srand(1);
    EXPECT_EQ(dev::rand(), 346);
    EXPECT_EQ(dev::rand(), 130);
}

TEST(Generator, RandomScalesInsteadOfTakingARemainder)
{
    static const int16_t ns[] = {1, 2, 10, 40, 100, 400, 600, 800, 2000, 32767};
    for (int16_t n : ns) {
        dev::srand(4321);
        model_generator model(4321);
        for (int k = 0; k < 2000; ++k) {
            int r = model.rand();
            int got = dev::random(n);
            ASSERT_EQ(got, r * n / 32768) << "n " << n << " draw " << k;
            ASSERT_GE(got, 0);
            ASSERT_LT(got, n);
        }
    }
}

TEST(Generator, BoundaryDraws)
{
    // Seeds whose first draw is 16384, 0, 819, 820 or 32767 pin the scaling at its edges.
    for (uint32_t seed = 0; seed < 65536; ++seed) {
        model_generator model(seed);
        int r = model.rand();
        if (r == 16384) {
            dev::srand(static_cast<uint16_t>(seed));
            EXPECT_EQ(dev::random(600), 300);
        }
        if (r == 0 || r == 32767) {
            dev::srand(static_cast<uint16_t>(seed));
            EXPECT_EQ(dev::random(600), r ? 599 : 0);
        }
        if (r == 819 || r == 820) {
            dev::srand(static_cast<uint16_t>(seed));
            EXPECT_EQ(dev::random(40), r == 819 ? 0 : 1);
        }
    }
}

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

TEST(Koule, ConstructorsAndMoves)
{
    planar::koule p;
    EXPECT_EQ(p.pos.x, 0.0f);
    EXPECT_EQ(p.pos.y, 0.0f);
    EXPECT_EQ(p.vel.x, 0.0f);
    EXPECT_EQ(p.vel.y, 0.0f);
    EXPECT_EQ(p.m, 0.0f);
    EXPECT_EQ(p.r, 0.0f);

    spatial::koule s;
    const float zeros[] = {s.pos.x, s.pos.y, s.pos.z, s.vel.x, s.vel.y, s.vel.z, s.m, s.r};
    for (float f : zeros)
        EXPECT_EQ(f, 0.0f);

    planar::koule six(30.0f, 200.0f, 0.5f, 0.0f, 30.0f, 29.0f);
    EXPECT_EQ(six.pos.x, 30.0f);
    EXPECT_EQ(six.vel.x, 0.5f);
    EXPECT_EQ(six.m, 30.0f);
    EXPECT_EQ(six.r, 29.0f);
    six.move();
    six.move();
    EXPECT_EQ(six.pos.x, 31.0f);

    // The planar move leaves z alone even when vel.z holds a value.
    six.pos.z = 7.0f;
    six.vel.z = 1.0f;
    six.move();
    EXPECT_EQ(six.pos.z, 7.0f);

    spatial::koule v(bod{1.0f, 2.0f, 3.0f}, vektor{0.1f, 0.2f, 0.3f}, 5.0f, 6.0f);
    v.move();
    EXPECT_EQ(v.pos.x, static_cast<float>(1.0f + 0.1f));
    EXPECT_EQ(v.pos.y, static_cast<float>(2.0f + 0.2f));
    EXPECT_EQ(v.pos.z, static_cast<float>(3.0f + 0.3f));
    EXPECT_EQ(v.vel.z, 0.3f);
}

TEST(Koule, MoveIsTheCorrectlyRoundedSum)
{
    // 2^24 + 1 is not a float: the sum rounds to even, a classic double-rounding check.
    spatial::koule b(bod{16777216.0f, 1.0f, 0.0f}, vektor{1.0f, 1e-8f, 0.0f}, 0, 0);
    b.move();
    EXPECT_EQ(b.pos.x, 16777216.0f);
    EXPECT_EQ(b.pos.y, 1.0f);
}

TEST(Koule, PaintAndEraseTruncateTowardZero)
{
    static spatial::koule ball(bod{10.9f, -0.5f, 3.0f}, vektor{0, 0, 0}, 1.0f, 19.5f);
    static planar::koule flat(-0.99f, 479.99f, 0, 0, 1.0f, 0.5f);
    record::options o;
    std::string t = record::trace_entry(
        [] {
            int16_t d = 0, m = 0;
            dev::initgraph(&d, &m, "../bgi");
            ball.paint();
            ball.erase();
            flat.paint();
            return 0;
        },
        o);
    EXPECT_EQ(t, "initgraph 0 0 ../bgi\nsetcolor 15\ncircle 10 0 19\nsetcolor 0\ncircle 10 0 19\n"
                 "setcolor 15\ncircle 0 479 0\n");
}

class FrameLoop : public ::testing::TestWithParam<const char *> {};

// Runs of different lengths allocate the same: nothing in the frame loop allocates.
TEST_P(FrameLoop, AllocatesNothing)
{
    auto count = [](long polls) {
        record::options o;
        o.program = GetParam();
        o.polls = polls;
        o.time = 77;
        o.keys = {{polls / 2, 13}};
        long before = allocations;
        record::run(o);
        return allocations - before;
    };
    long short_run = count(500);
    EXPECT_EQ(count(5000), short_run);
}

INSTANTIATE_TEST_SUITE_P(Programs, FrameLoop,
                         ::testing::Values("duo2d", "swarm2d", "duo3d", "swarm3d", "crowd3d", "table3d"),
                         [](const auto &info) { return std::string(info.param); });

// A page of the 640 x 480 mode, drawn directly.
struct page {
    int w, h;
    std::vector<uint8_t> px;
    page(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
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

} // namespace
