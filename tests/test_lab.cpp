// The lab readout: what it reads of watched balls, and what the programs show with it, the
// elastic impact of duo2d, the damped contacts of swarm2d and the friction of the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/koule.h"
#include "core/lab.h"
#include "device/record/recorder.h"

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

// ---- whole programs through the recorder ----

// The readings of a run, one per keyboard poll, taken while the program waits in the poll:
// the trace goes to an unbuffered stream whose writer reads the lab at every kbhit line.
// Also marks the polls of the frames that drew a line (duo2d's impact).
struct lab_log {
    std::vector<lab::reading> at_poll;
    std::vector<bool> drew_line;
    std::string partial;
    bool line_in_frame = false;

    void take(const std::string &line)
    {
        if (line.compare(0, 5, "line ") == 0)
            line_in_frame = true;
        if (line.compare(0, 6, "kbhit ") != 0)
            return;
        at_poll.push_back(lab::read());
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
    }
    ASSERT_GT(first_drop, 2u) << "the energy never fell";
    EXPECT_GT(log.at_poll[first_drop - 1].kinetic, 0);
    EXPECT_GT(worst, 0.1) << "no frame lost a tenth of the energy";
    // the first fall is a contact's, not a drift: it is large
    double first_loss = 1 - log.at_poll[first_drop].kinetic / log.at_poll[first_drop - 1].kinetic;
    EXPECT_GT(first_loss, 0.01);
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

} // namespace
