// SPDX-License-Identifier: MIT
// swarm2d: the look-ahead contact test and the damped impact; whole runs are in
// test_swarm2d_program.cpp.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/koule.h"

namespace swarm2d {
int inarea(planar::koule a, planar::koule b);
void odraz(planar::koule *a, planar::koule *b);
} // namespace swarm2d

namespace {

using planar::koule;

koule ball(float x, float y, float vx, float vy, float m, float r) { return koule(x, y, vx, vy, m, r); }
std::vector<float> velocity(const koule &k) { return {k.vel.x, k.vel.y}; }

// ---------------------------------------------------------------------------------------------
// Contact test

struct contact_case {
    const char *what;
    koule a, b;
    int expected;
};

// 10 - 2^-20, the float just below 10.
constexpr float below_ten = 9.99999904632568359375f;

static const contact_case contact_cases[] = {
    {"head-on, predicted 17 apart", ball(100, 100, 1, 0, 10, 10), ball(118, 100, 0, 0, 10, 10), 1},
    {"head-on, predicted 20 apart", ball(100, 100, 1, 0, 10, 10), ball(121, 100, 0, 0, 10, 10), 0},
    {"B comes into reach next frame", ball(0, 0, 0, 0, 5, 5), ball(10.5f, 0, -1, 0, 5, 5), 1},
    {"B leaves reach next frame", ball(0, 0, 0, 0, 5, 5), ball(9.5f, 0, 1, 0, 5, 5), 0},
    {"predicted centres exactly s apart", ball(0, 0, 0, 0, 5, 5), ball(11, 0, -1, 0, 5, 5), 0},
    {"both velocities count", ball(0, 0, 0.6f, 0, 5, 5), ball(10.9f, 0, -0.6f, 0, 5, 5), 1},
    {"A's velocity alone is not enough", ball(0, 0, 0.6f, 0, 5, 5), ball(10.9f, 0, 0, 0, 5, 5), 0},
    {"look-ahead along y", ball(0, 0, 0, 0, 5, 5), ball(0, 10.5f, 0, -1, 5, 5), 1},
    {"overlap along y now, apart next frame", ball(0, 0, 0, 0, 5, 5), ball(0, 9.5f, 0, 1, 5, 5), 0},
    // 6-8-10 triangle: the root decides, not an early exit
    {"oblique, exactly s apart", ball(0, 0, 0, 0, 5, 5), ball(6, 8, 0, 0, 5, 5), 0},
    {"oblique, just inside", ball(0, 0, 0, 0, 5, 5), ball(6, 7.9f, 0, 0, 5, 5), 1},
    {"oblique, just outside", ball(0, 0, 0, 0, 5, 5), ball(6, 8.1f, 0, 0, 5, 5), 0},
    {"unequal radii within their sum", ball(0, 0, 0, 0, 2, 2), ball(10.5f, 0, 0, 0, 9, 9), 1},
    {"unequal radii beyond their sum", ball(0, 0, 0, 0, 2, 2), ball(11.5f, 0, 0, 0, 9, 9), 0},
    {"radii 0, coinciding centres", ball(50, 50, 0, 0, 0, 0), ball(50, 50, 0, 0, 0, 0), 0},
    {"radii 0 and 1, coinciding centres", ball(50, 50, 0, 0, 0, 0), ball(50, 50, 0, 0, 1, 1), 1},
    {"B far to the left", ball(100, 0, 0, 0, 5, 5), ball(0, 0, 0, 0, 5, 5), 0},
    {"B far to the right", ball(0, 0, 0, 0, 5, 5), ball(100, 0, 0, 0, 5, 5), 0},
    {"B far above", ball(0, 100, 0, 0, 5, 5), ball(0, 0, 0, 0, 5, 5), 0},
    {"B far below", ball(0, 0, 0, 0, 5, 5), ball(0, 100, 0, 0, 5, 5), 0},
    // The distance is stored as a float: sqrt(dx^2 + 0.004^2) = 9.99999985 in double, which
    // rounds to 10.0f and so does not touch; with dy 0.003 it is 9.9999995, which rounds to
    // the float below 10 and touches.
    {"distance rounds up to s", ball(below_ten, 0.004f, 0, 0, 5, 5), ball(0, 0, 0, 0, 5, 5), 0},
    {"distance rounds down below s", ball(below_ten, 0.003f, 0, 0, 5, 5), ball(0, 0, 0, 0, 5, 5), 1},
    // The sum of radii is stored as a float: 1 + 2^-30 rounds to 1, and a distance of 1 is not less.
    {"sum of radii rounds to a float", ball(0, 0, 0, 0, 1, 1), ball(1, 0, 0, 0, 0, 0x1p-30f), 0},
    // 1e8 + 3 - 1e8 is 3 in double; in float steps 1e8 + 3 would round back to 1e8 and give 0.
    {"predicted difference formed in double", ball(1e8f, 0, 3, 0, 1, 1), ball(1e8f, 0, 0, 0, 1, 1), 0},
};

TEST(Swarm2dInarea, CasesInBothArgumentOrders)
{
    for (const contact_case &c : contact_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(swarm2d::inarea(c.a, c.b), c.expected);
        // The distance does not depend on the order, and the early exits never change a result.
        EXPECT_EQ(swarm2d::inarea(c.b, c.a), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Impact

struct impact_case {
    const char *what;
    koule a, b;
    vektor va, vb; // expected velocities afterwards (x, y; z unused)
    float tolerance;
};

// Rows with tolerance 0 work out exactly: the line of centres is an axis, so nx and ny come
// out as exactly -1 and 0 and every product is exact. The oblique rows go through about ten
// float roundings of values below 2, each within 1.2e-7, so 1e-6 covers them.
static const impact_case impact_cases[] = {
    // 0.8 * 1 rounds to the float 0.800000011920929.
    {"equal masses head-on", ball(100, 100, 1, 0, 10, 10), ball(118, 100, 0, 0, 10, 10), {0, 0, 0},
     {0.8f, 0, 0}, 0},
    // The damping factor is the double 0.8: 0.5625 * 0.8 rounds to 0.45f (0.449999988), where
    // a single-precision 0.8 would give 0.450000018.
    {"B passes its damped velocity to A", ball(0, 0, 0, 0, 1, 1), ball(10, 0, 0.5625f, 0, 1, 1), {0.45f, 0, 0},
     {0, 0, 0}, 0},
    // The exchange does not ask whether the balls approach: a separating pair is turned round.
    {"separating pair", ball(0, 0, -1, 0, 5, 5), ball(10, 0, 1, 0, 5, 5), {0.8f, 0, 0}, {-0.8f, 0, 0}, 0},
    // n = (-0.6, -0.8), t = (-0.8, 0.6); vA damped is (0.8, 0): NA = -0.48, TA = -0.64.
    // Equal masses: A keeps TA t = (0.512, -0.384), B takes NA n = (0.288, 0.384).
    {"glancing, equal masses", ball(0, 0, 1, 0, 1, 1), ball(6, 8, 0, 0, 1, 1), {0.512f, -0.384f, 0},
     {0.288f, 0.384f, 0}, 1e-6f},
    // mA 3, mB 1: NA' = (2 * -0.48) / 4 = -0.24, NB' = (6 * -0.48) / 4 = -0.72.
    {"glancing, A three times heavier", ball(0, 0, 1, 0, 3, 3), ball(6, 8, 0, 0, 1, 1), {0.656f, -0.192f, 0},
     {0.432f, 0.576f, 0}, 1e-6f},
    // A mass-0 ball bounces off a heavy one at rest, which stays at rest.
    {"mass 0 hits mass 10", ball(0, 0, 1, 0, 0, 0), ball(10, 0, 0, 0, 10, 10), {-0.8f, 0, 0}, {0, 0, 0}, 0},
    // A heavy ball keeps its damped speed and the mass-0 ball leaves at twice that.
    {"mass 10 hits mass 0", ball(0, 0, 1, 0, 10, 10), ball(10, 0, 0, 0, 0, 0), {0.8f, 0, 0}, {1.6f, 0, 0}, 0},
    // Velocities across the line of centres (here y) pass through, damped.
    {"tangential parts pass through", ball(0, 0, 1, 0.5f, 1, 1), ball(10, 0, 0, -0.25f, 1, 1), {0, 0.4f, 0},
     {0.8f, -0.2f, 0}, 0},
};

void expect_only_velocities_changed(const koule &before, const koule &after)
{
    EXPECT_EQ(after.pos.x, before.pos.x);
    EXPECT_EQ(after.pos.y, before.pos.y);
    EXPECT_EQ(after.m, before.m);
    EXPECT_EQ(after.r, before.r);
}

TEST(Swarm2dOdraz, Cases)
{
    for (const impact_case &c : impact_cases) {
        SCOPED_TRACE(c.what);
        koule a = c.a, b = c.b;
        swarm2d::odraz(&a, &b);
        EXPECT_NEAR(a.vel.x, c.va.x, c.tolerance);
        EXPECT_NEAR(a.vel.y, c.va.y, c.tolerance);
        EXPECT_NEAR(b.vel.x, c.vb.x, c.tolerance);
        EXPECT_NEAR(b.vel.y, c.vb.y, c.tolerance);
        expect_only_velocities_changed(c.a, a);
        expect_only_velocities_changed(c.b, b);
    }
}

// Oblique pairs of unequal mass. The expected velocities come from an independent
// double-precision evaluation of the formulas in their written order, with float rounding at
// each store; kept in double from the damping to the end, every component would come out
// otherwise.
struct exact_case {
    koule a, b;
    int contact; // what inarea says of the pair
    vektor va, vb;
};

static const exact_case exact_cases[] = {
    {ball(516, 4, 0.14f, 0.005f, 38, 38), ball(504, 53, -0.005f, -0.065f, 13, 13), 1,
     {0x1.d8105p-4f, -0x1.2fc6d2p-7f, 0}, {-0x1.ba5c5ap-7f, -0x1.b0d71p-7f, 0}},
    {ball(516, 180, 0.04f, -0.18f, 39, 39), ball(460, 200, 0.005f, -0.21f, 21, 21), 1,
     {0x1.46abfap-6f, -0x1.1e1702p-3f, 0}, {0x1.b089a8p-6f, -0x1.6872b2p-3f, 0}},
    {ball(407, 341, -0.1f, -0.04f, 11, 11), ball(411, 325, -0.075f, 0.135f, 6, 6), 1,
     {-0x1.a38566p-4f, 0x1.d895bap-5f, 0}, {-0x1.3589ep-6f, -0x1.ce4454p-5f, 0}},
    {ball(457, 285, 0.03f, 0.175f, 6, 6), ball(480, 256, -0.19f, -0.05f, 33, 33), 1,
     {0x1.d56204p-5f, 0x1.917928p-4f, 0}, {-0x1.43b1e2p-3f, -0x1.09258ap-5f, 0}},
};

TEST(Swarm2dOdraz, ObliqueImpactsToTheLastBit)
{
    for (const exact_case &c : exact_cases) {
        SCOPED_TRACE(testing::Message() << "a at " << c.a.pos.x << " " << c.a.pos.y);
        EXPECT_EQ(swarm2d::inarea(c.a, c.b), c.contact);
        koule a = c.a, b = c.b;
        swarm2d::odraz(&a, &b);
        EXPECT_EQ(velocity(a), (std::vector<float>{c.va.x, c.va.y}));
        EXPECT_EQ(velocity(b), (std::vector<float>{c.vb.x, c.vb.y}));
    }
}

// Oblique pairs of unequal mass with both balls moving, for the properties below.
static const koule pair_cases[][2] = {
    {ball(100, 100, 0.3f, -0.2f, 12, 12), ball(118, 109, -0.15f, 0.1f, 7, 7)},
    {ball(250, 40, 0, 0.25f, 39, 39), ball(240, 70, 0.245f, -0.1f, 1, 1)},
    {ball(10, 20, -0.5f, 0.5f, 2, 2), ball(13, 16, 0.7f, 0.05f, 3, 3)},
    {ball(0, 0, 1.25f, 0, 5, 5), ball(-3, 4, 0, -2, 20, 20)},
};

// Momentum x, momentum y and kinetic energy of a pair.
std::vector<double> totals(const koule &a, const koule &b)
{
    auto energy = [](const koule &k) { return 0.5 * k.m * (double(k.vel.x) * k.vel.x + double(k.vel.y) * k.vel.y); };
    return {double(a.m) * a.vel.x + double(b.m) * b.vel.x, double(a.m) * a.vel.y + double(b.m) * b.vel.y,
            energy(a) + energy(b)};
}

TEST(Swarm2dOdraz, DampsMomentumAndEnergyAndIgnoresArgumentOrder)
{
    for (const auto &p : pair_cases) {
        koule a = p[0], b = p[1];
        std::vector<double> before = totals(a, b);
        double size = a.m * (std::fabs(a.vel.x) + std::fabs(a.vel.y)) + b.m * (std::fabs(b.vel.x) + std::fabs(b.vel.y));
        swarm2d::odraz(&a, &b);
        // About ten float roundings of 6e-8 each: 4e-6 of the size of the quantities is well
        // above that and far below the 20 % and 36 % a missing damping would leave.
        std::vector<double> after = totals(a, b);
        EXPECT_NEAR(after[0], 0.8 * before[0], 4e-6 * size);
        EXPECT_NEAR(after[1], 0.8 * before[1], 4e-6 * size);
        EXPECT_NEAR(after[2], 0.64 * before[2], 4e-6 * before[2]);

        // Swapping the balls negates n and every component along and across it, and negation
        // is exact, so the two orders agree to the last bit.
        koule a2 = p[0], b2 = p[1];
        swarm2d::odraz(&b2, &a2);
        EXPECT_EQ(velocity(a2), velocity(a));
        EXPECT_EQ(velocity(b2), velocity(b));

        // A second impact at the same positions gives back the arriving velocities, damped
        // twice. Twenty roundings of velocities up to 2 stay far below the 1e-5 allowed.
        swarm2d::odraz(&a, &b);
        EXPECT_NEAR(a.vel.x, 0.64 * p[0].vel.x, 1e-5);
        EXPECT_NEAR(a.vel.y, 0.64 * p[0].vel.y, 1e-5);
        EXPECT_NEAR(b.vel.x, 0.64 * p[1].vel.x, 1e-5);
        EXPECT_NEAR(b.vel.y, 0.64 * p[1].vel.y, 1e-5);
    }
}

TEST(Swarm2dOdraz, DegeneratePairsKeepTheirVelocities)
{
    struct degenerate_case {
        const char *what;
        koule a, b;
    };
    static const degenerate_case cases[] = {
        {"coinciding centres", ball(200, 150, 0.25f, -0.1f, 3, 3), ball(200, 150, -0.05f, 0.2f, 2, 2)},
        {"coinciding centres at rest", ball(7, 9, 0, 0, 1, 1), ball(7, 9, 0, 0, 3, 3)},
        {"both masses 0", ball(0, 0, 0.5f, 0.25f, 0, 0), ball(3, 4, -0.5f, 0, 0, 0)},
        {"masses summing to 0", ball(0, 0, 1, 0, 2, 2), ball(10, 0, -1, 0, -2, 2)},
    };
    for (const degenerate_case &c : cases) {
        SCOPED_TRACE(c.what);
        koule a = c.a, b = c.b;
        swarm2d::odraz(&a, &b);
        EXPECT_EQ(velocity(a), velocity(c.a));
        EXPECT_EQ(velocity(b), velocity(c.b));
        expect_only_velocities_changed(c.a, a);
        expect_only_velocities_changed(c.b, b);
    }
}

} // namespace
