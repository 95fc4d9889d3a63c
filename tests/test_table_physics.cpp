// SPDX-License-Identifier: MIT
// table3d's table physics and its impact click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "table/physics.h"
#include "tests/expect3.h"
#include "tests/traced.h"

namespace {

// ---- physics ---------------------------------------------------------------

using table3d::koule;

koule ball(bod p, vektor v, float r = 20, float m = 20)
{
    koule b(p, v, m, r);
    return b;
}

TEST(TablePhysics, OmezPutsTheBallBack)
{
    struct bound_case {
        bod pos;
        vektor vel;
        bod want_pos;
        vektor want_vel;
    };
    // Rebounds are formed in double with the double factors -0.4 and -0.9; the reset
    // positions are the single-precision 0.1, 399.9 and 299.9.
    static const bound_case cases[] = {
        {{0, 0, -1}, {0, 0, -2}, {0, 0, 0.1f}, {0, 0, float(-2 * -0.4)}},
        {{401, 0, 5}, {3, 1, 0}, {399.9f, 0, 5}, {float(3 * -0.9), 1, 0}},
        {{400, 300, 0}, {3, 3, -1}, {400, 300, 0}, {3, 3, -1}},   // on the bounds: strict tests
        {{-400, -300, 0}, {3, 3, -1}, {-400, -300, 0}, {3, 3, -1}},
        {{-401, 301, 7}, {-5, 7, 1}, {-399.9f, 299.9f, 7}, {float(-5 * -0.9), float(7 * -0.9), 1}},
        {{12, -300.5f, -0.001f}, {1, -0.3f, -0.7f}, {12, -299.9f, 0.1f}, {1, float(-0.3f * -0.9), float(-0.7f * -0.4)}},
        {{9000, 0, 0}, {1e6f, 0, 0}, {399.9f, 0, 0}, {float(1e6 * -0.9), 0, 0}},
    };
    for (const bound_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pos " << c.pos.x << " " << c.pos.y << " " << c.pos.z);
        koule b = ball(c.pos, c.vel);
        table3d::omez(&b);
        expect_eq3(b.pos, c.want_pos);
        expect_eq3(b.vel, c.want_vel);
    }
}

TEST(TablePhysics, InareaLooksOneFrameAhead)
{
    struct contact_case {
        bod a, b;
        vektor va, vb;
        float ra, rb;
        int want;
    };
    static const contact_case cases[] = {
        {{0, 0, 0}, {30, 0, 0}, {0, 0, 0}, {0, 0, 0}, 20, 20, 1},
        {{0, 0, 0}, {39.9f, 0, 0}, {0, 0, 0}, {0, 0, 0}, 20, 20, 1},
        {{0, 0, 0}, {40, 0, 0}, {0, 0, 0}, {0, 0, 0}, 20, 20, 0},
        {{0, 0, 0}, {20, 0, 0}, {0, 0, 0}, {0, 0, 0}, 20, 20, 0},  // half the radius sum: too deep
        {{0, 0, 0}, {19, 0, 0}, {0, 0, 0}, {0, 0, 0}, 20, 20, 0},
        {{0, 0, 0}, {15, 0, 0}, {0, 0, 0}, {0, 0, 0}, 20, 20, 0},
        {{30, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 20, 20, 1},  // a leads: positive differences
        {{0, 0, 0}, {0, 0, -100}, {0, 0, 0}, {0, 0, 0}, 20, 20, 0}, // far lead of a in z
        {{0, 0, 0}, {0, 100, 0}, {0, 0, 0}, {0, 0, 0}, 20, 20, 0},  // far lead of b: the distance rejects it
        {{0, 0, 0}, {24, 24, 0}, {0, 0, 0}, {0, 0, 0}, 20, 20, 1},  // 33.9 on a diagonal
        {{5, 5, 5}, {5, 5, 44.99f}, {0, 0, 0}, {0, 0, 0}, 5, 40, 1},
        {{0, 0, 0}, {30, 0, 0}, {1, 0, 0}, {0, 0, 0}, 20, 20, 1},   // 29 ahead
        {{0, 0, 0}, {45, 0, 0}, {10, 0, 0}, {0, 0, 0}, 20, 20, 1},  // apart now, 35 ahead
        {{0, 0, 0}, {45, 0, 0}, {0, 0, 0}, {-10, 0, 0}, 20, 20, 1},
        {{0, 0, 0}, {35, 0, 0}, {-10, 0, 0}, {0, 0, 0}, 20, 20, 0}, // in contact now, 45 ahead
        {{0, 0, 0}, {9, 0, 0}, {0, 0, 0}, {0, 0, 0}, 5, 5, 1},
        {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}, {0, 0, 0}, 5, 5, 0},
        // Oblique, with the differences and the distance rounded where they are stored: the
        // distance is 39.9999999 and 20.0000005 in double, 40 and 20 as a float.
        {{253.12941f, -88.370605f, 11.797578f}, {257.2409f, -96.45601f, -30.949669f}, {-1.8559487f, -1.9710691f, -1.5675228f},
         {0.14231268f, 1.7955819f, 1.8857147f}, 20, 20, 0},
        {{220.66742f, -74.46779f, 47.932972f}, {216.6504f, -58.342136f, 55.994026f}, {1.5866386f, -0.48884305f, -0.15836146f},
         {0.08029194f, 0.57555485f, 0.38260096f}, 20, 20, 0},
    };
    for (const contact_case &c : cases) {
        koule a = ball(c.a, c.va, c.ra), b = ball(c.b, c.vb, c.rb);
        SCOPED_TRACE(testing::Message() << "b at " << c.b.x << " " << c.b.y << " " << c.b.z);
        EXPECT_EQ(table3d::inarea(&a, &b), c.want);
    }
}

// The damping by 0.9 and the exchange are in single precision: results within a few
// units in the last place of the velocities' size.
TEST(TablePhysics, OdrazExchangesAlongTheLineOfCentres)
{
    struct impact_case {
        bod a, b;
        vektor va, vb, want_a, want_b;
    };
    static const impact_case cases[] = {
        {{0, 0, 0}, {30, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0.9f, 0, 0}},
        {{0, 0, 0}, {30, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-0.9f, 0, 0}}, // parting: exchanged too
        {{0, 0, 0}, {30, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0.9f, 0}, {0.9f, 0, 0}}, // tangential part stays
        {{0, 0, 0}, {0, 0, 30}, {0, 2, 3}, {0, 0, -1}, {0, 1.8f, -0.9f}, {0, 0, 2.7f}},
        {{10, 10, 10}, {-10, 10, 10}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const impact_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "va " << c.va.x << " " << c.va.y << " " << c.va.z);
        koule a = ball(c.a, c.va), b = ball(c.b, c.vb);
        table3d::odraz(&a, &b);
        expect_near3(a.vel, c.want_a, 1e-6);
        expect_near3(b.vel, c.want_b, 1e-6);
        EXPECT_EQ(a.pos.x, c.a.x); // only velocities change
        EXPECT_EQ(b.pos.z, c.b.z);
    }
}

TEST(TablePhysics, OdrazDampsWithTheSinglePrecisionFactor)
{
    // Velocities across the line of centres: nothing to exchange, only the damping, by the
    // single-precision 0.9 (3 * 0.9 and 3 * 0.9f round to different floats).
    koule a = ball({0, 0, 0}, {3, -7, 0}), b = ball({0, 0, 30}, {-11, 0.3f, 0});
    table3d::odraz(&a, &b);
    const double f = double(0.9f);
    expect_eq3(a.vel, vektor{float(3 * f), float(-7 * f), 0});
    expect_eq3(b.vel, vektor{float(-11 * f), float(double(0.3f) * f), 0});
}

TEST(TablePhysics, OdrazKeepsMomentumAndNormalEnergyAfterDamping)
{
    // Unequal masses in an oblique 3-D impact: the exchange conserves the damped momentum
    // and the damped kinetic energy. Relative tolerance: single-precision products.
    koule a(bod{1, 2, 3}, vektor{1.5f, -0.5f, 0.25f}, 10, 20);
    koule b(bod{20, -7, 15}, vektor{-0.75f, 0.5f, -1}, 30, 20);
    const double f = double(0.9f);
    double p0[3] = {f * (10 * 1.5 + 30 * -0.75), f * (10 * -0.5 + 30 * 0.5), f * (10 * 0.25 + 30 * -1)};
    double e0 = f * f * (10 * (2.25 + 0.25 + 0.0625) + 30 * (0.5625 + 0.25 + 1));
    table3d::odraz(&a, &b);
    EXPECT_NEAR(10 * a.vel.x + 30 * b.vel.x, p0[0], 1e-5);
    EXPECT_NEAR(10 * a.vel.y + 30 * b.vel.y, p0[1], 1e-5);
    EXPECT_NEAR(10 * a.vel.z + 30 * b.vel.z, p0[2], 1e-5);
    double e1 = 10 * (double(a.vel.x) * a.vel.x + double(a.vel.y) * a.vel.y + double(a.vel.z) * a.vel.z) +
                30 * (double(b.vel.x) * b.vel.x + double(b.vel.y) * b.vel.y + double(b.vel.z) * b.vel.z);
    EXPECT_NEAR(e1, e0, 1e-5 * e0);
    EXPECT_GT(std::fabs(a.vel.x - 0.9 * 1.5), 0.1); // and something was exchanged
}

TEST(TablePhysics, PassStepsEachBallOncePerOtherBall)
{
    // Nine balls far apart: no contacts, only gravity or friction, eight times per ball.
    // A ball at the single-precision 0.1 is above the double 0.1 and falls; the float
    // just below it rolls.
    const float below = std::nextafter(0.1f, 0.0f);
    koule balls[9];
    for (int i = 0; i < 9; ++i)
        balls[i] = ball(bod{-350.0f + 80 * i, 0, 100}, vektor{1, -0.5f, 0});
    balls[0].pos.z = 0.1f;
    balls[1].pos.z = below;
    balls[2].pos.z = 0;
    table3d::physics_pass(balls, 9);

    float fall = 0, roll_x = 1, roll_y = -0.5f;
    for (int k = 0; k < 8; ++k) {
        fall = double(fall) - 0.005;
        roll_x = double(roll_x) * 0.999;
        roll_y = double(roll_y) * 0.999;
    }
    static const int falling[] = {0, 3, 8};
    for (int i : falling) {
        EXPECT_EQ(balls[i].vel.x, 1.0f) << i;
        EXPECT_EQ(balls[i].vel.z, fall) << i;
    }
    static const int rolling[] = {1, 2};
    for (int i : rolling) {
        EXPECT_EQ(balls[i].vel.x, roll_x) << i;
        EXPECT_EQ(balls[i].vel.y, roll_y) << i;
        EXPECT_EQ(balls[i].vel.z, 0.0f) << i;
    }
    EXPECT_NEAR(fall, -0.04, 1e-7);
    EXPECT_EQ(balls[0].pos.z, 0.1f); // the pass itself moves nothing

    koule alone[1] = {ball(bod{0, 0, 100}, vektor{1, 0, 0})};
    table3d::physics_pass(alone, 1); // no other ball: no step at all
    EXPECT_EQ(alone[0].vel.z, 0.0f);
}

TEST(TablePhysics, PassBoundsAfterEveryStep)
{
    // A ball below the floor is put back at 0.1 by the first step; being above the double
    // 0.1 it then falls for the seven steps left, its rebound reduced by 7 * 0.005.
    koule balls[9];
    for (int i = 0; i < 9; ++i)
        balls[i] = ball(bod{-350.0f + 80 * i, 0, 100}, vektor{0, 0, 0});
    balls[4].pos = bod{410, 0, -1};
    balls[4].vel = vektor{2, 0, -2};
    table3d::physics_pass(balls, 9);
    float vz = double(-2.0f) * -0.4; // the first step rolls: z = -1 is at most 0.1
    for (int k = 0; k < 7; ++k)
        vz = double(vz) - 0.005;
    EXPECT_EQ(balls[4].vel.z, vz);
    EXPECT_EQ(balls[4].pos.z, 0.1f);
    EXPECT_EQ(balls[4].pos.x, 399.9f);
    EXPECT_EQ(balls[4].vel.x, float(float(2 * 0.999) * -0.9)); // rolled once, then the cushion
}

// ---- impact click ----------------------------------------------------------

// A pair of balls run through the physics pass or struck once, under the recorder.
struct pair_run {
    table3d::koule pair[2];
    std::string pass() { return traced([&] { table3d::physics_pass(pair, 2); }); }
    std::string strike() { return traced([&] { table3d::odraz(&pair[0], &pair[1]); }); }
};

TEST(TableClick, EveryImpactClicksOnce)
{
    pair_run run;
    table3d::koule *pair = run.pair;
    // On the floor, a meets b at rest; the reversed test of the same pass sees b leaving
    // with a's speed and strikes again: two impacts, two clicks, a left with 0.9 * 0.9.
    pair[0] = table3d::koule(bod{0, 0, 0}, vektor{1, 0, 0}, 20, 20);
    pair[1] = table3d::koule(bod{30, 0, 0}, vektor{0, 0, 0}, 20, 20);
    std::string t = run.pass();
    const std::vector<std::string> click = {"sound 500", "delay 5", "nosound"};
    std::vector<std::string> twice = click;
    twice.insert(twice.end(), click.begin(), click.end());
    EXPECT_EQ(trace_lines(t), twice);
    EXPECT_NEAR(pair[0].vel.x, 0.81, 1e-5);
    EXPECT_NEAR(pair[1].vel.x, 0.0, 1e-5);

    // Coinciding centres give no line of centres, and a mass sum of 0 no exchange: the
    // impact is skipped whole, without damping and without a click.
    struct skip_case {
        float m;
        bod pb;
    };
    static const skip_case skipped[] = {{20, {0, 0, 0}}, {0, {30, 0, 0}}};
    for (const skip_case &s : skipped) {
        pair[0] = table3d::koule(bod{0, 0, 0}, vektor{25, -1, 2}, s.m, 20);
        pair[1] = table3d::koule(s.pb, vektor{0, 3, 0}, s.m, 20);
        t = run.strike();
        EXPECT_EQ(t, "") << s.m;
        EXPECT_EQ(pair[0].vel.x, 25.0f);
        EXPECT_EQ(pair[0].vel.z, 2.0f);
        EXPECT_EQ(pair[1].vel.y, 3.0f);
    }
    // Inside the pass: the coinciding pair is in contact one frame ahead (25 apart).
    pair[0] = table3d::koule(bod{0, 0, 0}, vektor{25, 0, 0}, 20, 20);
    pair[1] = table3d::koule(bod{0, 0, 0}, vektor{0, 0, 0}, 20, 20);
    t = run.pass();
    EXPECT_EQ(t.find("sound"), std::string::npos);
    EXPECT_EQ(pair[0].vel.x, float(25 * 0.999)); // rolled once, not damped
}

TEST(TableClick, ObliqueImpactsToTheLastBit)
{
    // Both velocities and the line of centres oblique, equal and unequal masses. The
    // expected velocities come from an independent double-precision evaluation of the
    // formulas in their written order, with float rounding at each store; keeping s, or any
    // other working value, in double changes most components.
    struct exact_case {
        bod pa;
        vektor va;
        float ma;
        bod pb;
        vektor vb;
        float mb;
        vektor want_a, want_b;
    };
    static const exact_case cases[] = {
        {{-299, -195, 32.5f}, {2.22f, -2.59f, -0.9f}, 20, {-270.5f, -211.5f, 8}, {0.67f, 1.4f, -0.07f}, 20,
         {0x1.bb1678p-7f, -0x1.2e9d8cp+0f, 0x1.caba9ap-1f}, {0x1.4b327cp+1f, 0x1.c70808p-4f, -0x1.c4da3ap+0f}},
        {{-146.75f, -210.75f, 8.25f}, {-3, 0.07f, 0.18f}, 20, {-169.25f, -194, 16.25f}, {-0.42f, -2.12f, -0.33f}, 20,
         {-0x1.648ac6p-2f, -0x1.b01356p+0f, -0x1.5930d2p-1f}, {-0x1.5d6a8cp+1f, -0x1.41f4a2p-3f, 0x1.14121ap-1f}},
        {{279.5f, 185.25f, 28.25f}, {1.83f, 1.19f, -0.79f}, 15, {315.25f, 172, 20}, {-2.23f, -0.84f, -0.44f}, 33,
         {-0x1.dff344p+0f, 0x1.302a18p+1f, 0x1.a0a9b8p-4f}, {-0x1.9fed74p-2f, -0x1.596c74p+0f, -0x1.87e526p-1f}},
        {{394.75f, -62.25f, 72}, {2.68f, 1.19f, 0.53f}, 32, {367.25f, -53.75f, 58.75f}, {0.14f, 0.52f, 0.58f}, 31,
         {0x1.be577cp-1f, 0x1.8c0d06p+0f, -0x1.0f7a52p-2f}, {0x1.b746cap+0f, -0x1.7fe4f6p-6f, 0x1.49bdecp+0f}},
    };
    pair_run run;
    table3d::koule *pair = run.pair;
    for (const exact_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "a at " << c.pa.x << " " << c.pa.y << " " << c.pa.z);
        pair[0] = table3d::koule(c.pa, c.va, c.ma, 20);
        pair[1] = table3d::koule(c.pb, c.vb, c.mb, 20);
        EXPECT_EQ(table3d::inarea(&pair[0], &pair[1]), 1);
        std::string t = run.strike();
        EXPECT_EQ(trace_lines(t), (std::vector<std::string>{"sound 500", "delay 5", "nosound"}));
        expect_eq3(pair[0].vel, c.want_a);
        expect_eq3(pair[1].vel, c.want_b);
        expect_eq3(pair[0].pos, c.pa);
    }
}

} // namespace
