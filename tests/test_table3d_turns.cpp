// SPDX-License-Identifier: MIT
// table3d's camera as the mouse turns it in a whole run, against the orbit camera and the
// central projection written out here in the program's precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/koule.h"
#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/model_generator.h"
#include "tests/traced.h"

namespace {

constexpr float pi_f = 3.1415927f;

// The orbit camera and the central projection written out once more: each expression in
// double precision, each named value rounded to single precision where it is stored.
struct stored_view {
    bod eye;
    vektor dir, vert;
};

stored_view orbit(float yaw, float pitch, bod t)
{
    const double y = yaw, p = pitch, q = 1.5707963267948966;
    stored_view s;
    s.eye = bod{float(std::cos(y) * std::cos(p) * 300.0 + t.x), float(std::sin(y) * std::cos(p) * 300.0 + t.y),
                float(std::sin(p) * 300.0 + t.z)};
    s.dir = vektor{float(double(t.x) - s.eye.x), float(double(t.y) - s.eye.y), float(double(t.z) - s.eye.z)};
    s.vert = vektor{float(std::cos(y) * std::cos(p + q)), float(std::sin(y) * std::cos(p + q)), float(std::sin(p + q))};
    return s;
}

double sarrus(const vektor &a, const vektor &b, const vektor &c)
{
    return double(a.x) * b.y * c.z + double(b.x) * c.y * a.z + double(c.x) * a.y * b.z - double(c.x) * b.y * a.z -
           double(a.x) * c.y * b.z - double(b.x) * a.y * c.z;
}

vektor unit_of(const vektor &v)
{
    const double l = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    return vektor{float(v.x / l), float(v.y / l), float(v.z / l)};
}

// Picture x and y of p, the centre of projection 600 behind the eye.
void picture_of(bod p, const stored_view &c, int *x, int *y)
{
    const vektor d = unit_of(c.dir), v = unit_of(c.vert);
    const vektor h{float(double(d.y) * v.z - double(d.z) * v.y), float(double(d.z) * v.x - double(d.x) * v.z),
                   float(double(d.x) * v.y - double(d.y) * v.x)};
    const bod f{float(c.eye.x - 600.0 * d.x), float(c.eye.y - 600.0 * d.y), float(c.eye.z - 600.0 * d.z)};
    const vektor q{float(double(p.x) - f.x), float(double(p.y) - f.y), float(double(p.z) - f.z)};
    const vektor r{float(double(p.x) - c.eye.x), float(double(p.y) - c.eye.y), float(double(p.z) - c.eye.z)};
    const float m = float(1.0 / sarrus(q, v, h));
    *x = int(std::trunc(float(sarrus(q, v, r) * m)));
    *y = int(std::trunc(float(sarrus(q, r, h) * m)));
}

// The four outline edges of the table, 10 below the floor, shifted to the screen centre.
std::vector<std::string> outline_of(const stored_view &c)
{
    static const bod corners[4] = {{-400, -300, -10}, {400, -300, -10}, {400, 300, -10}, {-400, 300, -10}};
    static const int from[4] = {0, 2, 2, 0}, to[4] = {1, 1, 3, 3};
    int x[4], y[4];
    for (int k = 0; k < 4; ++k)
        picture_of(corners[k], c, &x[k], &y[k]);
    std::vector<std::string> out;
    for (int k = 0; k < 4; ++k)
        out.push_back("line " + std::to_string(x[from[k]] + 319) + " " + std::to_string(y[from[k]] + 174) + " " +
                      std::to_string(x[to[k]] + 319) + " " + std::to_string(y[to[k]] + 174));
    return out;
}

// The first ball's place for a seed: its x, y and z, the first three draws of table3d's set-up.
bod first_ball(long time)
{
    model_generator g = model_generator::from_time(time);
    const float x = float(g.random(800) - 400);
    const float y = float(g.random(600) - 300);
    const float z = float(g.random(200));
    return bod{x, y, z};
}

// A count times 0.005 is formed in double and rounded once to single precision. For these
// counts the product formed in single precision is the next float, and that one unit in
// the last place of the angle moves an outline corner across a whole number.
TEST(TableProgram, MouseCountsTurnByTheDoubleConstant)
{
    struct turn_case {
        long time;
        int16_t dx, dy;
    };
    static const turn_case cases[] = {{9, 33, 0}, {16, 98, 0}, {29, 0, -120}};
    for (const turn_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " motion " << c.dx << " " << c.dy);
        const bod target = first_ball(c.time);
        const float yaw = float(c.dx * 0.005), pitch = float(double(pi_f) + float(c.dy * 0.005));
        const float yaw_single = float(double(float(c.dx)) * double(0.005f));
        const float pitch_single = float(double(pi_f) + float(double(float(c.dy)) * double(0.005f)));
        const std::vector<std::string> want = outline_of(orbit(yaw, pitch, target));
        ASSERT_NE(want, outline_of(orbit(yaw_single, pitch_single, target))) << "the case tells nothing apart";

        record::options o;
        o.program = "table3d";
        o.time = c.time;
        o.polls = 4;
        o.mouse = {{2, c.dx, c.dy}};
        const std::vector<std::vector<std::string>> f = frames(record::trace_run(o));
        ASSERT_GE(f.size(), 3u);
        // with no key pressed the lines of a frame are the outline
        EXPECT_EQ(starting(f[1], "line "), outline_of(orbit(0, pi_f, target))); // read in frame 2
        EXPECT_EQ(starting(f[2], "line "), want);
    }
}

} // namespace
