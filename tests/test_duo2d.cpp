// duo2d: the contact test, the elastic impact with its split lines, and the whole program,
// with the recorder's tables against an exact model of its frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/koule.h"
#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/model_tables.h"
#include "tests/traced.h"

namespace duo2d {
int inarea(planar::koule a, planar::koule b);
void odraz(planar::koule *a, planar::koule *b);
} // namespace duo2d

namespace {

using planar::koule;

TEST(Duo2dInarea, OverlapOfTheCurrentCircles)
{
    struct row {
        float ax, ay, ar, bx, by, br;
        int contact;
    };
    static const row rows[] = {
        {0, 0, 30, 49.9f, 0, 20, 1},  // just inside the sum of the radii
        {0, 0, 30, 50, 0, 20, 0},     // exactly touching is no contact
        {0, 0, 30, 30, 40, 20, 0},    // 3-4-5: distance 50
        {0, 0, 30, 30, 39.9f, 20, 1},
        {5, 5, 0, 5, 5, 0, 0},        // two points on each other: 0 < 0 fails
        {100, 100, 10, 100, 100, 1, 1},
    };
    for (const row &r : rows) {
        koule a(r.ax, r.ay, 9.0f, -9.0f, 1, r.ar), b(r.bx, r.by, -9.0f, 9.0f, 1, r.br);
        EXPECT_EQ(duo2d::inarea(a, b), r.contact) << r.bx << "," << r.by;
        EXPECT_EQ(duo2d::inarea(b, a), r.contact) << "swapped " << r.bx << "," << r.by;
    }
}

TEST(Duo2dOdraz, HorizontalLineOfCentres)
{
    koule horizontal_a(100, 100, 1, 0, 10, 5), horizontal_b(110, 100, 0, 0, 10, 5);
    std::string t = traced_on_screen([&] { duo2d::odraz(&horizontal_a, &horizontal_b); });
    // n = (-1, 0) and t = (0, 1) exactly: A's line along n runs 10 pixels to the right,
    // the three others have coinciding ends.
    std::vector<std::string> expected = {
        "setcolor 12", "line 100 100 110 100", "line 100 100 100 100",
        "setcolor 12", "line 110 100 110 100", "line 110 100 110 100",
    };
    std::vector<std::string> got = trace_lines(t);
    ASSERT_GE(got.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.begin() + 7), expected);
    EXPECT_EQ(horizontal_a.vel.x, 0.0f);
    EXPECT_EQ(horizontal_a.vel.y, 0.0f);
    EXPECT_EQ(horizontal_b.vel.x, 1.0f);
    EXPECT_EQ(horizontal_b.vel.y, 0.0f);
    EXPECT_EQ(horizontal_a.pos.x, 100.0f); // positions and radii stay
    EXPECT_EQ(horizontal_b.r, 5.0f);
}

struct impact {
    koule a, b;
};

TEST(Duo2dOdraz, ConservesMomentumAndEnergy)
{
    std::vector<impact> impacts = {
        {koule(238.3f, 200.1f, 0.5f, 0.0f, 30, 30), koule(283.4f, 220.9f, 0.2f, 0.05f, 20, 20)},
        {koule(0, 0, 1, 2, 1, 1), koule(3, 4, -2, 0.5f, 7, 1)},
        {koule(10, -5, -0.3f, 0.7f, 0.5f, 1), koule(-2, 8, 0.9f, -0.1f, 90, 1)},
        {koule(50, 50, 0, 0, 3, 1), koule(40, 52, 1, 0.25f, 3, 1)}, // one ball at rest
        {koule(1, 1, 0.1f, 0.1f, 5, 1), koule(0, 0, 0.1f, 0.1f, 5, 1)}, // equal velocities: nothing changes
    };
    std::vector<impact> before = impacts;
    traced_on_screen([&] {
        for (impact &i : impacts)
            duo2d::odraz(&i.a, &i.b);
    });
    for (size_t k = 0; k < impacts.size(); ++k) {
        const impact &p = before[k], &q = impacts[k];
        auto mom = [](const impact &i, bool y) {
            return i.a.m * double(y ? i.a.vel.y : i.a.vel.x) + i.b.m * double(y ? i.b.vel.y : i.b.vel.x);
        };
        auto energy = [](const impact &i) {
            return 0.5 * i.a.m * (double(i.a.vel.x) * i.a.vel.x + double(i.a.vel.y) * i.a.vel.y) +
                   0.5 * i.b.m * (double(i.b.vel.x) * i.b.vel.x + double(i.b.vel.y) * i.b.vel.y);
        };
        // The working values are floats: allow a few float ulps of the largest term.
        double scale = 1e-6 * (1 + std::abs(mom(p, false)) + std::abs(mom(p, true)) + energy(p) * 10);
        EXPECT_NEAR(mom(q, false), mom(p, false), scale) << "case " << k;
        EXPECT_NEAR(mom(q, true), mom(p, true), scale) << "case " << k;
        EXPECT_NEAR(energy(q), energy(p), scale) << "case " << k;
    }
    // Equal masses, equal velocities: the exchange gives back what came in.
    EXPECT_NEAR(impacts[4].a.vel.x, 0.1f, 1e-7);
    EXPECT_NEAR(impacts[4].b.vel.y, 0.1f, 1e-7);
}

TEST(Duo2dOdraz, TwiceGivesBackTheArrivingVelocities)
{
    impact i{koule(0, 0, 1, 2, 1, 1), koule(3, 4, -2, 0.5f, 7, 1)};
    const impact before = i;
    traced_on_screen([&] {
        duo2d::odraz(&i.a, &i.b);
        duo2d::odraz(&i.a, &i.b);
    });
    EXPECT_NEAR(i.a.vel.x, before.a.vel.x, 1e-5);
    EXPECT_NEAR(i.a.vel.y, before.a.vel.y, 1e-5);
    EXPECT_NEAR(i.b.vel.x, before.b.vel.x, 1e-5);
    EXPECT_NEAR(i.b.vel.y, before.b.vel.y, 1e-5);
}

TEST(Duo2dOdraz, CoincidingCentresLeaveTheVelocities)
{
    impact i{koule(5, 5, 1, 0, 1, 1), koule(5, 5, -1, 0, 1, 1)};
    std::string t = traced_on_screen([&] { duo2d::odraz(&i.a, &i.b); });
    EXPECT_EQ(i.a.vel.x, 1.0f);
    EXPECT_EQ(i.b.vel.x, -1.0f);
    EXPECT_EQ(t.find("line"), std::string::npos);
}

// The circles painted white (setcolor 15, then circle) in frame n: the lines after
// the (n-1)-th keyboard poll and before the n-th.
struct circle_at {
    int x, y, r;
};

std::vector<circle_at> paints_in_frame(const std::vector<std::string> &t, int frame)
{
    std::vector<circle_at> out;
    int polls = 0;
    bool white = false;
    for (const std::string &l : t) {
        if (l.rfind("kbhit", 0) == 0 && ++polls == frame)
            break;
        circle_at c{};
        if (polls == frame - 1 && white && std::sscanf(l.c_str(), "circle %d %d %d", &c.x, &c.y, &c.r) == 3)
            out.push_back(c);
        white = l == "setcolor 15";
    }
    return out;
}

TEST(Duo2dProgram, StartSceneOpensAsRecorded)
{
    record::options o;
    o.program = "duo2d";
    o.keys = {{2, 27}};
    int status = -1;
    std::vector<std::string> t = trace_lines(record::trace_run(o, &status));
    EXPECT_EQ(status, 0);
    std::vector<std::string> head = {
        "initgraph 0 0 ../bgi", "setcolor 0",  "circle 30 200 30", "setcolor 15", "circle 30 200 30",
        "setcolor 0",           "circle 200 200 20", "setcolor 15", "circle 200 200 20", "kbhit 0",
        "delay 5",
    };
    ASSERT_GE(t.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + head.size()), head);
    // Esc read in frame 2 ends the program after that frame's pause.
    std::vector<std::string> tail = {"kbhit 1", "getch 27", "delay 5", "closegraph"};
    ASSERT_GE(t.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(t.end() - 4, t.end()), tail);
}

TEST(Duo2dProgram, FirstContactInFrame416)
{
    record::options o;
    o.program = "duo2d";
    o.polls = 2000;
    std::vector<std::string> t = trace_lines(record::trace_run(o));
    size_t first = 0;
    int polls = 0, polls_before_impact = -1, impacts_seen = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].rfind("kbhit", 0) == 0)
            ++polls;
        if (t[i] == "setcolor 12" && impacts_seen++ == 0) {
            first = i;
            polls_before_impact = polls;
        }
    }
    EXPECT_EQ(polls_before_impact, 415) << "the impact belongs to frame 416, before its keyboard poll";
    EXPECT_EQ(impacts_seen, 2) << "one impact, two setcolor 12 calls, and never again";
    ASSERT_GT(first, 0u);
    std::vector<std::string> expected = {
        "setcolor 12", "line 238 200 242 201", "line 238 200 238 198",
        "setcolor 12", "line 283 220 285 221", "line 283 220 283 220",
    };
    EXPECT_EQ(std::vector<std::string>(t.begin() + first, t.begin() + first + 6), expected);

    // 1000 frames after the impact the balls have moved by 1000 times their new velocities,
    // about (0.317, -0.0842) and (0.474, 0.176): within a pixel of the rounding of those figures.
    std::vector<circle_at> late = paints_in_frame(t, 1416);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_NEAR(late[0].x, 238.0 + 317, 1.5);
    EXPECT_NEAR(late[0].y, 200.0 - 84.2, 1.5);
    EXPECT_NEAR(late[1].x, 283.2 + 474, 1.5);
    EXPECT_NEAR(late[1].y, 220.8 + 176, 1.5);
}

// A ball as the program holds it, every field a float; z and vz stay 0 in the plane.
struct float_ball {
    bod pos{};
    vektor vel{};
    float m = 0, r = 0;
};

// The elastic impact on floats, each named working value stored; the split lines are left
// out. Centres on one point have no line of centres: no impact.
void elastic(float_ball *a, float_ball *b, model_tables *t)
{
    float nx = static_cast<double>(a->pos.x) - b->pos.x, ny = static_cast<double>(a->pos.y) - b->pos.y;
    const float d = std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny);
    if (d == 0)
        return;
    const vektor va = a->vel, vb = b->vel;
    const float ma = a->m, mb = b->m;
    nx = nx / static_cast<double>(d);
    ny = ny / static_cast<double>(d);
    const float tx = ny, ty = -nx;
    // v = N n + T t by Cramer's rule, both denominators evaluated
    auto across = [&](vektor v) -> float {
        return (static_cast<double>(ny) * v.x - static_cast<double>(nx) * v.y) /
               (static_cast<double>(ny) * tx - static_cast<double>(nx) * ty);
    };
    auto along = [&](vektor v) -> float {
        return (static_cast<double>(ty) * v.x - static_cast<double>(tx) * v.y) /
               (static_cast<double>(ty) * nx - static_cast<double>(tx) * ny);
    };
    const float ta = across(va), na = along(va), tb = across(vb), nb = along(vb);
    const float na2 = ((static_cast<double>(ma) - mb) * na + (2.0 * mb) * nb) / (static_cast<double>(ma) + mb);
    const float nb2 = ((static_cast<double>(mb) - ma) * nb + (2.0 * ma) * na) / (static_cast<double>(ma) + mb);
    a->vel.x = static_cast<double>(ta) * tx + static_cast<double>(na2) * nx;
    a->vel.y = static_cast<double>(ta) * ty + static_cast<double>(na2) * ny;
    b->vel.x = static_cast<double>(tb) * tx + static_cast<double>(nb2) * nx;
    b->vel.y = static_cast<double>(tb) * ty + static_cast<double>(nb2) * ny;
    t->impact(0, 1, va, vb, a->vel, b->vel);
}

// The frame loop from the start scene on floats, to Esc or to the poll limit.
model_tables model_run(const std::vector<record::key_event> &keys, long polls)
{
    model_tables t;
    model_keyboard keyboard{keys};
    float_ball b[2] = {{{30, 200, 0}, {0.5f, 0, 0}, 30, 30}, {{200, 200, 0}, {0.2f, 0.05f, 0}, 20, 20}};
    uint8_t key = 0;
    for (long poll = 1; key != 27 && poll <= polls; ++poll) {
        for (float_ball &o : b) {
            o.pos.x = static_cast<double>(o.pos.x) + o.vel.x;
            o.pos.y = static_cast<double>(o.pos.y) + o.vel.y;
        }
        const float dx = static_cast<double>(b[0].pos.x) - b[1].pos.x;
        const float dy = static_cast<double>(b[0].pos.y) - b[1].pos.y;
        const float d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        if (d < static_cast<float>(static_cast<double>(b[0].r) + b[1].r))
            elastic(&b[0], &b[1], &t);
        t.poll(b, 2);
        key = keyboard.kbhit(poll) ? keyboard.getch() : key;
    }
    return t;
}

TEST(Duo2dProgram, TablesFollowTheModel)
{
    struct table_case {
        const char *what;
        std::vector<record::key_event> keys;
        long polls, impacts;
    };
    const table_case cases[] = {
        {"past the impact", {}, 900, 1},
        {"the impact's frame last", {}, 416, 1},
        {"stopped before the impact's poll", {}, 415, 0},
        {"keys ignored, then Esc", {{10, 'x'}, {11, 0}, {11, 59}, {1500, 27}}, 100000, 1},
    };
    for (const table_case &c : cases) {
        model_tables model = model_run(c.keys, c.polls);
        record::options o;
        o.program = "duo2d";
        o.keys = c.keys;
        o.polls = c.polls;
        expect_model_tables(o, model, c.what);
        EXPECT_EQ(model.impact_rows(), c.impacts) << c.what;
    }
}

} // namespace
