// The ball record: constructors, the move by one frame, the outline.
#include <gtest/gtest.h>

#include <string>

#include "core/koule.h"
#include "tests/traced.h"

namespace {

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
    spatial::koule ball(bod{10.9f, -0.5f, 3.0f}, vektor{0, 0, 0}, 1.0f, 19.5f);
    planar::koule flat(-0.99f, 479.99f, 0, 0, 1.0f, 0.5f);
    std::string t = traced_on_screen([&] {
        ball.paint();
        ball.erase();
        flat.paint();
    });
    EXPECT_EQ(t, "initgraph 0 0 ../bgi\nsetcolor 15\ncircle 10 0 19\nsetcolor 0\ncircle 10 0 19\n"
                 "setcolor 15\ncircle 0 479 0\n");
}

} // namespace
