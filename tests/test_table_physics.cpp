// SPDX-License-Identifier: MIT
// table3d's table physics, its impact click and the mouse wrapper against the
// recorder's scripted driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "device/record/recorder.h"
#include "table/mouse.h"
#include "table/physics.h"
#include "tests/trace_lines.h"

namespace {

std::vector<std::string> starting(const std::string &trace, const std::string &prefix)
{
    std::vector<std::string> out;
    for (const std::string &line : trace_lines(trace))
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    return out;
}

template <typename A, typename B> void expect_near3(const A &got, const B &want, double tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

template <typename A, typename B> void expect_eq3(const A &got, const B &want)
{
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
}

record::options scripted(bool driver = true)
{
    record::options o;
    o.no_mouse = !driver;
    return o;
}

// ---- physics ---------------------------------------------------------------

using table::koule;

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

// ---- mouse -----------------------------------------------------------------

struct mouse_fields {
    int present, absolutex, absolutey, left, middle, right, shown;
};
mouse_fields seen;

mouse_fields fields(const table3d::mouse &m)
{
    return {m.present, m.absolutex, m.absolutey, m.left, m.middle, m.right, m.shown};
}

int construct_entry()
{
    table3d::mouse m;
    seen = fields(m);
    return 0;
}

TEST(TableMouse, ConstructionResetsShowsAndReads)
{
    std::string t = record::trace_entry(construct_entry, scripted());
    // The recorder's driver: AX = -1 and two buttons on reset, none held, pointer at (320, 175).
    std::vector<std::string> want = {"int33 0 -1 2 0 0", "int33 1 1 2 0 0", "int33 3 3 0 320 175"};
    EXPECT_EQ(trace_lines(t), want);
    EXPECT_EQ(seen.present, 1);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.absolutex, 320);
    EXPECT_EQ(seen.absolutey, 175);
    EXPECT_EQ(seen.left + seen.middle + seen.right, 0);
}

TEST(TableMouse, WithoutDriverOnlyTheResetIsIssued)
{
    std::string t = record::trace_entry(construct_entry, scripted(false));
    EXPECT_EQ(trace_lines(t), std::vector<std::string>{"int33 0 0 0 0 0"});
    EXPECT_EQ(seen.present, 0);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.absolutex, 0); // the block starts zero and nothing replied
    EXPECT_EQ(seen.absolutey, 0);
}

struct motion {
    int moved, x, y;
};
motion motions[4];
int hidden_shown, repeat_x;

// One reading per keyboard poll, so that scripted motion arrives between readings.
int motion_entry()
{
    table3d::mouse m;
    m.set_off();
    hidden_shown = m.shown;
    for (motion &r : motions) {
        dev::kbhit();
        r.moved = m.move();
        r.x = m.get_relativex();
        r.y = m.get_relativey();
    }
    repeat_x = m.get_relativex();
    return 0;
}

TEST(TableMouse, MoveReadsAndClearsTheCounts)
{
    record::options o = scripted();
    o.mouse = {{2, 10, -3}, {4, -7, 0}};
    std::string t = record::trace_entry(motion_entry, o);
    const motion want[4] = {{1, 10, -3}, {0, 0, 0}, {1, -7, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(motions[i].moved, want[i].moved) << i;
        EXPECT_EQ(motions[i].x, want[i].x) << i;
        EXPECT_EQ(motions[i].y, want[i].y) << i;
    }
    EXPECT_EQ(repeat_x, 0);
    EXPECT_EQ(hidden_shown, 0);
    std::vector<std::string> calls = starting(t, "int33");
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[3], "int33 2 2 0 320 175");
    EXPECT_EQ(calls[4], "int33 11 11 0 10 -3");
    EXPECT_EQ(calls[6], "int33 11 11 0 -7 0");

    o.no_mouse = true; // no driver: the counts read 0 whatever the mouse does
    t = record::trace_entry(motion_entry, o);
    for (const motion &r : motions) {
        EXPECT_EQ(r.moved, 0);
        EXPECT_EQ(r.x, 0);
        EXPECT_EQ(r.y, 0);
    }
    EXPECT_EQ(starting(t, "int33").size(), 1u);
}

uint16_t scripted_bx;

// No driver answers, so aktual copies the block as it was written here.
int buttons_entry()
{
    table3d::mouse m;
    m.regs.bx = scripted_bx;
    m.regs.cx = 12;
    m.regs.dx = 0xFFFF;
    m.aktual();
    seen = fields(m);
    return 0;
}

TEST(TableMouse, ButtonsReadAsTheirBits)
{
    struct button_case {
        uint16_t bx;
        int left, middle, right;
    };
    static const button_case cases[] = {
        {0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 2}, {4, 0, 4, 0}, {7, 1, 4, 2}, {6, 0, 4, 2}, {0xFFF8, 0, 0, 0},
    };
    for (const button_case &c : cases) {
        scripted_bx = c.bx;
        std::string t = record::trace_entry(buttons_entry, scripted(false));
        EXPECT_EQ(starting(t, "int33").size(), 1u);
        EXPECT_EQ(seen.left, c.left) << c.bx;
        EXPECT_EQ(seen.middle, c.middle) << c.bx;
        EXPECT_EQ(seen.right, c.right) << c.bx;
        EXPECT_EQ(seen.absolutex, 12);
        EXPECT_EQ(seen.absolutey, -1);
    }
}

// ---- impact click ----------------------------------------------------------

table::koule pair[2];

int impact_entry()
{
    table3d::physics_pass(pair, 2);
    return 0;
}

int odraz_entry()
{
    table3d::odraz(&pair[0], &pair[1]);
    return 0;
}

TEST(TableClick, EveryImpactClicksOnce)
{
    // On the floor, a meets b at rest; the reversed test of the same pass sees b leaving
    // with a's speed and strikes again: two impacts, two clicks, a left with 0.9 * 0.9.
    pair[0] = table::koule(bod{0, 0, 0}, vektor{1, 0, 0}, 20, 20);
    pair[1] = table::koule(bod{30, 0, 0}, vektor{0, 0, 0}, 20, 20);
    std::string t = record::trace_entry(impact_entry, scripted());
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
        pair[0] = table::koule(bod{0, 0, 0}, vektor{25, -1, 2}, s.m, 20);
        pair[1] = table::koule(s.pb, vektor{0, 3, 0}, s.m, 20);
        t = record::trace_entry(odraz_entry, scripted());
        EXPECT_EQ(t, "") << s.m;
        EXPECT_EQ(pair[0].vel.x, 25.0f);
        EXPECT_EQ(pair[0].vel.z, 2.0f);
        EXPECT_EQ(pair[1].vel.y, 3.0f);
    }
    // Inside the pass: the coinciding pair is in contact one frame ahead (25 apart).
    pair[0] = table::koule(bod{0, 0, 0}, vektor{25, 0, 0}, 20, 20);
    pair[1] = table::koule(bod{0, 0, 0}, vektor{0, 0, 0}, 20, 20);
    t = record::trace_entry(impact_entry, scripted());
    EXPECT_EQ(t.find("sound"), std::string::npos);
    EXPECT_EQ(pair[0].vel.x, float(25 * 0.999)); // rolled once, not damped
}

} // namespace
