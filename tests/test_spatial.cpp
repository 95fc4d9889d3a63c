// duo3d, swarm3d, crowd3d: the three contact shells, both impact forms, and whole runs
// compared with a model of the frame loop and of the generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/koule.h"
#include "device/record/recorder.h"

using spatial::koule;

namespace duo3d {
int inarea(koule a, koule b);
void odraz(koule *a, koule *b);
} // namespace duo3d
namespace swarm3d {
int inarea(koule *a, koule *b);
void odraz(koule *a, koule *b);
} // namespace swarm3d
namespace crowd3d {
int inarea(koule *a, koule *b);
void odraz(koule *a, koule *b);
} // namespace crowd3d

namespace {

int duo3d_inarea(koule *a, koule *b) { return duo3d::inarea(*a, *b); }

struct variant {
    const char *name;
    int (*inarea)(koule *, koule *);
    void (*odraz)(koule *, koule *);
    bool half_shell; // inner limit R / 2 instead of R - 1
    double damping;  // the factor as the variant holds it
};

const variant variants[] = {
    {"duo3d", duo3d_inarea, duo3d::odraz, false, 0.8},
    {"swarm3d", swarm3d::inarea, swarm3d::odraz, false, 0.8},
    {"crowd3d", crowd3d::inarea, crowd3d::odraz, true, static_cast<double>(0.8f)},
};

koule make(bod p, vektor v, float m, float r = 13.0f) { return koule(p, v, m, r); }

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

// ---- whole programs ----

// The generator as documented: s = s * 22695477 + 1, bits 16..30; random(n) scales into 0..n-1.
struct lcg {
    uint32_t s;
    int random(int n)
    {
        s = s * 22695477u + 1u;
        return int((s >> 16) & 0x7FFF) * n / 32768;
    }
};

struct program {
    const char *name;
    int n;
    const variant *v;
    bool pulls;     // swarm3d, crowd3d: attraction before each contact test
    int start_r;    // radius range of the start scatter; 0: duo3d's fixed start scene
    bool enter_moving; // Enter gives speeds and radii up to 40 (duo3d), else rest and radii up to 10
    bool enter_depth;  // Enter draws pos.z (else z = 0)
};

const program programs[] = {
    {"duo3d", 2, &variants[0], false, 0, true, true},
    {"swarm3d", 20, &variants[1], true, 40, false, true},
    {"crowd3d", 30, &variants[2], true, 10, false, false},
};

// One ball's draws in their order: x, y, z (if drawn), three speeds (if moving), radius.
void scatter(koule *b, lcg &g, bool depth, bool moving, int rmax)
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

void start(const program &p, koule *b, lcg &g)
{
    if (p.start_r == 0) {
        b[0] = make({400, 200, 0}, {-0.5f, 0.1f, 0}, 40, 40);
        b[1] = make({100, 200, 0}, {0.1f, 0, 0.1f}, 40, 40);
    }
    for (int i = 0; i < p.n && p.start_r != 0; ++i)
        scatter(&b[i], g, true, true, p.start_r);
}

void enter(const program &p, koule *b, lcg &g)
{
    for (int i = 0; i < p.n; ++i)
        scatter(&b[i], g, p.enter_depth, p.enter_moving, p.enter_moving ? 40 : 10);
}

// Truncation toward zero; the centres of these runs stay far inside 16 bits.
int px(float v) { return int(std::trunc(v)); }

std::string circle(const koule &b, int color)
{
    return "setcolor " + std::to_string(color) + "\ncircle " + std::to_string(px(b.pos.x)) + " " +
           std::to_string(px(b.pos.y)) + " " + std::to_string(px(b.r)) + "\n";
}

// The frame loop as designed, on the model generator; each key arrives at its poll.
std::string model_trace(const program &p, uint32_t time, const std::vector<record::key_event> &keys)
{
    lcg g{time & 0xFFFFu};
    std::string t = "initgraph 0 0 ../bgi\nrandomize " + std::to_string(time & 0xFFFFu) + "\n";
    std::vector<koule> b(p.n);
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
                if (p.v->inarea(&b[i], &b[j]) == 1)
                    p.v->odraz(&b[i], &b[j]);
            }
        }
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

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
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

std::string run(const program &p, uint32_t time, const std::vector<record::key_event> &keys, long polls = 100000)
{
    record::options o;
    o.program = p.name;
    o.time = time;
    o.keys = keys;
    o.polls = polls;
    int status = -1;
    std::string t = record::trace_run(o, &status);
    EXPECT_EQ(status, 0) << p.name;
    return t;
}

// The first frame erases every ball where the scatter put it, so does the frame after
// Enter; Esc ends after that frame's pause.
TEST(SpatialPrograms, SeededScatterAndEnter)
{
    const uint32_t time = 0x2A3F17; // the seed is its low 16 bits
    for (const program &p : programs) {
        std::vector<std::string> t = lines_of(run(p, time, {{3, 13}, {4, 27}}));
        ASSERT_EQ(t.size(), size_t(2 + 4 * 4 * p.n + 12)) << p.name; // 4 lines a ball a frame
        EXPECT_EQ(t[1], "randomize " + std::to_string(time & 0xFFFF)) << p.name;
        lcg g{time & 0xFFFF};
        std::vector<koule> b(p.n);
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

// Hundreds of frames, with an ignored key, Enter and Esc, against the model of the frame loop.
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
        for (const scenario &s : scenarios) {
            std::vector<std::string> got = lines_of(run(p, s.time, s.keys));
            std::string diff = first_difference(got, lines_of(model_trace(p, s.time, s.keys)));
            EXPECT_EQ(diff, "") << p.name << " with time " << s.time;
        }
    }
}

// duo3d's start scene: ball 0 (-0.5, 0.1, 0) catches ball 1 (0.1, 0, 0.1), both of mass 40,
// meets it once about 400 frames in and both move apart on straight lines, read off the outlines.
TEST(Duo3dProgram, StartSceneMeetsOnceAndParts)
{
    const long frames = 1600;
    std::vector<int> x0, y0, x1, y1; // painted centres, frame 1 at index 0
    int n = 0;
    for (const std::string &l : lines_of(run(programs[0], 0, {}, frames))) {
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
