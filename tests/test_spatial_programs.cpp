// duo3d, swarm3d, crowd3d as whole runs, compared with a model of the frame loop, of the
// generator and of each program's contact test and impact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/model_generator.h"
#include "tests/model_spatial.h"
#include "tests/model_tables.h"
#include "tests/traced.h"

namespace {

using model_spatial::ball;

struct program {
    const char *name;
    int n;
    bool half_shell;                // contact shell: 0.5 R < D < R, else R - 1 < D < R
    bool (*impact)(ball *, ball *); // false for a pair left as it is
    bool pulls;     // swarm3d, crowd3d: attraction before each contact test
    int start_r;    // radius range of the start scatter; 0: duo3d's fixed start scene
    bool enter_moving; // Enter gives speeds and radii up to 40 (duo3d), else rest and radii up to 10
    bool enter_depth;  // Enter draws pos.z (else z = 0)
};

const program programs[] = {
    {"duo3d", 2, false, model_spatial::duo3d_impact, false, 0, true, true},
    {"swarm3d", 20, false, model_spatial::swarm3d_impact, true, 40, false, true},
    {"crowd3d", 30, true, model_spatial::impulse, true, 10, false, false},
};

// One ball's draws in their order: x, y, z (if drawn), three speeds (if moving), radius.
void scatter(ball *b, model_generator &g, bool depth, bool moving, int rmax)
{
    b->pos.x = g.random(600);
    b->pos.y = g.random(400);
    b->pos.z = depth ? g.random(400) : 0;
    b->vel = {0, 0, 0};
    if (moving) {
        b->vel.x = float(g.random(100) - 50) / 200.0f;
        b->vel.y = float(g.random(100) - 50) / 200.0f;
        b->vel.z = float(g.random(100) - 50) / 200.0f;
    }
    b->r = g.random(rmax);
    b->m = b->r;
}

void start(const program &p, ball *b, model_generator &g)
{
    if (p.start_r == 0) {
        b[0] = {{400, 200, 0}, {-0.5f, 0.1f, 0}, 40, 40};
        b[1] = {{100, 200, 0}, {0.1f, 0, 0.1f}, 40, 40};
    }
    for (int i = 0; i < p.n && p.start_r != 0; ++i)
        scatter(&b[i], g, true, true, p.start_r);
}

void enter(const program &p, ball *b, model_generator &g)
{
    for (int i = 0; i < p.n; ++i)
        scatter(&b[i], g, p.enter_depth, p.enter_moving, p.enter_moving ? 40 : 10);
}

// Truncation toward zero; the centres of these runs stay far inside 16 bits.
int px(float v) { return int(std::trunc(v)); }

std::string circle(const ball &b, int color)
{
    return "setcolor " + std::to_string(color) + "\ncircle " + std::to_string(px(b.pos.x)) + " " +
           std::to_string(px(b.pos.y)) + " " + std::to_string(px(b.r)) + "\n";
}

// The frame loop as designed, on the model generator; each key arrives at its poll.
std::string model_trace(const program &p, uint32_t time, const std::vector<record::key_event> &keys,
                        model_tables *tables = nullptr)
{
    model_generator g = model_generator::from_time(time);
    std::string t = "initgraph 0 0 ../bgi\nrandomize " + std::to_string(time & 0xFFFFu) + "\n";
    std::vector<ball> b(p.n);
    start(p, b.data(), g);
    uint8_t key = 0;
    for (long poll = 1; key != 27; ++poll) {
        for (int i = 0; i < p.n; ++i) {
            t += circle(b[i], 0);
            b[i].pos = {b[i].pos.x + b[i].vel.x, b[i].pos.y + b[i].vel.y, b[i].pos.z + b[i].vel.z};
            t += circle(b[i], 15);
            for (int j = 0; j < p.n; ++j) {
                if (j == i)
                    continue;
                if (p.pulls) {
                    b[i].vel.x = float((double(b[j].pos.x) - b[i].pos.x) * 1e-06 * b[j].m + b[i].vel.x);
                    b[i].vel.y = float((double(b[j].pos.y) - b[i].pos.y) * 1e-06 * b[j].m + b[i].vel.y);
                    b[i].vel.z = float((double(b[j].pos.z) - b[i].pos.z) * 1e-06 * b[j].m + b[i].vel.z);
                }
                if (model_spatial::contact(b[i], b[j], p.half_shell)) {
                    const vektor va = b[i].vel, vb = b[j].vel;
                    if (p.impact(&b[i], &b[j]) && tables)
                        tables->impact(i, j, va, vb, b[i].vel, b[j].vel);
                }
            }
        }
        if (tables)
            tables->poll(b.data(), p.n);
        int code = -1;
        for (const record::key_event &k : keys)
            code = k.poll == poll ? k.code : code;
        t += code < 0 ? "kbhit 0\n" : "kbhit 1\ngetch " + std::to_string(code) + "\n";
        key = code < 0 ? key : uint8_t(code);
        if (key == 13) {
            key = 0;
            t += "cleardevice\n";
            enter(p, b.data(), g);
        }
        t += "delay 5\n";
    }
    return t + "closegraph\n";
}

// Where two traces part, with the frame number, or "" when they agree.
std::string first_difference(const std::vector<std::string> &got, const std::vector<std::string> &want)
{
    long frame = 1;
    for (size_t k = 0; k < got.size() || k < want.size(); ++k) {
        std::string g = k < got.size() ? got[k] : "<end>", w = k < want.size() ? want[k] : "<end>";
        if (g != w)
            return "line " + std::to_string(k + 1) + " (frame " + std::to_string(frame) + "): got '" + g +
                   "', expected '" + w + "'";
        frame += w == "delay 5";
    }
    return "";
}

record::options run_options(const program &p, uint32_t time, const std::vector<record::key_event> &keys,
                            long polls = 100000)
{
    record::options o;
    o.program = p.name;
    o.time = time;
    o.keys = keys;
    o.polls = polls;
    return o;
}

std::string run(const program &p, uint32_t time, const std::vector<record::key_event> &keys, long polls = 100000)
{
    int status = -1;
    std::string t = record::trace_run(run_options(p, time, keys, polls), &status);
    EXPECT_EQ(status, 0) << p.name;
    return t;
}

// The first frame erases every ball where the scatter put it, so does the frame after
// Enter; Esc ends after that frame's pause.
TEST(SpatialPrograms, SeededScatterAndEnter)
{
    const uint32_t time = 0x2A3F17; // the seed is its low 16 bits
    for (const program &p : programs) {
        std::vector<std::string> t = trace_lines(run(p, time, {{3, 13}, {4, 27}}));
        ASSERT_EQ(t.size(), size_t(2 + 4 * 4 * p.n + 12)) << p.name; // 4 lines a ball a frame
        EXPECT_EQ(t[1], "randomize " + std::to_string(time & 0xFFFF)) << p.name;
        model_generator g = model_generator::from_time(time);
        std::vector<ball> b(p.n);
        start(p, b.data(), g);
        const size_t after = 2 + 3 * (4 * p.n + 2) + 2; // after frames 1 to 3, with getch and cleardevice
        ASSERT_EQ(t[after - 2], "cleardevice") << p.name;
        for (size_t frame_start : {size_t(2), after}) {
            for (int i = 0; i < p.n; ++i)
                EXPECT_EQ(t[frame_start + 4 * i] + "\n" + t[frame_start + 4 * i + 1] + "\n", circle(b[i], 0))
                    << p.name << " ball " << i << " at line " << frame_start + 4 * i + 1;
            enter(p, b.data(), g);
        }
        EXPECT_EQ(t[t.size() - 3], "getch 27") << p.name;
        EXPECT_EQ(t[t.size() - 2], "delay 5") << p.name;
        EXPECT_EQ(t.back(), "closegraph") << p.name;
    }
}

// One run through the recorder against the model of the frame loop: the trace, and the
// totals, each ball and each impact as the recorder's tables give them, byte for byte.
// Returns the model's impact rows.
long expect_run_follows_model(const program &p, uint32_t time, const std::vector<record::key_event> &keys)
{
    const std::string what = std::string(p.name) + " with time " + std::to_string(time);
    model_tables model;
    const std::string want = model_trace(p, time, keys, &model);
    const std::string got = expect_model_tables(run_options(p, time, keys), model, what);
    EXPECT_EQ(first_difference(trace_lines(got), trace_lines(want)), "") << what;
    return model.impact_rows();
}

// Hundreds of frames, with an ignored key, Enter and Esc.
TEST(SpatialPrograms, RunsFollowTheFrameLoop)
{
    struct scenario {
        uint32_t time;
        std::vector<record::key_event> keys;
    };
    const scenario scenarios[] = {
        {0, {{9, 'x'}, {120, 13}, {300, 27}}},
        {1234567, {{2, 0}, {3, 72}, {200, 13}, {201, 13}, {420, 27}}},
        {65535, {{700, 27}}}, // duo3d's start scene meets and parts in these frames
    };
    for (const program &p : programs) {
        long impacts = 0;
        for (const scenario &s : scenarios)
            impacts += expect_run_follows_model(p, s.time, s.keys);
        EXPECT_GT(impacts, 0) << p.name << ": no impact to compare";
    }
}

// duo3d's two scattered balls seldom meet: Enter every 1500 frames, on seeds under which
// several of the scatters bring them together, gives impacts of pairs at random to compare.
TEST(Duo3dProgram, ScatteredPairsFollowTheFrameLoop)
{
    const std::vector<record::key_event> keys = {{2, 13},    {1502, 13}, {3002, 13}, {4502, 13},
                                                 {6002, 13}, {7502, 13}, {9000, 27}};
    long impacts = 0;
    for (uint32_t time : {625612u, 1567973u})
        impacts += expect_run_follows_model(programs[0], time, keys);
    EXPECT_GE(impacts, 5) << "too few impacts to compare";
}

// duo3d's start scene: ball 0 (-0.5, 0.1, 0) catches ball 1 (0.1, 0, 0.1), both of mass 40,
// meets it once about 400 frames in and both move apart on straight lines, read off the outlines.
TEST(Duo3dProgram, StartSceneMeetsOnceAndParts)
{
    const long frames = 1600;
    std::vector<int> x0, y0, x1, y1; // painted centres, frame 1 at index 0
    int n = 0;
    for (const std::string &l : trace_lines(run(programs[0], 0, {}, frames))) {
        int x, y, r;
        if (std::sscanf(l.c_str(), "circle %d %d %d", &x, &y, &r) != 3 || n++ % 2 == 0)
            continue; // only the paint after each move
        (x0.size() == x1.size() ? x0 : x1).push_back(x);
        (y0.size() == y1.size() ? y0 : y1).push_back(y);
    }
    ASSERT_GE(x1.size(), size_t(frames));

    // Until the contact ball 0 runs at exactly -0.5 per frame.
    long met = 0;
    for (long f = 1; f <= frames && !met; ++f)
        if (x0[f - 1] != px(400.0f - 0.5f * f))
            met = f;
    EXPECT_GT(met, 350);
    EXPECT_LT(met, 450);

    // One impact: straight lines from well after it to the end.
    const long from = met + 40;
    for (const std::vector<int> *c : {&x0, &y0, &x1, &y1})
        for (long f = from; f <= frames; ++f) {
            double line = (*c)[from - 1] + double((*c)[frames - 1] - (*c)[from - 1]) * (f - from) / (frames - from);
            ASSERT_LE(std::fabs((*c)[f - 1] - line), 2.0) << "frame " << f;
        }

    // Equal masses: the exchange keeps the momentum, the damping scales it by 0.8. The sums
    // of the truncated centres are off by at most 2 at each end of the window.
    auto slope = [&](const std::vector<int> &a, const std::vector<int> &b, long f1, long f2) {
        return double((a[f2 - 1] + b[f2 - 1]) - (a[f1 - 1] + b[f1 - 1])) / double(f2 - f1);
    };
    const double window_error = 4.0 / double(frames - from);
    EXPECT_NEAR(slope(x0, x1, 1, met - 1), -0.5 + 0.1, 4.0 / double(met - 2));
    EXPECT_NEAR(slope(x0, x1, from, frames), 0.8 * (-0.5 + 0.1), window_error);
    EXPECT_NEAR(slope(y0, y1, from, frames), 0.8 * (0.1 + 0.0), window_error);
    EXPECT_GT(std::hypot(x0.back() - x1.back(), y0.back() - y1.back()), 160.0); // far apart by then
}

} // namespace
