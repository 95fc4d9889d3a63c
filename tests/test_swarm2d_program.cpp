// SPDX-License-Identifier: MIT
// swarm2d run whole through the recorder: the scatters, the motion under the pull, the order of
// pull and contact test within a frame, the keys, and every figure of the recorder's tables
// against an exact model of the frame loop.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/model_generator.h"
#include "tests/model_tables.h"
#include "tests/traced.h"

namespace {

// A ball of the model; its mass is its radius.
struct model_ball {
    double x, y, vx, vy, r;
};

// The start scatter, or with `enter` the scatter of Enter: at rest, radii 0 to 3.
std::vector<model_ball> scatter(model_generator *g, bool enter)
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
    model_generator g(2446);
    std::vector<model_ball> start = scatter(&g, false);
    parsed_run run = record_run(time, {}, 60);
    EXPECT_EQ(run.seed, 2446);
    ASSERT_EQ(run.frames.size(), 60u);
    EXPECT_GT(expect_motion(run, 0, start, 60), 0);
}

TEST(Swarm2dRun, EnterScattersAtRestWithRadiiUpToThree)
{
    const uint32_t time = 4242;
    model_generator g = model_generator::from_time(time);
    scatter(&g, false); // the Enter scatter continues the same sequence
    std::vector<model_ball> enter = scatter(&g, true);
    parsed_run run = record_run(time, {{3, 13}}, 123);
    ASSERT_EQ(run.frames.size(), 123u);
    EXPECT_EQ(run.frames[2].key, 13);
    EXPECT_GT(expect_motion(run, 3, enter, 120), 0);
}

TEST(Swarm2dRun, PullComesBeforeThePairsTest)
{
    // Enter in the first frame; from rest the balls fall together, untouched up to frame 192
    // (the double model without impacts holds). The first impact is of balls 4 and 7 (radii 3)
    // in frame 193, and only because the pull of 7 on 4 in that frame comes before their
    // test: tested first, the pair would meet a frame later, and ball 4 would be painted at
    // (116, 136) in frame 195 and at x 118 in frame 198. The pixels come from an exact float
    // model of the loop written apart from the program.
    const uint32_t time = 2463;
    model_generator g = model_generator::from_time(time);
    scatter(&g, false);
    std::vector<model_ball> enter = scatter(&g, true);
    ASSERT_EQ(enter[4].r, 3);
    ASSERT_EQ(enter[7].r, 3);
    parsed_run run = record_run(time, {{1, 13}}, 198);
    ASSERT_EQ(run.frames.size(), 198u);
    EXPECT_EQ(run.frames[0].key, 13);
    expect_motion(run, 1, enter, 191);
    const drawn ball4[] = {{114, 135, 3}, {115, 135, 3}, {115, 135, 3}, {116, 136, 3}, {117, 136, 3}, {117, 136, 3}};
    for (int f = 193; f <= 198; f++)
        EXPECT_EQ(run.frames[f - 1].painted[4], ball4[f - 193]) << "frame " << f;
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

// A ball as the program holds it, every field a float; z and vz stay 0 in the plane.
struct float_ball {
    bod pos{};
    vektor vel{};
    float m = 0, r = 0;
};

// The start scatter, or with `enter` that of Enter, on floats: the draws of scatter() above.
void scatter(model_generator *g, bool enter, float_ball *b)
{
    for (int i = 0; i < 20; i++) {
        b[i].pos.x = static_cast<float>(g->random(600));
        b[i].pos.y = static_cast<float>(g->random(400));
        b[i].vel.x = enter ? 0.0f : static_cast<float>(g->random(100) - 50) / 200.0f;
        b[i].vel.y = enter ? 0.0f : static_cast<float>(g->random(100) - 50) / 200.0f;
        b[i].r = static_cast<float>(enter ? g->random(40) / 10 : g->random(40));
        b[i].m = b[i].r;
    }
}

// Contact after the next move of both. The program's early exits on dx or dy never change
// the answer (the distance is at least either), so the model has none.
bool will_touch(const float_ball &a, const float_ball &b)
{
    const float dx = static_cast<double>(a.pos.x) + a.vel.x - b.pos.x - b.vel.x;
    const float dy = static_cast<double>(a.pos.y) + a.vel.y - b.pos.y - b.vel.y;
    const float d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    return d < static_cast<float>(static_cast<double>(a.r) + b.r);
}

// The damped impact, each named working value stored as a float. A pair on one centre has
// no line of centres and one without mass nothing to share: it keeps its velocities and
// counts as no impact.
void strike(float_ball *a, float_ball *b, int ia, int ib, model_tables *t)
{
    if ((a->pos.x == b->pos.x && a->pos.y == b->pos.y) || static_cast<double>(a->m) + b->m == 0)
        return;
    const vektor found_a = a->vel, found_b = b->vel;
    const float vax = a->vel.x * 0.8, vay = a->vel.y * 0.8, vbx = b->vel.x * 0.8, vby = b->vel.y * 0.8;
    const float ma = a->m, mb = b->m;
    float nx = static_cast<double>(a->pos.x) - b->pos.x, ny = static_cast<double>(a->pos.y) - b->pos.y;
    const float k = 1 / std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny);
    nx = static_cast<double>(nx) * k;
    ny = static_cast<double>(ny) * k;
    const float q = 1 / (static_cast<double>(ny) * ny + static_cast<double>(nx) * nx);
    const float ta = (static_cast<double>(ny) * vax - static_cast<double>(nx) * vay) * q;
    const float tb = (static_cast<double>(ny) * vbx - static_cast<double>(nx) * vby) * q;
    const float na = (static_cast<double>(nx) * vax + static_cast<double>(ny) * vay) * q;
    const float nb = (static_cast<double>(nx) * vbx + static_cast<double>(ny) * vby) * q;
    const float w = 1 / (static_cast<double>(ma) + mb);
    const float na2 = ((static_cast<double>(ma) - mb) * na + (2.0 * mb) * nb) * w;
    const float nb2 = ((static_cast<double>(mb) - ma) * nb + (2.0 * ma) * na) * w;
    a->vel.x = static_cast<double>(na2) * nx + static_cast<double>(ta) * ny;
    a->vel.y = static_cast<double>(na2) * ny - static_cast<double>(ta) * nx;
    b->vel.x = static_cast<double>(nb2) * nx + static_cast<double>(tb) * ny;
    b->vel.y = static_cast<double>(nb2) * ny - static_cast<double>(tb) * nx;
    t->impact(ia, ib, found_a, found_b, a->vel, b->vel);
}

// The frame loop on floats, to Esc or to the poll limit, writing the recorder's tables.
model_tables model_run(uint32_t time, const std::vector<record::key_event> &keys, long polls)
{
    model_tables t;
    model_keyboard keyboard{keys};
    model_generator g = model_generator::from_time(time);
    float_ball b[20];
    scatter(&g, false, b);
    uint8_t key = 0;
    for (long poll = 1; key != 27 && poll <= polls; poll++) {
        for (int i = 0; i < 20; i++) {
            b[i].pos.x = static_cast<double>(b[i].pos.x) + b[i].vel.x;
            b[i].pos.y = static_cast<double>(b[i].pos.y) + b[i].vel.y;
            for (int j = 0; j < 20; j++) {
                if (j == i)
                    continue;
                b[i].vel.x = (static_cast<double>(b[j].pos.x) - b[i].pos.x) * 1e-06 * b[j].m + b[i].vel.x;
                b[i].vel.y = (static_cast<double>(b[j].pos.y) - b[i].pos.y) * 1e-06 * b[j].m + b[i].vel.y;
                if (will_touch(b[i], b[j]))
                    strike(&b[i], &b[j], i, j, &t);
            }
        }
        t.poll(b, 20);
        key = keyboard.kbhit(poll) ? keyboard.getch() : key;
        if (key == 13) {
            key = 0;
            scatter(&g, true, b);
        }
    }
    return t;
}

TEST(Swarm2dRun, TablesFollowTheModel)
{
    struct table_case {
        const char *what;
        uint32_t time;
        std::vector<record::key_event> keys;
        long polls;
    };
    const table_case cases[] = {
        {"the start scatter", 11, {}, 800},
        {"two scatters, an ignored key and Esc", 77, {{3, 0}, {3, 72}, {500, 13}, {1000, 13}, {2000, 27}}, 100000},
        {"Enter at once: from rest the first impacts come in frame 193", 2463, {{1, 13}}, 400},
        // balls 11 and 17 land on one pixel: the pair is struck at one centre, and skipped
        {"Enter puts two balls on one centre", 432, {{1, 13}}, 300},
    };
    for (const table_case &c : cases) {
        model_tables model = model_run(c.time, c.keys, c.polls);
        record::options o;
        o.program = "swarm2d";
        o.time = c.time;
        o.keys = c.keys;
        o.polls = c.polls;
        expect_model_tables(o, model, c.what);
        EXPECT_GT(model.impact_rows(), 0) << c.what;
    }
}

} // namespace
