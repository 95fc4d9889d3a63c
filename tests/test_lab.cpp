// The lab readout: what it reads of watched balls and the impacts the programs report, and
// what the programs show with it, the elastic impact of duo2d, the damped contacts of
// swarm2d and the friction of the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/koule.h"
#include "core/lab.h"
#include "device/common/lab_readout.h"
#include "device/record/recorder.h"
#include "table/physics.h"
#include "tests/spatial_cases.h"
#include "tests/traced.h"

namespace duo2d {
void odraz(planar::koule *a, planar::koule *b);
} // namespace duo2d
namespace swarm2d {
void odraz(planar::koule *a, planar::koule *b);
} // namespace swarm2d

namespace {

// ---- the readings themselves ----

TEST(LabReading, SumsOfTheWatchedBallsInDouble)
{
    EXPECT_EQ(lab::read().balls, 0);
    spatial::koule balls[3];
    balls[0] = spatial::koule(bod{0, 0, 0}, vektor{1, 2, 2}, 2, 1);      // |v| 3
    balls[1] = spatial::koule(bod{5, 0, 0}, vektor{-0.5f, 0, 0}, 4, 1);  // |v| 0.5
    balls[2] = spatial::koule(bod{9, 0, 0}, vektor{0.1f, 0, -3}, 0, 1);  // massless
    {
        lab::watch watching(balls);
        lab::reading r = lab::read();
        EXPECT_EQ(r.balls, 3);
        EXPECT_DOUBLE_EQ(r.kinetic, 2 * 9 / 2.0 + 4 * 0.25 / 2);
        EXPECT_DOUBLE_EQ(r.px, 2 - 2.0);
        EXPECT_DOUBLE_EQ(r.py, 4);
        EXPECT_DOUBLE_EQ(r.pz, 4);
        EXPECT_DOUBLE_EQ(r.momentum, std::sqrt(32.0));

        // read when asked: a change of a ball shows in the next reading
        balls[1].vel.x = 0.5f;
        EXPECT_DOUBLE_EQ(lab::read().px, 4);
    }
    EXPECT_EQ(lab::read().balls, 0) << "the balls are still watched after their scope ended";
}

TEST(LabReading, PlanarBallsIgnoreTheirZAndTheTableCountsItsOwn)
{
    planar::koule first(0, 0, 3, 4, 2, 1), second(0, 0, 0, -1, 1, 1);
    first.vel.z = 100; // carried along by the planar record but never its own
    {
        lab::watch watching(first, second);
        lab::reading r = lab::read();
        EXPECT_EQ(r.balls, 2);
        EXPECT_DOUBLE_EQ(r.kinetic, 25.0 + 0.5);
        EXPECT_DOUBLE_EQ(r.pz, 0);
        EXPECT_DOUBLE_EQ(r.momentum, std::hypot(6.0, 7.0));
    }
    table3d::koule rack[2];
    rack[1].vel = vektor{0, 0, -2};
    rack[1].m = 20;
    lab::watch watching(rack);
    EXPECT_DOUBLE_EQ(lab::read().kinetic, 40);
    EXPECT_DOUBLE_EQ(lab::read().pz, -40);
}

// ---- the impacts reported ----

// Each program's impact routine for two balls, struck once on a pair at a and b with both
// masses m, the first ball moving towards the second.
struct impact_routine {
    const char *program;
    void (*strike)(bod a, bod b, float m);
    bool skips_massless; // returns early for a mass sum of 0; duo2d's would divide by it
};

template <void (*odraz)(planar::koule *, planar::koule *)> void planar_strike(bod a, bod b, float m)
{
    planar::koule first(a.x, a.y, 1, 0, m, 10), second(b.x, b.y, -1, 0, m, 10);
    odraz(&first, &second);
}

template <class ball, void (*odraz)(ball *, ball *)> void spatial_strike(bod a, bod b, float m)
{
    ball first(a, vektor{1, 0, 0}, m, 10), second(b, vektor{-1, 0, 0}, m, 10);
    odraz(&first, &second);
}

const impact_routine routines[] = {
    {"duo2d", planar_strike<duo2d::odraz>, false},
    {"swarm2d", planar_strike<swarm2d::odraz>, true},
    {"duo3d", spatial_strike<spatial::koule, duo3d::odraz>, true},
    {"swarm3d", spatial_strike<spatial::koule, swarm3d::odraz>, true},
    {"crowd3d", spatial_strike<spatial::koule, crowd3d::odraz>, true},
    {"table3d", spatial_strike<table3d::koule, table3d::odraz>, true},
};

// An impact routine reports each pair it works and none that it skips: coinciding centres
// have no line of centres, and a mass sum of 0 nothing to share.
TEST(LabImpacts, EachRoutineReportsThePairsItWorksAndNotThoseItSkips)
{
    struct pair_case {
        const char *what;
        bod a, b;
        float m;
    };
    const pair_case pairs[] = {
        {"meeting", {100, 100, 0}, {115, 100, 0}, 1},
        {"coinciding centres", {100, 100, 0}, {100, 100, 0}, 1},
        {"massless", {100, 100, 0}, {115, 100, 0}, 0},
    };
    for (const impact_routine &r : routines) {
        for (const pair_case &c : pairs) {
            if (c.m == 0 && !r.skips_massless)
                continue;
            int64_t before = -1, after = -1;
            traced_on_screen([&] { // duo2d draws the split lines, table3d clicks
                before = lab::read().impacts;
                r.strike(c.a, c.b, c.m);
                after = lab::read().impacts;
            });
            bool skipped = c.a.x == c.b.x || c.m == 0;
            EXPECT_EQ(after - before, skipped ? 0 : 1) << r.program << ", " << c.what;
        }
    }
}

TEST(LabImpacts, CountedFromTheWatchOnAndNoLongerOnceNothingIsWatched)
{
    spatial::koule balls[2];
    lab::impact{&balls[0], &balls[1]};
    {
        lab::watch watching(balls);
        EXPECT_EQ(lab::read().impacts, 0) << "a new watch starts the count";
        lab::impact{&balls[0], &balls[1]};
        lab::impact{&balls[0], &balls[1]};
        EXPECT_EQ(lab::read().impacts, 2);
        EXPECT_EQ(lab::read().balls, 2);
    }
    EXPECT_EQ(lab::read().impacts, 0);
    EXPECT_STREQ(lab::note(), "");
}

// The impacts handed to the listener, each as its routine ended.
std::vector<lab::hit> heard;
void hear(const lab::hit &h) { heard.push_back(h); }

bool same(const vektor &a, const vektor &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A pair is known by the balls' addresses among the watched ones, in the order the routine
// got them, -1 for a ball not watched; it is handed over with the velocities found and left,
// a planar ball's z as 0 however its record holds it, and a skipped pair gives nothing.
TEST(LabImpacts, TheListenerHearsThePairFoundAndLeft)
{
    planar::koule first(100, 100, 1, 0, 2, 10), second(115, 100, -1, 0, 2, 10), stray(130, 100, 0, 0, 2, 10);
    first.vel.z = second.vel.z = 7;
    heard.clear();
    traced_on_screen([&] { // under the recorder, which resets the lab first; duo2d draws
        lab::watch watching(first, second);
        EXPECT_EQ(lab::ball(1).pos.x, 115);
        EXPECT_EQ(lab::ball(0).vel.z, 0) << "a planar ball's z";
        lab::listen(hear);
        duo2d::odraz(&second, &first);
        duo2d::odraz(&first, &stray);
        planar::koule on_top = first;
        duo2d::odraz(&first, &on_top); // coinciding centres: skipped
        lab::listen(nullptr);
    });
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].a, 1);
    EXPECT_EQ(heard[0].b, 0);
    EXPECT_TRUE(same(heard[0].va, {-1, 0, 0}) && same(heard[0].vb, {1, 0, 0}));
    EXPECT_TRUE(same(heard[0].ua, {1, 0, 0}) && same(heard[0].ub, {-1, 0, 0})) << "equal masses swap";
    EXPECT_EQ(heard[1].a, 0);
    EXPECT_EQ(heard[1].b, -1);
    EXPECT_TRUE(same(heard[1].va, heard[0].ub)) << "found as the impact before left it";
    EXPECT_EQ(lab::ball(0).m, 0) << "nothing is watched any more";

    // A spatial pair keeps its z; table3d's damping writes into the balls before the
    // exchange, and still the found velocities are those the routine was given.
    table3d::koule rack[2];
    rack[0] = table3d::koule(bod{0, 0, 20}, vektor{0, 0, -1}, 1, 10);
    rack[1] = table3d::koule(bod{0, 0, 5}, vektor{0, 0, 0.5f}, 1, 10);
    heard.clear();
    traced_on_screen([&] { // table3d clicks
        lab::watch watching(rack);
        lab::listen(hear);
        table3d::odraz(&rack[0], &rack[1]);
        lab::listen(nullptr);
    });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].a, 0);
    EXPECT_EQ(heard[0].b, 1);
    EXPECT_TRUE(same(heard[0].va, {0, 0, -1}) && same(heard[0].vb, {0, 0, 0.5f}));
    EXPECT_TRUE(same(heard[0].ua, rack[0].vel) && same(heard[0].ub, rack[1].vel));
    EXPECT_NE(heard[0].ua.z, -1);
}

// ---- whole programs through the recorder ----

// The readings of a run, one per keyboard poll, taken while the program waits in the poll:
// the trace goes to an unbuffered stream whose writer reads the lab at every kbhit line.
// Also marks the polls of the frames that drew a line (duo2d's impact).
struct lab_log {
    std::vector<lab::reading> at_poll;
    std::vector<bool> drew_line;
    std::string note; // the program's, at the last poll
    std::string partial;
    bool line_in_frame = false;

    void take(const std::string &line)
    {
        if (line.compare(0, 5, "line ") == 0)
            line_in_frame = true;
        if (line.compare(0, 6, "kbhit ") != 0)
            return;
        at_poll.push_back(lab::read());
        note = lab::note();
        drew_line.push_back(line_in_frame);
        line_in_frame = false;
    }

    static ssize_t write(void *self, const char *data, size_t size)
    {
        auto *log = static_cast<lab_log *>(self);
        log->partial.append(data, size);
        for (size_t nl; (nl = log->partial.find('\n')) != std::string::npos;) {
            log->take(log->partial.substr(0, nl));
            log->partial.erase(0, nl + 1);
        }
        return static_cast<ssize_t>(size);
    }
};

lab_log run_with_lab(record::options o)
{
    lab_log log;
    cookie_io_functions_t io{nullptr, &lab_log::write, nullptr, nullptr};
    std::FILE *sink = fopencookie(&log, "w", io);
    EXPECT_NE(sink, nullptr);
    std::setvbuf(sink, nullptr, _IONBF, 0);
    o.trace_stream = sink;
    EXPECT_EQ(record::run(o), 0);
    std::fclose(sink);
    return log;
}

TEST(LabRuns, NothingIsWatchedOnceTheProgramHasEnded)
{
    record::options o;
    o.program = "swarm3d";
    o.polls = 3;
    lab_log log = run_with_lab(o);
    ASSERT_EQ(log.at_poll.size(), 3u);
    EXPECT_EQ(log.at_poll[0].balls, 20);
    EXPECT_EQ(lab::read().balls, 0);
}

TEST(LabRuns, Duo2dKeepsEnergyAndMomentumThroughItsImpact)
{
    record::options o;
    o.program = "duo2d";
    o.polls = 600;
    lab_log log = run_with_lab(o);
    ASSERT_EQ(log.at_poll.size(), 600u);

    size_t impact = 0;
    for (size_t p = 0; p < log.drew_line.size(); ++p)
        if (log.drew_line[p]) {
            ASSERT_EQ(impact, 0u) << "a second impact at poll " << p + 1;
            impact = p;
        }
    ASSERT_GT(impact, 0u) << "no impact in 600 frames";
    const lab::reading &before = log.at_poll[impact - 1], &after = log.at_poll[impact];
    EXPECT_EQ(before.balls, 2);
    EXPECT_EQ(impact + 1, 416u) << "the poll after the impact";
    EXPECT_EQ(before.impacts, 0);
    EXPECT_EQ(after.impacts, 1) << "the frame that drew the split lines reported no impact";
    EXPECT_EQ(log.at_poll.back().impacts, 1);

    // The impact rounds every working value to a float: the unit normal, the two parts of
    // each velocity, the exchanged normal parts and the new components, each within half an
    // ulp (2^-24 of itself). A velocity passes through some ten such roundings, so each
    // component moves by up to about 10 * 2^-24 = 6e-7 of the speed; energy, quadratic in
    // the speeds, twice that. 4e-6 of the totals leaves a factor of three over that sum.
    constexpr double bound = 4e-6;
    EXPECT_NEAR(after.kinetic, before.kinetic, bound * before.kinetic);
    EXPECT_NEAR(after.px, before.px, bound * before.momentum);
    EXPECT_NEAR(after.py, before.py, bound * before.momentum);
    EXPECT_NEAR(after.momentum, before.momentum, bound * before.momentum);
}

TEST(LabRuns, Swarm2dLosesEnergyInItsDampedContacts)
{
    // Enter at the first poll scatters the balls at rest. The pull, linear in distance,
    // then swings every ball towards the common centre; until they meet, the kinetic
    // energy only grows, and by far less than a tenth in a frame. A damped contact keeps
    // 0.8 of both speeds, 0.64 of the pair's energy: a drop in one frame.
    record::options o;
    o.program = "swarm2d";
    o.time = 2024;
    o.polls = 3000;
    o.keys = {{1, 13}};
    lab_log log = run_with_lab(o);
    ASSERT_EQ(log.at_poll.size(), 3000u);

    size_t first_drop = 0;
    double worst = 0;
    for (size_t p = 2; p < log.at_poll.size(); ++p) {
        double was = log.at_poll[p - 1].kinetic, now = log.at_poll[p].kinetic;
        if (now < was && first_drop == 0)
            first_drop = p;
        if (was > 0 && 1 - now / was > worst)
            worst = 1 - now / was;
        // the pull alone never takes a tenth: such a fall is the frame's impacts
        if (was > 0 && 1 - now / was > 0.1) {
            EXPECT_GT(log.at_poll[p].impacts, log.at_poll[p - 1].impacts) << "a fall without impacts at poll " << p + 1;
        }
    }
    ASSERT_GT(first_drop, 2u) << "the energy never fell";
    EXPECT_GT(log.at_poll[first_drop - 1].kinetic, 0);
    EXPECT_GT(worst, 0.1) << "no frame lost a tenth of the energy";
    // the first fall is a contact's, not a drift: it is large
    double first_loss = 1 - log.at_poll[first_drop].kinetic / log.at_poll[first_drop - 1].kinetic;
    EXPECT_GT(first_loss, 0.01);
    EXPECT_GT(log.at_poll[first_drop].impacts, log.at_poll[first_drop - 1].impacts);
}

TEST(LabRuns, Table3dFrictionBringsAShotBackToRest)
{
    // The balls fall onto the cloth and settle; then a shot of 40 steps. They keep a small
    // bounce on the cloth, so rest is the energy before the shot, not zero.
    constexpr int64_t shot = 1500, steps = 40;
    record::options o;
    o.program = "table3d";
    o.time = 2666;
    o.polls = shot + steps + 2000;
    for (int64_t p = shot; p <= shot + steps; ++p)
        o.keys.push_back({p, 32});
    lab_log log = run_with_lab(o);
    ASSERT_EQ(log.at_poll.size(), static_cast<size_t>(o.polls));

    auto horizontal = [](const lab::reading &r) { return std::hypot(r.px, r.py); };
    double resting = log.at_poll[shot - 2].kinetic;
    double peak = 0;
    size_t quiet = 0, settled = 0;
    for (size_t p = shot; p < log.at_poll.size(); ++p) {
        double h = horizontal(log.at_poll[p]);
        peak = std::max(peak, h);
        if (quiet == 0 && peak > 0 && h < peak / 1000)
            quiet = p;
        if (quiet && settled == 0 && std::fabs(log.at_poll[p].kinetic - resting) < 0.01 * resting)
            settled = p;
    }
    EXPECT_GT(peak, 100 * horizontal(log.at_poll[shot - 2])) << "the shot did not move the cue ball";
    ASSERT_GT(quiet, 0u) << "the horizontal momentum never fell below a thousandth of its peak " << peak;
    ASSERT_GT(settled, 0u) << "the energy never came back to within 1 % of " << resting;
    EXPECT_LE(quiet - (shot + steps), 2000u);
    EXPECT_LE(settled - (shot + steps), 2000u);
    EXPECT_NEAR(log.at_poll.back().kinetic, resting, 0.01 * resting) << "the energy did not stay at rest";
}

// Each program's note is readable whole in the readout: no line past its width, no more
// lines than it has room for; table3d's, which the rack at rest needs, is there.
TEST(LabRuns, EveryNoteFitsTheReadout)
{
    for (const char *program : {"duo2d", "swarm2d", "duo3d", "swarm3d", "crowd3d", "table3d"}) {
        record::options o;
        o.program = program;
        o.polls = 1;
        lab_log log = run_with_lab(o);
        ASSERT_EQ(log.at_poll.size(), 1u) << program;
        std::vector<std::string> lines;
        for (size_t from = 0; from < log.note.size();) {
            size_t end = std::min(log.note.find('\n', from), log.note.size());
            lines.push_back(log.note.substr(from, end - from));
            from = end + 1;
        }
        EXPECT_LE(lines.size(), static_cast<size_t>(lab_readout::text::most - lab_readout::text::figures)) << program;
        for (const std::string &line : lines)
            EXPECT_LE(line.size(), static_cast<size_t>(lab_readout::text::width)) << program << ": " << line;
        if (std::string(program) == "table3d") {
            EXPECT_NE(log.note.find("at rest"), std::string::npos) << log.note;
        }
    }
}

} // namespace
