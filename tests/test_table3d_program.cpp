// SPDX-License-Identifier: MIT
// table3d run whole through the recorder, with scripted keys and mouse motion, against
// a scene and a camera computed here independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/model_generator.h"
#include "tests/traced.h"

namespace {

using lines = std::vector<std::string>;

struct drawn {
    int color, x, y, r;
};

std::vector<drawn> circles(const lines &frame)
{
    std::vector<drawn> out;
    int color = -1;
    for (const std::string &line : frame) {
        drawn d{};
        if (std::sscanf(line.c_str(), "setcolor %d", &color) == 1)
            continue;
        if (std::sscanf(line.c_str(), "circle %d %d %d", &d.x, &d.y, &d.r) == 3) {
            d.color = color;
            out.push_back(d);
        }
    }
    return out;
}

// The placing of the balls, as the program is meant to do it.
struct place {
    double x, y, z;
};

// A ball above the floor falls 0.04 further in every frame: 0.04 * n (n + 1) / 2 after n.
place fallen(place p, int n)
{
    if (p.z > 0.1)
        p.z -= 0.04 * n * (n + 1) / 2;
    return p;
}

void rack(model_generator &g, place *balls, int height)
{
    for (int i = 0; i < 9; ++i) {
        balls[i].x = g.random(800) - 400;
        balls[i].y = g.random(600) - 300;
        balls[i].z = g.random(height);
    }
}

// The camera as geometry: eye on the sphere around the target, an orthonormal basis,
// picture offsets scaled by 600 / (600 + depth). Truncation differences to the program's
// single-precision solution are at most one unit.
struct view {
    double eye[3], d[3], v[3], h[3];
    view(double yaw, double pitch, place target)
    {
        const double q = std::numbers::pi / 2;
        double out[3] = {std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)};
        double t[3] = {target.x, target.y, target.z};
        for (int i = 0; i < 3; ++i) {
            eye[i] = t[i] + 300 * out[i];
            d[i] = -out[i];
        }
        v[0] = std::cos(yaw) * std::cos(pitch + q);
        v[1] = std::sin(yaw) * std::cos(pitch + q);
        v[2] = std::sin(pitch + q);
        h[0] = d[1] * v[2] - d[2] * v[1];
        h[1] = d[2] * v[0] - d[0] * v[2];
        h[2] = d[0] * v[1] - d[1] * v[0];
    }
    // picture x, y (truncated) and the depth of a point
    void project(place p, int *x, int *y, double *depth, double *fx = nullptr, double *fy = nullptr) const
    {
        double rel[3] = {p.x - eye[0], p.y - eye[1], p.z - eye[2]};
        *depth = rel[0] * d[0] + rel[1] * d[1] + rel[2] * d[2];
        double scale = 600 / (600 + *depth);
        double across = (rel[0] * h[0] + rel[1] * h[1] + rel[2] * h[2]) * scale;
        double down = (rel[0] * v[0] + rel[1] * v[1] + rel[2] * v[2]) * scale;
        *x = int(std::trunc(across));
        *y = int(std::trunc(down));
        if (fx && fy) {
            *fx = across;
            *fy = down;
        }
    }
    // The circle of a ball; *sure when no picture coordinate lies near a whole number,
    // where the program's single-precision solution could truncate the other way.
    drawn ball(place p, bool *sure = nullptr) const
    {
        int x, y;
        double depth, fx, fy;
        project(p, &x, &y, &depth, &fx, &fy);
        if (sure)
            *sure = std::fabs(fx - std::round(fx)) > 0.01 && std::fabs(fy - std::round(fy)) > 0.01;
        return drawn{0, int(std::trunc(x + 319.5)), int(std::trunc(y + 174.5)), int(20 * 600 / (600 + depth))};
    }
};

constexpr double start_pitch = double(3.1415927f);

void expect_ball(const drawn &got, const view &cam, place p, int color)
{
    bool sure = false;
    drawn want = cam.ball(p, &sure);
    EXPECT_EQ(got.color, color);
    EXPECT_NEAR(got.x, want.x, sure ? 0 : 1);
    EXPECT_NEAR(got.y, want.y, sure ? 0 : 1);
    EXPECT_NEAR(got.r, want.r, 1);
}

// Time 2666: the nine balls lie at least 96 apart, so nothing meets for many frames; the
// cue ball hangs at (-260, -22, 182) with a clear path along +x.
record::options table_run(long polls)
{
    record::options o;
    o.program = "table3d";
    o.time = 2666;
    o.polls = polls;
    return o;
}

TEST(TableProgram, SetUpAndFirstFrame)
{
    std::string t = record::trace_run(table_run(4));
    lines all = trace_lines(t);
    const lines head = {"initgraph 9 1 ../bgi", "randomize 2666",      "int33 0 -1 2 0 0",
                        "int33 1 1 2 0 0",      "int33 3 3 0 320 175", "int33 2 2 0 320 175"};
    ASSERT_GE(all.size(), head.size());
    EXPECT_EQ(lines(all.begin(), all.begin() + 6), head);

    model_generator g = model_generator::from_time(2666);
    place scene[9];
    rack(g, scene, 200);
    const view cam(0, start_pitch, scene[0]);
    std::vector<lines> f = frames(t);
    ASSERT_GE(f.size(), 4u); // the recording stops inside the fifth
    for (size_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(testing::Message() << "frame " << n + 1);
        EXPECT_EQ(f[n][0], "setactivepage " + std::to_string(n % 2));
        EXPECT_EQ(f[n][1], "cleardevice");
        std::vector<drawn> c = circles(f[n]);
        ASSERT_EQ(c.size(), 9u);
        EXPECT_EQ(c[0].x, 319); // the cue ball at depth 300: 20 * 600 / 900 truncates to 13
        EXPECT_EQ(c[0].y, 174);
        EXPECT_EQ(c[0].r, 13);
        for (int i = 0; i < 9; ++i)
            expect_ball(c[i], cam, fallen(scene[i], int(n) + 1), i == 0 ? 15 : i < 5 ? 12 : 11);
        const lines tail = {"setvisualpage " + std::to_string(n % 2), "int33 11 11 0 0 0", "kbhit 0", "delay 10"};
        ASSERT_GE(f[n].size(), 9u);
        EXPECT_EQ(f[n][f[n].size() - 9], "setcolor 2");
        EXPECT_EQ(starting(lines(f[n].end() - 8, f[n].end() - 4), "line ").size(), 4u);
        EXPECT_EQ(lines(f[n].end() - 4, f[n].end()), tail);
    }
}

// The outline from its four projected corners, 10 below the floor: the truncated picture
// coordinates plus 319 and 174, in integers. Exact wherever the geometry keeps clear of a
// whole number; there the single-precision solution may truncate the other way.
void expect_outline(const lines &frame, const view &cam)
{
    lines got = starting(frame, "line");
    ASSERT_EQ(got.size(), 4u);
    const place corners[5] = {{-400, -300, -10}, {400, -300, -10}, {400, 300, -10}, {-400, 300, -10}, {-400, -300, -10}};
    static const int from[4] = {0, 2, 2, 4}, to[4] = {1, 1, 3, 3};
    auto slack = [](double f) { return std::fabs(f - std::round(f)) > 0.01 ? 0 : 1; };
    for (int k = 0; k < 4; ++k) {
        int x1, y1, x2, y2, ax, ay, bx, by;
        double depth, fax, fay, fbx, fby;
        ASSERT_EQ(std::sscanf(got[k].c_str(), "line %d %d %d %d", &x1, &y1, &x2, &y2), 4);
        cam.project(corners[from[k]], &ax, &ay, &depth, &fax, &fay);
        cam.project(corners[to[k]], &bx, &by, &depth, &fbx, &fby);
        SCOPED_TRACE(got[k]);
        EXPECT_NEAR(x1, ax + 319, slack(fax));
        EXPECT_NEAR(y1, ay + 174, slack(fay));
        EXPECT_NEAR(x2, bx + 319, slack(fbx));
        EXPECT_NEAR(y2, by + 174, slack(fby));
    }
}

// Corners off the left or top edge: the offsets are added to the truncated coordinate,
// which is not the truncation of the coordinate plus 319.5 once the sum is negative.
TEST(TableProgram, OutlineOffTheScreenKeepsItsOffsets)
{
    model_generator g = model_generator::from_time(1234);
    place scene[9];
    rack(g, scene, 200);
    ASSERT_EQ(scene[0].x, -367);
    ASSERT_EQ(scene[0].y, 233);
    ASSERT_EQ(scene[0].z, 134);
    record::options o = table_run(2);
    o.time = 1234;
    std::vector<lines> f = frames(record::trace_run(o));
    ASSERT_GE(f.size(), 1u);
    expect_outline(f[0], view(0, start_pitch, scene[0]));
    // (-400, -300, -10) lies 267 along the view and 533 left of the eye: -533 * 600 / 867 is
    // -368.86, drawn at -368 + 319; 144 below it, at 99 + 174. (400, -300, -10): 1067 along,
    // -533 * 600 / 1667 = -191.84 and 144 * 600 / 1667 = 51.83.
    lines edges = starting(f[0], "line");
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0], "line -49 273 128 225");
}

TEST(TableProgram, MouseTurnsTheCamera)
{
    place cue{-260, -22, 182};
    struct turn_case {
        int dx, dy;
    };
    // 0.005 radians per count: right turns the yaw up, towards the user the pitch.
    static const turn_case cases[] = {{0, 0}, {100, 0}, {-314, 0}, {0, 60}, {0, -200}, {50, 30}};
    for (const turn_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "motion " << c.dx << " " << c.dy);
        record::options o = table_run(4);
        o.mouse = {{2, c.dx, c.dy}};
        std::vector<lines> f = frames(record::trace_run(o));
        ASSERT_GE(f.size(), 3u);
        expect_outline(f[1], view(0, start_pitch, cue)); // read in frame 2, shown from frame 3
        expect_outline(f[2], view(float(c.dx * 0.005), float(start_pitch + float(c.dy * 0.005)), cue));
    }
}

TEST(TableProgram, WithoutDriverTheCameraStandsStill)
{
    record::options still = table_run(6);
    record::options no_driver = still;
    no_driver.no_mouse = true;
    no_driver.mouse = {{2, 100, 40}, {4, -30, 0}};
    lines a = trace_lines(record::trace_run(still)), b = trace_lines(record::trace_run(no_driver));
    auto drawing = [](const lines &all) {
        lines out;
        for (const std::string &line : all)
            if (line.rfind("int33", 0) != 0)
                out.push_back(line);
        return out;
    };
    EXPECT_EQ(drawing(a), drawing(b));
    EXPECT_EQ(starting(b, "int33"), lines{"int33 0 0 0 0 0"});
}

record::key_event key(long poll, uint8_t code) { return record::key_event{poll, code}; }

// The lines of the trace after the first "getch CODE", up to the next frame.
lines after_key(const std::string &trace, const std::string &getch)
{
    lines all = trace_lines(trace), out;
    size_t i = 0;
    while (i < all.size() && all[i] != getch)
        ++i;
    for (++i; i < all.size() && all[i].rfind("setactivepage", 0) != 0; ++i)
        out.push_back(all[i]);
    return out;
}

TEST(TableProgram, PowerBarLoop)
{
    struct shot_case {
        const char *name;
        std::vector<record::key_event> keys;
        lines want;
    };
    const shot_case cases[] = {
        {"a single space charges nothing",
         {key(2, 32)},
         {"kbhit 0", "line 10 10 10 10", "delay 80", "delay 10"}},
        {"Esc and other keys in the bar loop are dropped",
         {key(2, 32), key(3, 27), key(4, 13), key(4, 0), key(4, 32)},
         {"kbhit 1", "getch 27", "line 10 10 10 10", "delay 80", "kbhit 1", "getch 13", "line 10 10 10 10",
          "delay 80", "kbhit 1", "getch 0", "line 10 10 10 10", "delay 80", "kbhit 1", "getch 32",
          "line 10 10 10 10", "delay 80", "kbhit 0", "line 10 10 10 10", "delay 80", "delay 10"}},
    };
    for (const shot_case &c : cases) {
        SCOPED_TRACE(c.name);
        record::options o = table_run(12);
        o.keys = c.keys;
        int status = -1;
        std::string t = record::trace_run(o, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(after_key(t, "getch 32"), c.want);
        EXPECT_GE(frames(t).size(), 8u); // the program ran on
        EXPECT_EQ(t.find("closegraph"), std::string::npos);
    }
    // Esc in an ordinary frame ends the program after that frame's pause.
    record::options o = table_run(12);
    o.keys = {key(5, 27)};
    lines all = trace_lines(record::trace_run(o));
    EXPECT_EQ(lines(all.end() - 4, all.end()), (lines{"kbhit 1", "getch 27", "delay 10", "closegraph"}));
    EXPECT_EQ(frames(record::trace_run(o)).size(), 5u);
}

TEST(TableProgram, TenSpacesSendTheCueBallAtThreePerFrame)
{
    record::options o = table_run(70);
    o.keys = {key(2, 32)};
    for (long p = 3; p <= 12; ++p)
        o.keys.push_back(key(p, 32));
    // After the shot the camera turns by 314 * 0.005 = 1.57 to look along +y, so that the
    // ball, sent along +x, crosses the picture.
    o.mouse = {{14, 314, 0}};
    std::string t = record::trace_run(o);

    lines bar = starting(after_key(t, "getch 32"), "line");
    float power = 0;
    ASSERT_EQ(bar.size(), 11u);
    for (int k = 0; k < 11; ++k) {
        if (k < 10)
            power = double(power) + 0.001;
        EXPECT_EQ(bar[k], "line 10 10 " + std::to_string(int(double(power) * 500 + 10)) + " 10") << k;
    }
    EXPECT_EQ(bar.back(), "line 10 10 15 10");

    std::vector<lines> f = frames(t);
    ASSERT_GE(f.size(), 40u);
    EXPECT_EQ(circles(f[2])[0].x, 319); // frame 3: 3 further along the view, still centred
    const view side(float(314 * 0.005), start_pitch, place{-260, -22, 182});
    for (int n = 4; n <= 40; ++n) {
        double along = 3.0 * (n - 2); // moved n - 2 times since the shot
        drawn want = side.ball(place{-260 + along, -22, 182});
        EXPECT_NEAR(circles(f[n - 1])[0].x, want.x, 1) << "frame " << n;
    }
    EXPECT_LT(circles(f[39])[0].x, 319 - 70);

    // A second shot with no power stops the ball dead: its velocity is replaced.
    o.keys.push_back(key(45, 32));
    f = frames(record::trace_run(o));
    ASSERT_GE(f.size(), 50u);
    for (int n = 46; n <= 50; ++n)
        EXPECT_EQ(circles(f[n - 1])[0].x, circles(f[44])[0].x) << "frame " << n;
}

TEST(TableProgram, FollowLastsUntilAnotherKey)
{
    // The cue ball falls from 182: followed, it stays at the centre (behind by one frame's
    // fall, under two pixels); released, it drops down the picture.
    record::options followed = table_run(90);
    followed.keys = {key(2, 'a'), key(60, 'b')};
    std::vector<lines> f = frames(record::trace_run(followed));
    ASSERT_GE(f.size(), 86u);
    for (int n = 3; n <= 60; ++n) {
        drawn cue = circles(f[n - 1])[0];
        EXPECT_EQ(cue.x, 319) << "frame " << n;
        EXPECT_GE(cue.y, 174) << "frame " << n;
        EXPECT_LE(cue.y, 176) << "frame " << n;
    }
    EXPECT_GT(circles(f[84])[0].y, 200);

    std::vector<lines> plain = frames(record::trace_run(table_run(61)));
    ASSERT_GE(plain.size(), 60u);
    EXPECT_GT(circles(plain[59])[0].y, 200);
}

TEST(TableProgram, EnterRacksAgainFromHigher)
{
    record::options o = table_run(5);
    o.keys = {key(3, 13)};
    std::string t = record::trace_run(o);
    EXPECT_EQ(after_key(t, "getch 13"), (lines{"cleardevice", "delay 10"}));

    model_generator g = model_generator::from_time(2666);
    place first[9], second[9];
    rack(g, first, 200);
    rack(g, second, 2000);
    const view cam(0, start_pitch, first[0]); // the target stays where the cue ball started
    std::vector<lines> f = frames(t);
    ASSERT_GE(f.size(), 4u);
    std::vector<drawn> c = circles(f[3]);
    ASSERT_EQ(c.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(testing::Message() << "ball " << i);
        expect_ball(c[i], cam, fallen(second[i], 1), i == 0 ? 15 : i < 5 ? 12 : 11);
    }
}

} // namespace
