// duo3d, swarm3d, crowd3d: the three contact shells and both impact forms. Whole runs,
// compared with a model of the frame loop and of the generator, are in test_spatial_runs.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "spatial_cases.h"

using spatial::koule;

namespace {

using spatial_cases::make;
using spatial_cases::variant;
using spatial_cases::variants;

// ---- contact test ----

// Radii 13 + 13: R = 26, so the shells are 25 < D < 26 and 13 < D < 26.
struct contact_row {
    const char *what;
    bod pa;
    vektor va;
    bod pb;
    vektor vb;
    int thin, half; // expected with the shell R - 1 < D < R, and with R / 2 < D < R
    float r = 13;   // both radii
};

const contact_row contact_rows[] = {
    {"predicted distance exactly R, off the axes", {10, 24, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0},
    {"exactly R behind along x: no shortcut, still 0", {-26, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0},
    {"ahead along z by more than R", {0, 0, 30}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0},
    {"just inside R", {25.5f, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, 1},
    {"exactly R - 1", {15, 20, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 1},
    {"exactly R / 2", {5, 12, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0},
    {"just above R / 2, below R - 1", {0, 0, -13.5f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 1},
    {"deep overlap", {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0},
    {"apart now, in the shell one frame ahead", {30, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {2.5f, 0, 0}, 1, 1},
    {"the prediction takes b's velocity", {0, 30, 0}, {0, 0, 0}, {0, 0, 0}, {0, 4.5f, 0}, 1, 1},
    {"coinciding now, in the shell one frame ahead", {7, 7, 7}, {0, 0, -25.5f}, {7, 7, 7}, {0, 0, 0}, 1, 1},
    {"in the shell now, far apart one frame ahead", {25.5f, 0, 0}, {3, 0, 0}, {0, 0, 0}, {-3, 0, 0}, 0, 0},
    {"radius 0, coinciding", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
    {"radius 0, apart", {0, -0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
    {"radius 0, meeting one frame ahead", {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
};

TEST(SpatialInarea, ContactShellOfEachVariant)
{
    for (const variant &v : variants) {
        for (const contact_row &c : contact_rows) {
            koule a = make(c.pa, c.va, c.r, c.r), b = make(c.pb, c.vb, c.r, c.r);
            int expected = v.half_shell ? c.half : c.thin;
            EXPECT_EQ(v.inarea(&a, &b), expected) << v.name << ": " << c.what;
            EXPECT_EQ(v.inarea(&b, &a), expected) << v.name << " with b first: " << c.what;
        }
    }
}

// The distance is rounded to single precision before it meets the limits: a distance a
// quarter unit in the last place below R (or above R - 1) counts as R (as R - 1).
TEST(SpatialInarea, DistanceRoundedToFloatBeforeTheLimits)
{
    const double u = std::ldexp(1.0, -19); // unit in the last place of floats in [16, 32)
    struct row {
        float sx, sy;
        float limit; // what the distance rounds to
        bool thin_only;
    };
    const row rows[] = {
        {static_cast<float>(26 - u), static_cast<float>(std::sqrt(39 * u)), 26.0f, false},
        {25.0f, static_cast<float>(std::sqrt(50 * u / 4)), 25.0f, true},
    };
    for (const row &r : rows) {
        double exact = std::sqrt(static_cast<double>(r.sx) * r.sx + static_cast<double>(r.sy) * r.sy);
        ASSERT_NE(exact, r.limit);
        ASSERT_EQ(static_cast<float>(exact), r.limit);
        for (const variant &v : variants) {
            if (r.thin_only && v.half_shell)
                continue;
            koule a = make({r.sx, r.sy, 0}, {0, 0, 0}, 1), b = make({0, 0, 0}, {0, 0, 0}, 1);
            EXPECT_EQ(v.inarea(&a, &b), 0) << v.name << " at distance " << exact;
        }
    }
}

// ---- impact ----

struct impact_row {
    const char *what;
    bod pa;
    vektor va;
    float ma;
    bod pb;
    vektor vb;
    float mb;
    vektor wa, wb; // worked by hand: damp by 0.8, exchange along the line of centres
    bool oblique = false; // no hand values: compared with the reference form below
};

const impact_row impact_rows[] = {
    {"equal masses head-on", {10, 0, 0}, {-1, 0, 0}, 1, {0, 0, 0}, {1, 0, 0}, 1, {0.8f, 0, 0}, {-0.8f, 0, 0}},
    {"equal masses moving apart", {10, 0, 0}, {1, 0, 0}, 1, {0, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {0.8f, 0, 0}},
    {"glancing", {10, 0, 0}, {0, 1, 0}, 1, {0, 0, 0}, {0, 0, 0}, 1, {0, 0.8f, 0}, {0, 0, 0}},
    // u_a' = 2 u_b - u_a = 0.8 + 0.8, u_b' = u_b
    {"a of mass 0", {10, 0, 0}, {-1, 0, 0}, 0, {0, 0, 0}, {0.5f, 0, 0}, 4, {1.6f, 0, 0}, {0.4f, 0, 0}},
    {"b of mass 0, along z", {0, 0, 5}, {0, 0, 1}, 3, {0, 0, 0}, {0, 0, -2}, 0, {0, 0, 0.8f}, {0, 0, 3.2f}},
    // along -y: u_a = -0.8, u_b = 0.8; u_a' = (2 (-0.8) + 2 * 0.8) / 4 = 0, u_b' = (-2 * 0.8 - 6 * 0.8) / 4
    {"masses 3 and 1 with parts across the line", {0, -8, 0}, {0.5f, 1, 0}, 3, {0, 0, 0}, {0, -1, 0.25f}, 1,
     {0.4f, 0, 0}, {0, 1.6f, 0.2f}},
    {"oblique, masses 7 and 2", {4, 6, 15}, {1, -2, 0.5f}, 7, {1, 2, 3}, {-0.3f, 0.2f, -1}, 2, {}, {}, true},
    {"oblique, equal masses", {-20.5f, 310, 44}, {0.125f, 0.2f, -0.05f}, 9, {-3, 297, 61}, {-0.2f, 0.015f, 0.1f}, 9,
     {}, {}, true},
    {"oblique, b light and a at rest", {250, 120, 7}, {0, 0, 0}, 39, {262, 131, 0}, {-0.245f, -0.13f, 0.04f}, 1,
     {}, {}, true},
};

// Each float store rounds by 6e-8 of the value, over a chain of about ten stores.
constexpr double tol = 2e-6;

void expect_vel(const vektor &got, const vektor &want, const std::string &where, double t = tol)
{
    EXPECT_NEAR(got.x, want.x, t) << where << " x";
    EXPECT_NEAR(got.y, want.y, t) << where << " y";
    EXPECT_NEAR(got.z, want.z, t) << where << " z";
}

vektor scaled(vektor v, double k) { return {float(v.x * k), float(v.y * k), float(v.z * k)}; }

// An independent form of the impact: unit normal, normal speeds, one-dimensional exchange.
void reference(koule a, koule b, vektor *wa, vektor *wb)
{
    double n[3] = {double(a.pos.x) - b.pos.x, double(a.pos.y) - b.pos.y, double(a.pos.z) - b.pos.z};
    double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double &c : n)
        c /= len;
    double va[3] = {0.8 * a.vel.x, 0.8 * a.vel.y, 0.8 * a.vel.z};
    double vb[3] = {0.8 * b.vel.x, 0.8 * b.vel.y, 0.8 * b.vel.z};
    double ua = va[0] * n[0] + va[1] * n[1] + va[2] * n[2];
    double ub = vb[0] * n[0] + vb[1] * n[1] + vb[2] * n[2];
    double ma = a.m, mb = b.m;
    double ua2 = (ua * (ma - mb) + 2 * mb * ub) / (ma + mb);
    double ub2 = (ub * (mb - ma) + 2 * ma * ua) / (ma + mb);
    float *oa[3] = {&wa->x, &wa->y, &wa->z}, *ob[3] = {&wb->x, &wb->y, &wb->z};
    for (int k = 0; k < 3; ++k) {
        *oa[k] = float(va[k] + (ua2 - ua) * n[k]);
        *ob[k] = float(vb[k] + (ub2 - ub) * n[k]);
    }
}

// Hand values where the line of centres is an axis, the reference form elsewhere; every impact
// keeps the damped momentum.
TEST(SpatialOdraz, ImpactCases)
{
    for (const variant &v : variants) {
        for (const impact_row &c : impact_rows) {
            std::string where = std::string(v.name) + ": " + c.what;
            koule a = make(c.pa, c.va, c.ma), b = make(c.pb, c.vb, c.mb);
            vektor wa = c.wa, wb = c.wb;
            if (c.oblique)
                reference(a, b, &wa, &wb);
            double t = c.oblique ? 1e-5 : tol; // oblique: stores of values up to 20 times larger
            v.odraz(&a, &b);
            expect_vel(a.vel, wa, where + ", a", t);
            expect_vel(b.vel, wb, where + ", b", t);
            EXPECT_EQ(a.pos.x, c.pa.x) << where;
            EXPECT_EQ(a.m, c.ma) << where;
            for (float vektor::*k : {&vektor::x, &vektor::y, &vektor::z})
                EXPECT_NEAR(double(c.ma) * (a.vel.*k) + double(c.mb) * (b.vel.*k),
                            0.8 * (double(c.ma) * (c.va.*k) + double(c.mb) * (c.vb.*k)), 1e-4)
                    << where << ", momentum";

            koule b2 = make(c.pb, c.vb, c.mb), a2 = make(c.pa, c.va, c.ma);
            v.odraz(&b2, &a2);
            expect_vel(a2.vel, wa, where + ", arguments exchanged, a", t);
            expect_vel(b2.vel, wb, where + ", arguments exchanged, b", t);

            v.odraz(&a, &b);
            expect_vel(a.vel, scaled(c.va, 0.64), where + ", twice, a", t);
            expect_vel(b.vel, scaled(c.vb, 0.64), where + ", twice, b", t);
        }
    }
}

// The width of the damping factor shows in the last place: 0.1 * 0.8 and 0.1 * 0.8f round apart.
TEST(SpatialOdraz, DampingFactorWidth)
{
    const float v0 = 0.1f;
    ASSERT_NE(float(v0 * 0.8), float(v0 * static_cast<double>(0.8f)));
    for (const variant &v : variants) {
        koule a = make({10, 0, 0}, {0, v0, 0}, 1), b = make({0, 0, 0}, {0, 0, 0}, 1);
        v.odraz(&a, &b);
        EXPECT_EQ(a.vel.y, float(v0 * v.damping)) << v.name;
        EXPECT_EQ(a.vel.x, 0.0f) << v.name;
        EXPECT_EQ(b.vel.y, 0.0f) << v.name;
    }
}

// Coinciding centres or a mass sum of 0: no impact at all rather than NaN in a ball.
TEST(SpatialOdraz, DegenerateImpactLeavesTheBalls)
{
    struct row {
        const char *what;
        bod pa;
        float ma;
        bod pb;
        float mb;
    };
    static const row rows[] = {
        {"coinciding centres", {5, 6, 7}, 3, {5, 6, 7}, 2},
        {"coinciding centres, one of them negative zero", {-0.0f, 0, 0}, 1, {0, 0, 0}, 1},
        {"both masses 0", {10, 0, 0}, 0, {0, 0, 0}, 0},
        {"masses 2 and -2", {3, 4, 0}, 2, {0, 0, 0}, -2},
        {"both at once", {1, 1, 1}, 0, {1, 1, 1}, 0},
    };
    const vektor va{0.3f, -0.7f, 0.1f}, vb{-0.2f, 0.05f, 0.9f};
    for (const variant &v : variants) {
        for (const row &r : rows) {
            koule a = make(r.pa, va, r.ma), b = make(r.pb, vb, r.mb);
            v.odraz(&a, &b);
            std::string where = std::string(v.name) + ": " + r.what;
            expect_vel(a.vel, va, where + ", a", 0.0);
            expect_vel(b.vel, vb, where + ", b", 0.0);
        }
    }
}

} // namespace
