// SPDX-License-Identifier: MIT
// table3d's orbit camera and its perspective and parallel projection. The camera as the
// mouse turns it in a whole run is in test_table3d_turns.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "table/prumet.h"
#include "table/trote.h"
#include "tests/expect3.h"

namespace {

using table3d::obod;
using table3d::prumet;
using table3d::trote;

constexpr float pi_f = 3.1415927f;

trote camera_at(float yaw, float pitch, bod target, float distance)
{
    trote c;
    c.set(yaw, pitch, target.x, target.y, target.z, distance);
    return c;
}

double length(const vektor &v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }

// ---- camera ----------------------------------------------------------------

// Tolerances: eye and dir are sums of terms of size 300 stored in single precision
// (a unit in the last place near 300 is 3e-5); vert has unit size (6e-8).
TEST(TableCamera, StartPoses)
{
    struct pose {
        float yaw, pitch;
        bod eye;
        vektor dir, vert;
    };
    static const pose cases[] = {
        {0, pi_f, {-300, 0, 0}, {300, 0, 0}, {0, 0, -1}}, // the program's start: picture up is world up
        {0, 0, {300, 0, 0}, {-300, 0, 0}, {0, 0, 1}},     // the far side, upside down
        {1.5707964f, 0, {0, 300, 0}, {0, -300, 0}, {0, 0, 1}},
        {0, 1.5707964f, {0, 0, 300}, {0, 0, -300}, {-1, 0, 0}},
    };
    for (const pose &p : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << p.yaw << " pitch " << p.pitch);
        trote c = camera_at(p.yaw, p.pitch, {0, 0, 0}, 300);
        expect_near3(c.eye, p.eye, 1e-4);
        expect_near3(c.dir, p.dir, 1e-4);
        expect_near3(c.vert, p.vert, 1e-6);
    }
    // The single-precision pi is not pi: the start camera sits a little below its target.
    trote start = camera_at(0, pi_f, {0, 0, 0}, 300);
    EXPECT_NE(start.eye.z, 0.0f);
    EXPECT_NEAR(start.eye.z, std::sin(double(pi_f)) * 300, 1e-9);
}

TEST(TableCamera, DirHasTheDistanceAndVertIsAcrossIt)
{
    struct pose {
        float yaw, pitch, distance;
        bod target;
    };
    static const pose cases[] = {
        {0, pi_f, 300, {-260, -22, 182}}, {0.3f, 0.2f, 300, {0, 0, 0}},    {-2.5f, 1.4f, 300, {100, -50, 7}},
        {5.0f, -0.7f, 150, {3, 4, 5}},    {1.0f, 10.0f, 300, {0, 0, 0}},   {-40.0f, 2.0f, 1000, {399, 299, 0}},
        {0.001f, 1.5707964f, 50, {-1, 1, 1}},
    };
    for (const pose &p : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << p.yaw << " pitch " << p.pitch);
        trote c = camera_at(p.yaw, p.pitch, p.target, p.distance);
        // eye is rounded to single precision at the target's magnitude before dir is formed
        EXPECT_NEAR(length(c.dir), p.distance, 2e-4);
        EXPECT_NEAR(length(c.vert), 1.0, 1e-6);
        double dot = double(c.vert.x) * c.dir.x + double(c.vert.y) * c.dir.y + double(c.vert.z) * c.dir.z;
        EXPECT_NEAR(dot, 0.0, 2e-4);
        EXPECT_EQ(c.dir.x, float(double(p.target.x) - c.eye.x));
    }
}

TEST(TableCamera, PitchIsNotReduced)
{
    trote a = camera_at(0.4f, 10.0f, {0, 0, 0}, 300);
    trote b = camera_at(0.4f, float(10.0 - 2 * std::numbers::pi), {0, 0, 0}, 300);
    expect_near3(a.eye, b.eye, 1e-3);
    expect_near3(a.vert, b.vert, 1e-5);
}

TEST(TableCamera, QuarterTurnIsAddedInDouble)
{
    // cos(p + pi/2) is -sin(p); a quarter turn rounded to single precision (off by 4e-8)
    // would move vert.x by 4e-8 at p = 0.001, forty times its last place.
    const float p = 0.001f;
    trote c = camera_at(0, p, {0, 0, 0}, 300);
    EXPECT_EQ(c.vert.x, float(-std::sin(double(p))));
    EXPECT_EQ(c.vert.z, float(std::cos(double(p))));
}

TEST(TableCamera, RotateAndLookWaitForAktual)
{
    trote c = camera_at(0, pi_f, {10, 20, 30}, 300);
    const trote before = c;
    c.rotate(0.5f);
    c.look(-0.25f);
    EXPECT_EQ(c.yaw, 0.5f);
    EXPECT_EQ(c.pitch, float(double(pi_f) - 0.25));
    expect_eq3(c.eye, before.eye);
    expect_eq3(c.dir, before.dir);
    expect_eq3(c.vert, before.vert);
    c.aktual();
    const trote fresh = camera_at(0.5f, float(double(pi_f) - 0.25), {10, 20, 30}, 300);
    expect_eq3(c.eye, fresh.eye);
    expect_eq3(c.dir, fresh.dir);
    expect_eq3(c.vert, fresh.vert);
}

// ---- projection ------------------------------------------------------------

obod project(bod p, bod eye, vektor dir, vektor vert, float focal)
{
    obod out{-1, -1, -1};
    prumet(&p, &out, eye, dir, vert, focal, 0, 1);
    return out;
}

void expect_obod(const obod &got, int x, int y, int z) { expect_eq3(got, obod{int16_t(x), int16_t(y), int16_t(z)}); }

// The start camera looking along +x at the origin, both as built by hand and as the
// camera computes it (there a few units in the last place off the axes).
TEST(TableProjection, StartCameraInBothModes)
{
    struct point_case {
        bod p;
        obod central, parallel;
    };
    static const point_case cases[] = {
        {{0, 0, 0}, {0, 0, 300}, {0, 0, 300}},      {{0, 0, 50}, {0, -33, 300}, {0, -50, 300}},
        {{0, 50, 0}, {33, 0, 300}, {50, 0, 300}},   {{0, 0, -10}, {0, 6, 300}, {0, 10, 300}},
        {{100, 0, 0}, {0, 0, 400}, {0, 0, 400}},    {{-100, 0, 0}, {0, 0, 200}, {0, 0, 200}},
        {{-300, 0, 0}, {0, 0, 0}, {0, 0, 0}},       {{0, -60, -45}, {-40, 30, 300}, {-60, 45, 300}},
        {{-200, 70, 0}, {60, 0, 100}, {70, 0, 100}}, // 70 * 600 / 700
    };
    const trote cam = camera_at(0, pi_f, {0, 0, 0}, 300);
    struct camera_case {
        const char *name;
        bod eye;
        vektor dir, vert;
    };
    const camera_case cameras[] = {
        {"by hand", {-300, 0, 0}, {300, 0, 0}, {0, 0, -1}},
        {"trote", cam.eye, cam.dir, cam.vert},
        {"unnormalised", {-300, 0, 0}, {0.25f, 0, 0}, {0, 0, -7}},
    };
    for (const camera_case &k : cameras)
        for (const point_case &c : cases) {
            SCOPED_TRACE(testing::Message() << k.name << " (" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")");
            expect_obod(project(c.p, k.eye, k.dir, k.vert, 600), c.central.x, c.central.y, c.central.z);
            expect_obod(project(c.p, k.eye, k.dir, k.vert, 0), c.parallel.x, c.parallel.y, c.parallel.z);
        }
}

TEST(TableProjection, FocalScalesTheOffsets)
{
    const bod eye{-300, 0, 0};
    const vektor dir{300, 0, 0}, vert{0, 0, -1};
    expect_obod(project({0, 50, 0}, eye, dir, vert, 300), 25, 0, 300);  // 50 * 300 / 600
    expect_obod(project({0, 50, 20}, eye, dir, vert, 100), 12, -5, 300); // * 100 / 400
}

// Behind the centre of projection (depth below -focal) a point is mirrored through the
// picture centre; on the plane through the centre it has no image and lands on the centre;
// close to that plane its coordinates pass the 16-bit range and keep their low 16 bits.
TEST(TableProjection, PointsAtAndBehindTheCentre)
{
    const bod eye{-300, 0, 0};
    const vektor dir{300, 0, 0}, vert{0, 0, -1};
    expect_obod(project({-1200, 50, 0}, eye, dir, vert, 600), -100, 0, -900); // 600 / (600 - 900) = -2
    expect_obod(project({-1200, 0, 30}, eye, dir, vert, 600), 0, 60, -900);
    expect_obod(project({-900, 50, 0}, eye, dir, vert, 600), 0, 0, -600);
    expect_obod(project({-900, 0, 0}, eye, dir, vert, 600), 0, 0, -600);
    // 50 * 600.5 / 0.5 - 50 = 60000, which as a 16-bit number is 60000 - 65536
    expect_obod(project({-899.5f, 50, 0}, eye, dir, vert, 600), 60000 - 65536, 0, -599);
}

// With the start camera built by hand, D = (1, 0, 0), V = (0, 0, -1), H = (0, 1, 0) and
// the centre at (-900, 0, 0); every determinant is a whole number: the reciprocal is
// 1 / (x + 900) and the picture offsets 600 y and -600 z times it. Where 1 / (x + 900)
// rounds down to single precision, a quotient that is exactly whole comes out just below
// it and truncates to the next number towards zero.
TEST(TableProjection, CentralReciprocalIsStoredInSinglePrecision)
{
    struct point_case {
        bod p;
        obod want;
    };
    static const point_case cases[] = {
        {{-50, 85, 0}, {59, 0, 250}},      // 600 * 85 / 850 = 60
        {{-50, 0, -170}, {0, 119, 250}},   // 600 * 170 / 850 = 120
        {{5, 181, 0}, {119, 0, 305}},      // 600 * 181 / 905 = 120
        {{-215, 137, 0}, {119, 0, 85}},    // 600 * 137 / 685 = 120
        {{-785, 23, 23}, {119, -119, -485}}, // between the centre and the eye: 600 * 23 / 115
        {{-400, -300, 150}, {-360, -180, -100}}, // 1 / 500 rounds up: -360 and -180 stay whole
    };
    const bod eye{-300, 0, 0};
    const vektor dir{300, 0, 0}, vert{0, 0, -1};
    for (const point_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")");
        expect_obod(project(c.p, eye, dir, vert, 600), c.want.x, c.want.y, c.want.z);
    }
}

TEST(TableProjection, DegenerateBasisGivesTheCentre)
{
    const bod eye{-300, 0, 0};
    static const vektor dirs[] = {{300, 0, 0}, {0, 0, 0}};
    static const vektor verts[] = {{300, 0, 0}, {0, 0, -1}, {0, 0, 0}};
    for (const vektor &d : dirs)
        for (const vektor &v : verts) {
            if (d.x != 0 && v.z != 0)
                continue; // the one proper basis
            SCOPED_TRACE(testing::Message() << "dir.x " << d.x << " vert " << v.x << " " << v.z);
            expect_obod(project({0, 50, 20}, eye, d, v, 600), 0, 0, 0);
            expect_obod(project({0, 50, 20}, eye, d, v, 0), 0, 0, 0);
        }
}

// A turned camera against the geometry: depth along the unit viewing vector, lateral
// offsets along vert and dir x vert, scaled by focal / (focal + depth). The solution by
// determinants must agree to the truncation (one unit).
TEST(TableProjection, TurnedCameraMatchesGeometry)
{
    static const float focals[] = {600, 0, 250};
    static const bod points[] = {{0, 0, 0}, {120, -80, 40}, {-300, 200, -10}, {400, 300, -10}, {-50, -250, 150}};
    const trote cam = camera_at(0.7f, 2.5f, {30, -20, 10}, 300);
    double d[3] = {cam.dir.x / 300.0, cam.dir.y / 300.0, cam.dir.z / 300.0};
    double v[3] = {cam.vert.x, cam.vert.y, cam.vert.z};
    double h[3] = {d[1] * v[2] - d[2] * v[1], d[2] * v[0] - d[0] * v[2], d[0] * v[1] - d[1] * v[0]};
    for (float f : focals)
        for (const bod &p : points) {
            double rel[3] = {double(p.x) - cam.eye.x, double(p.y) - cam.eye.y, double(p.z) - cam.eye.z};
            double depth = rel[0] * d[0] + rel[1] * d[1] + rel[2] * d[2];
            double scale = f == 0 ? 1.0 : f / (f + depth);
            double across = (rel[0] * h[0] + rel[1] * h[1] + rel[2] * h[2]) * scale;
            double down = (rel[0] * v[0] + rel[1] * v[1] + rel[2] * v[2]) * scale;
            obod got = project(p, cam.eye, cam.dir, cam.vert, f);
            SCOPED_TRACE(testing::Message() << "focal " << f << " point " << p.x << " " << p.y << " " << p.z);
            EXPECT_NEAR(got.x, std::trunc(across), 1);
            EXPECT_NEAR(got.y, std::trunc(down), 1);
            EXPECT_NEAR(got.z, std::trunc(depth), 1);
        }
}

TEST(TableProjection, WritesExactlyTheRange)
{
    const bod eye{-300, 0, 0};
    const vektor dir{300, 0, 0}, vert{0, 0, -1};
    bod pts[5] = {{0, 0, 0}, {0, 50, 0}, {0, 0, 50}, {100, 0, 0}, {-100, 0, 0}};
    const obod expected[5] = {{0, 0, 300}, {33, 0, 300}, {0, -33, 300}, {0, 0, 400}, {0, 0, 200}};
    const obod untouched{111, 222, 333};
    struct range {
        int16_t from, to;
        int offset; // pts and out passed from this element on
    };
    static const range cases[] = {{1, 3, 0}, {0, 5, 0}, {3, 3, 0}, {4, 2, 0}, {0, -1, 0}, {-2, 1, 2}, {-3, -1, 3}};
    for (const range &r : cases) {
        SCOPED_TRACE(testing::Message() << "from " << r.from << " to " << r.to << " offset " << r.offset);
        obod out[5];
        for (obod &o : out)
            o = untouched;
        prumet(pts + r.offset, out + r.offset, eye, dir, vert, 600, r.from, r.to);
        for (int i = 0; i < 5; ++i) {
            bool inside = i - r.offset >= r.from && i - r.offset < r.to;
            const obod &want = inside ? expected[i] : untouched;
            expect_obod(out[i], want.x, want.y, want.z);
        }
    }
}

} // namespace
