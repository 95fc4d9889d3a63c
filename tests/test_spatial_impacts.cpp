// duo3d, swarm3d, crowd3d: the three contact shells and both impact forms. Whole runs,
// compared with a model of the frame loop and of the generator, are in test_spatial_programs.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "tests/spatial_cases.h"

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

// ---- impact to the last bit ----

// Oblique pairs of unequal mass with every component non-zero. The expected velocities come
// from an independent double-precision evaluation of the formulas in their written order,
// with float rounding at each store; a build that keeps any of those values wider than a
// float (a missed store, packed vector arithmetic) misses in the last bits.
struct exact_row {
    koule a, b;
    int contact; // what inarea says of the pair
    vektor wa, wb;
};

// Every duo3d row comes out otherwise with swarm3d's denominator L * L, and every swarm3d row
// with duo3d's N.N; the first pair is in both tables.
const exact_row duo3d_exact[] = {
    {make({102, 110, 106}, {-0.095f, -0.21f, -0.165f}, 7, 7), make({100, 100, 100}, {0.11f, 0.165f, -0.16f}, 17, 17), 0,
     {-0x1.0b72f8p-7f, 0x1.5e992p-3f, 0x1.24ec2cp-4f}, {0x1.ec10fp-5f, -0x1.f6715p-8f, -0x1.b1c432p-3f}},
    {make({370, 306, 182}, {-0.155f, 0.1f, -0.025f}, 17, 17), make({364, 330, 161}, {-0.145f, -0.075f, 0.05f}, 16, 16), 1,
     {-0x1.924242p-4f, -0x1.7b9a5cp-6f, 0x1.1fd69p-4f}, {-0x1.25b128p-3f, 0x1.9676c8p-5f, -0x1.ca0e58p-5f}},
    {make({131, 81, 331}, {0.175f, 0.12f, -0.235f}, 4, 4), make({138, 77, 347}, {-0.245f, 0.08f, 0.16f}, 15, 15), 1,
     {0x1.e66c34p-3f, 0x1.49f802p-5f, 0x1.1dc1c6p-5f}, {-0x1.c6a97ep-3f, 0x1.43017ap-4f, 0x1.18d746p-4f}},
    {make({296, 314, 24}, {-0.185f, -0.025f, 0.24f}, 33, 33), make({270, 265, 55}, {-0.085f, 0.235f, -0.185f}, 31, 31), 1,
     {-0x1.760b78p-8f, 0x1.fc3ed2p-3f, 0x1.6e138ap-6f}, {-0x1.c17ae8p-3f, -0x1.8f3a6p-4f, 0x1.0b1378p-5f}},
};

const exact_row swarm3d_exact[] = {
    {make({102, 110, 106}, {-0.095f, -0.21f, -0.165f}, 7, 7), make({100, 100, 100}, {0.11f, 0.165f, -0.16f}, 17, 17), 0,
     {-0x1.0b730cp-7f, 0x1.5e991ap-3f, 0x1.24ec26p-4f}, {0x1.ec10fp-5f, -0x1.f67116p-8f, -0x1.b1c43p-3f}},
    {make({470, 263, 354}, {-0.04f, 0.17f, 0.115f}, 22, 22), make({450, 283, 372}, {0.105f, 0.08f, -0.085f}, 12, 12), 1,
     {0x1.a510dcp-5f, 0x1.aee6f8p-5f, 0x1.158ce2p-6f}, {-0x1.1a362ep-4f, 0x1.bc35b6p-3f, 0x1.1d1ebep-4f}},
    {make({552, 102, 350}, {-0.035f, -0.19f, -0.04f}, 26, 26), make({585, 74, 390}, {-0.09f, 0.175f, -0.115f}, 33, 33), 1,
     {-0x1.3f2d54p-3f, -0x1.6489d2p-5f, -0x1.7ee8dp-3f}, {0x1.d6b196p-6f, 0x1.bebc2ap-5f, 0x1.ed1616p-6f}},
    {make({378, 384, 358}, {-0.25f, -0.115f, 0.075f}, 11, 11), make({389, 394, 342}, {-0.215f, 0.245f, -0.25f}, 12, 12), 1,
     {-0x1.7bcfc6p-6f, 0x1.199312p-4f, -0x1.93d85ep-3f}, {-0x1.5619fp-2f, 0x1.8e8db2p-5f, 0x1.24ecfap-5f}},
};

// Each row differs from the decomposition form, with either width of 0.8, in all six
// components.
const exact_row crowd3d_exact[] = {
    {make({88, 165, 175}, {0.105f, 0.09f, 0.035f}, 4, 4), make({92, 169, 177}, {-0.195f, -0.175f, 0.105f}, 3, 3), 1,
     {-0x1.3d899ep-4f, -0x1.6eb086p-4f, -0x1.b039bep-5f}, {0x1.e651ap-5f, 0x1.34b208p-4f, 0x1.8890dcp-3f}},
    {make({491, 356, 282}, {0.11f, -0.035f, 0.02f}, 9, 9), make({481, 360, 279}, {-0.075f, 0.01f, -0.045f}, 3, 3), 1,
     {0x1.13405p-6f, 0x1.f7508p-12f, -0x1.5f45dap-8f}, {0x1.3a92ap-3f, -0x1.3d31b8p-4f, 0x1.cc1008p-6f}},
    {make({267, 19, 256}, {0.115f, -0.21f, 0.055f}, 2, 2), make({266, 15, 258}, {-0.08f, 0.145f, -0.17f}, 4, 4), 1,
     {0x1.6aa898p-3f, 0x1.60e7fep-3f, -0x1.025f84p-3f}, {-0x1.b462f6p-4f, -0x1.bbab2p-5f, -0x1.a1245p-5f}},
    {make({83, 281, 360}, {-0.07f, -0.21f, -0.19f}, 8, 8), make({79, 273, 348}, {0.115f, 0.01f, 0.025f}, 9, 9), 1,
     {0x1.5572b8p-6f, -0x1.d5372p-7f, 0x1.419f44p-4f}, {0x1.844268p-6f, -0x1.076216p-3f, -0x1.7ab0d4p-3f}},
};

struct exact_table {
    const variant &v;
    std::span<const exact_row> rows;
};

TEST(SpatialOdraz, ObliqueImpactsToTheLastBit)
{
    const exact_table tables[] = {{variants[0], duo3d_exact}, {variants[1], swarm3d_exact}, {variants[2], crowd3d_exact}};
    for (const exact_table &t : tables) {
        for (size_t i = 0; i < t.rows.size(); i++) {
            const exact_row &r = t.rows[i];
            std::string where = std::string(t.v.name) + " row " + std::to_string(i);
            koule a = r.a, b = r.b;
            EXPECT_EQ(t.v.inarea(&a, &b), r.contact) << where;
            t.v.odraz(&a, &b);
            expect_vel(a.vel, r.wa, where + ", a", 0.0);
            expect_vel(b.vel, r.wb, where + ", b", 0.0);
            // Swapping the balls negates N and every projection, which rounds alike.
            koule a2 = r.a, b2 = r.b;
            t.v.odraz(&b2, &a2);
            expect_vel(a2.vel, r.wa, where + ", arguments exchanged, a", 0.0);
            expect_vel(b2.vel, r.wb, where + ", arguments exchanged, b", 0.0);
        }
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
