// SPDX-License-Identifier: MIT
// swarm2d: the look-ahead contact test, the damped impact, and whole runs through the recorder.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/koule.h"
#include "device/record/recorder.h"
#include "tests/trace_lines.h"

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

// ---------------------------------------------------------------------------------------------
// Whole runs through the recorder

// The generator as the device layer documents it, written out here so that the expected
// scenes do not come from the program's own calls.
struct generator {
    uint32_t s;
    int random(int n)
    {
        s = s * 22695477u + 1u;
        return static_cast<int>((s >> 16) & 0x7FFF) * n / 32768;
    }
};

// A ball of the model; its mass is its radius.
struct model_ball {
    double x, y, vx, vy, r;
};

// The start scatter, or with `enter` the scatter of Enter: at rest, radii 0 to 3.
std::vector<model_ball> scatter(generator *g, bool enter)
{
    std::vector<model_ball> b(20);
    for (model_ball &n : b) {
        n.x = g->random(600);
        n.y = g->random(400);
        n.vx = enter ? 0 : static_cast<float>(g->random(100) - 50) / 200.0f;
        n.vy = enter ? 0 : static_cast<float>(g->random(100) - 50) / 200.0f;
        n.r = enter ? g->random(40) / 10 : g->random(40);
    }
    return b;
}

// Pull and motion without impacts, in double: each frame every ball moves and is then
// pulled by every other, those before it from where they have just moved to. Gives the
// balls after each frame, up to the frame before the first in which some pair comes within
// 0.01 of contact, which is far clear of float rounding.
std::vector<std::vector<model_ball>> free_motion(std::vector<model_ball> b, int frames)
{
    std::vector<std::vector<model_ball>> out;
    for (int f = 0; f < frames; f++) {
        for (size_t i = 0; i < b.size(); i++) {
            b[i].x += b[i].vx;
            b[i].y += b[i].vy;
            for (size_t j = 0; j < b.size(); j++) {
                if (j == i)
                    continue;
                b[i].vx += (b[j].x - b[i].x) * 1e-06 * b[j].r;
                b[i].vy += (b[j].y - b[i].y) * 1e-06 * b[j].r;
                double dx = b[i].x + b[i].vx - b[j].x - b[j].vx, dy = b[i].y + b[i].vy - b[j].y - b[j].vy;
                if (std::hypot(dx, dy) < b[i].r + b[j].r + 0.01)
                    return out;
            }
        }
        out.push_back(b);
    }
    return out;
}

using drawn = std::array<int, 3>; // x, y, radius

struct frame {
    std::vector<drawn> erased, painted; // per ball, in index order
    int key = -1;                       // the code read in this frame, -1 for none
};

struct parsed_run {
    long seed = -1;
    std::vector<frame> frames;
    bool closed = false;
};

// Splits a trace into frames and checks the shape of each: twenty erase-paint pairs, the poll,
// at most one key, a clear right after Enter, and never a pause. A last frame cut off by the
// poll limit, before its poll, is checked for shape but not kept.
void parse_run(const std::string &trace, parsed_run *out)
{
    std::vector<std::string> lines = trace_lines(trace);
    size_t at = 0;
    auto next = [&]() { return at < lines.size() ? lines[at++] : std::string("(end of trace)"); };
    ASSERT_EQ(next(), "initgraph 0 0 ../bgi");
    ASSERT_EQ(std::sscanf(next().c_str(), "randomize %ld", &out->seed), 1);
    while (at < lines.size()) {
        if (lines[at] == "closegraph") {
            out->closed = true;
            ASSERT_EQ(at + 1, lines.size()) << "a call after closegraph";
            return;
        }
        frame f;
        f.erased.resize(20);
        f.painted.resize(20);
        for (int i = 0; i < 20; i++) {
            SCOPED_TRACE(testing::Message() << "ball " << i << " of frame " << out->frames.size() + 1);
            drawn &e = f.erased[i], &p = f.painted[i];
            ASSERT_EQ(next(), "setcolor 0");
            ASSERT_EQ(std::sscanf(next().c_str(), "circle %d %d %d", &e[0], &e[1], &e[2]), 3);
            ASSERT_EQ(next(), "setcolor 15");
            ASSERT_EQ(std::sscanf(next().c_str(), "circle %d %d %d", &p[0], &p[1], &p[2]), 3);
        }
        if (at == lines.size())
            return;
        std::string poll = next();
        if (poll == "kbhit 1") {
            ASSERT_EQ(std::sscanf(next().c_str(), "getch %d", &f.key), 1);
        } else {
            ASSERT_EQ(poll, "kbhit 0");
        }
        if (f.key == 13) {
            ASSERT_EQ(next(), "cleardevice");
        }
        out->frames.push_back(f);
    }
}

parsed_run record_run(uint32_t time, std::vector<record::key_event> keys, long polls = 100000)
{
    record::options o;
    o.program = "swarm2d";
    o.time = time;
    o.keys = std::move(keys);
    o.polls = polls;
    int status = -1;
    std::string trace = record::trace_run(o, &status);
    EXPECT_EQ(status, 0);
    parsed_run run;
    parse_run(trace, &run);
    return run;
}

int pixel(double v) { return static_cast<int>(std::trunc(v)); }

// Checks the erase circles of frame `first` against the scatter `start` and the paints of the
// frames from `first` on against the model. Float rounding of the program's positions stays
// below 5e-3 in these runs, so a model coordinate closer than that to a pixel edge is skipped.
// Returns how many coordinates the pull moved to a pixel the scatter velocity alone would miss.
int expect_motion(const parsed_run &run, size_t first, const std::vector<model_ball> &start, int frames)
{
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(run.frames.at(first).erased[i], (drawn{pixel(start[i].x), pixel(start[i].y), pixel(start[i].r)}))
            << "ball " << i;
    std::vector<std::vector<model_ball>> model = free_motion(start, frames);
    EXPECT_EQ(model.size(), static_cast<size_t>(frames)) << "a contact comes earlier; pick another seed";
    int pulled = 0;
    for (size_t f = 0; f < model.size() && first + f < run.frames.size(); f++)
        for (int i = 0; i < 20; i++) {
            const model_ball &m = model[f][i];
            const double at[2] = {m.x, m.y}, unpulled[2] = {start[i].x + (f + 1) * start[i].vx,
                                                           start[i].y + (f + 1) * start[i].vy};
            const drawn &seen = run.frames[first + f].painted[i];
            for (int c = 0; c < 2; c++) {
                if (at[c] != std::round(at[c]) && std::fabs(at[c] - std::round(at[c])) < 5e-3)
                    continue;
                EXPECT_EQ(seen[c], pixel(at[c])) << "frame " << first + f + 1 << " ball " << i << (c ? " y" : " x");
                pulled += pixel(at[c]) != pixel(unpulled[c]) ? 1 : 0;
            }
        }
    return pulled;
}

TEST(Swarm2dRun, StartScatterMovesUnderThePull)
{
    // With this seed no two balls come near contact in the first 60 frames.
    const uint32_t time = 7 * 65536 + 2446; // randomize keeps the low 16 bits
    generator g{2446};
    std::vector<model_ball> start = scatter(&g, false);
    parsed_run run = record_run(time, {}, 60);
    EXPECT_EQ(run.seed, 2446);
    ASSERT_EQ(run.frames.size(), 60u);
    EXPECT_GT(expect_motion(run, 0, start, 60), 0);
}

TEST(Swarm2dRun, EnterScattersAtRestWithRadiiUpToThree)
{
    const uint32_t time = 4242;
    generator g{time};
    scatter(&g, false); // the Enter scatter continues the same sequence
    std::vector<model_ball> enter = scatter(&g, true);
    parsed_run run = record_run(time, {{3, 13}}, 123);
    ASSERT_EQ(run.frames.size(), 123u);
    EXPECT_EQ(run.frames[2].key, 13);
    EXPECT_GT(expect_motion(run, 3, enter, 120), 0);
}

struct key_script {
    const char *what;
    std::vector<record::key_event> keys;
    size_t frames;
    int clears;
};

TEST(Swarm2dRun, KeysAreReadOnePerFrame)
{
    static const key_script scripts[] = {
        {"Esc ends after its own frame", {{1, 27}}, 1, 0},
        {"another key is read and ignored", {{1, 'a'}, {3, 27}}, 3, 0},
        {"Enter in one frame, Esc in the next", {{2, 13}, {3, 27}}, 3, 1},
        {"one press scatters once", {{1, 13}, {6, 27}}, 6, 1},
        {"two presses scatter twice", {{1, 13}, {2, 13}, {3, 27}}, 3, 2},
        {"Esc queued behind Enter waits a frame", {{1, 13}, {1, 27}}, 2, 1},
        {"a key without a character gives two codes", {{1, 0}, {1, 72}, {4, 27}}, 4, 0},
        {"a long run with impacts and scatters", {{500, 13}, {1000, 13}, {2000, 27}}, 2000, 2},
    };
    for (const key_script &s : scripts) {
        SCOPED_TRACE(s.what);
        parsed_run run = record_run(77, s.keys);
        EXPECT_TRUE(run.closed);
        ASSERT_EQ(run.frames.size(), s.frames);
        EXPECT_EQ(run.frames.back().key, 27);
        int clears = 0;
        for (size_t f = 0; f < run.frames.size(); f++) {
            clears += run.frames[f].key == 13 ? 1 : 0;
            // Without a scatter between them, a ball is erased where it was last painted.
            for (int i = 0; f > 0 && run.frames[f - 1].key != 13 && i < 20; i++)
                EXPECT_EQ(run.frames[f].erased[i], run.frames[f - 1].painted[i]) << "frame " << f + 1;
        }
        EXPECT_EQ(clears, s.clears);
    }
}

} // namespace
