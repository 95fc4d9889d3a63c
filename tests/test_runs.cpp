// SPDX-License-Identifier: MIT
// The runs of one window or web page: a restart, a step back run unseen to the frame before,
// presses that come faster than a run collapsing into one, the pause at a replay's end,
// and a replay asked for while a run goes, seen from its start or unseen to a frame.
#include <gtest/gtest.h>

#include <cstdint>

#include "device/common/runs.h"

namespace {

using reruns = runs::schedule;

// Polls an unseen run from its start until it reaches its frame or is to stop; the polls
// answered when it did. limit guards a run that would never reach it.
int64_t run_unseen(reruns &r, int64_t limit = 1000)
{
    for (int64_t polls = 0; polls < limit; ++polls) {
        if (r.stop_here(polls))
            return -polls - 1;
        if (r.reached(polls))
            return polls;
    }
    return -1;
}

TEST(Reruns, RestartStopsAtTheNextPollAndBeginsLive)
{
    reruns r;
    EXPECT_FALSE(r.stop_here(40));
    r.restart();
    EXPECT_FALSE(r.step_back(40)) << "a step back while a restart is due";
    EXPECT_TRUE(r.stop_here(41));
    EXPECT_TRUE(r.stopped());
    EXPECT_EQ(r.next(), reruns::next_run::live);
    EXPECT_FALSE(r.stopped());
    EXPECT_FALSE(r.unseen());
    EXPECT_FALSE(r.stop_here(1));
}

TEST(Reruns, StepBackRunsUnseenToTheFrameBefore)
{
    reruns r;
    EXPECT_FALSE(r.step_back(0)) << "frame 0 has nothing before it";
    EXPECT_FALSE(r.stop_here(0));

    ASSERT_TRUE(r.step_back(10));
    EXPECT_FALSE(r.unseen()) << "unseen before the run has stopped";
    EXPECT_TRUE(r.stop_here(10));
    EXPECT_EQ(r.next(), reruns::next_run::again);
    EXPECT_TRUE(r.unseen());
    EXPECT_EQ(run_unseen(r), 9);
    EXPECT_FALSE(r.unseen());

    // Back to frame 0, one frame a press, and no further.
    for (int64_t frame = 9; frame > 0; --frame) {
        ASSERT_TRUE(r.step_back(frame));
        ASSERT_TRUE(r.stop_here(frame));
        r.next();
        ASSERT_EQ(run_unseen(r), frame - 1);
    }
    EXPECT_FALSE(r.step_back(0));
    EXPECT_FALSE(r.stop_here(0));
}

TEST(Reruns, PressesDuringAnUnseenRunCollapseIntoOne)
{
    reruns r;
    r.step_back(500);
    r.stop_here(500);
    r.next();
    // Three more presses while the run is at poll 100: it goes on, to 496.
    for (int64_t polls = 0; polls < 100; ++polls)
        ASSERT_FALSE(r.stop_here(polls) || r.reached(polls));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(r.step_back(500));
    EXPECT_EQ(run_unseen(r), 496);

    // Presses that take the frame below where the run already is: it starts again once.
    r.step_back(496);
    r.stop_here(496);
    r.next();
    for (int64_t polls = 0; polls < 300; ++polls)
        ASSERT_FALSE(r.stop_here(polls) || r.reached(polls));
    for (int i = 0; i < 250; ++i)
        r.step_back(496);
    EXPECT_TRUE(r.stop_here(300));
    EXPECT_EQ(r.next(), reruns::next_run::again);
    EXPECT_EQ(run_unseen(r), 245);

    // Far more presses than frames: frame 0, and no run past it.
    r.step_back(245);
    r.stop_here(245);
    r.next();
    int taken = 0;
    for (int i = 0; i < 1000; ++i)
        taken += r.step_back(245) ? 1 : 0;
    EXPECT_EQ(taken, 244);
    EXPECT_EQ(run_unseen(r), 0);
}

TEST(Reruns, AReplayPausesAtItsEndOnceAndARestartForgetsIt)
{
    reruns r;
    r.pause_at(300);
    EXPECT_FALSE(r.replay_ends(299));
    // A step back before the end keeps it: the run plays the same session again.
    r.step_back(120);
    r.stop_here(120);
    EXPECT_EQ(r.next(), reruns::next_run::again);
    EXPECT_EQ(run_unseen(r), 119);
    EXPECT_TRUE(r.replay_ends(300));
    EXPECT_FALSE(r.replay_ends(300));

    r.pause_at(50);
    r.restart();
    r.stop_here(20);
    r.next();
    EXPECT_FALSE(r.replay_ends(50)) << "a new run paused where the replay would have";
}

TEST(Reruns, AReplayAskedForStopsTheRunAndBeginsSeenOrUnseenToItsFrame)
{
    static const struct {
        int64_t frame;       // where the replay is seen from
        bool unseen;
        int64_t reached;     // where its unseen run is held; -1 when it is seen from the start
    } cases[] = {{0, false, -1}, {-5, false, -1}, {1, true, 1}, {250, true, 250}};
    for (const auto &c : cases) {
        reruns r;
        EXPECT_FALSE(r.stop_here(30));
        r.replay(c.frame);
        EXPECT_FALSE(r.step_back(30)) << "a step back while the replay is due";
        EXPECT_TRUE(r.stop_here(31)) << c.frame;
        EXPECT_EQ(r.next(), reruns::next_run::replay) << c.frame;
        EXPECT_EQ(r.unseen(), c.unseen) << c.frame;
        if (c.unseen) {
            EXPECT_EQ(run_unseen(r), c.reached) << c.frame;
        }
        EXPECT_FALSE(r.unseen()) << c.frame;
        EXPECT_FALSE(r.stop_here(c.reached + 1)) << c.frame;
    }

    // A restart asked after it makes the next run live again.
    reruns r;
    r.replay(40);
    r.restart();
    r.stop_here(3);
    EXPECT_EQ(r.next(), reruns::next_run::live);
    EXPECT_FALSE(r.unseen());
}

TEST(Reruns, ASeekBeforeTheFirstRunHoldsItAtItsFrameAndStepsBackFromThere)
{
    reruns r;
    r.seek(0);
    EXPECT_FALSE(r.unseen()) << "frame 0 is seen from the start";
    r.seek(60);
    EXPECT_TRUE(r.unseen());
    EXPECT_EQ(run_unseen(r), 60);
    // Held there, a step back runs it again to the frame before.
    ASSERT_TRUE(r.step_back(60));
    EXPECT_TRUE(r.stop_here(60));
    EXPECT_EQ(r.next(), reruns::next_run::again);
    EXPECT_EQ(run_unseen(r), 59);
    // A press while the seek still runs moves its frame.
    r.seek(80);
    for (int64_t polls = 0; polls < 10; ++polls)
        ASSERT_FALSE(r.stop_here(polls) || r.reached(polls));
    EXPECT_TRUE(r.step_back(80));
    EXPECT_EQ(run_unseen(r), 79);
}

TEST(Reruns, AJumpRunsAgainToAFrameBehindAndGoesOnUnseenToOneAhead)
{
    // Held at frame 200: back to 50 is a run from the start.
    reruns r;
    ASSERT_TRUE(r.go_to(50, 200));
    EXPECT_FALSE(r.unseen()) << "unseen before the run has stopped";
    EXPECT_TRUE(r.stop_here(200));
    EXPECT_EQ(r.next(), reruns::next_run::again);
    EXPECT_EQ(run_unseen(r), 50);

    // Held at 50, on to 120: the same run goes on, unseen, and is held there.
    ASSERT_TRUE(r.go_to(120, 50));
    EXPECT_TRUE(r.unseen());
    for (int64_t polls = 50; polls < 120; ++polls)
        ASSERT_FALSE(r.stop_here(polls) || r.reached(polls)) << polls;
    EXPECT_TRUE(r.reached(120));
    EXPECT_FALSE(r.unseen());

    // The frame it stands at: held there at once, no run.
    ASSERT_TRUE(r.go_to(120, 120));
    EXPECT_FALSE(r.stop_here(120));
    EXPECT_TRUE(r.reached(120));

    // A jump while a jump runs unseen: ahead of where it is, the same run takes it; behind,
    // it starts again once.
    ASSERT_TRUE(r.go_to(10, 120));
    r.stop_here(120);
    r.next();
    for (int64_t polls = 0; polls < 5; ++polls)
        ASSERT_FALSE(r.stop_here(polls) || r.reached(polls));
    ASSERT_TRUE(r.go_to(30, 5));
    EXPECT_EQ(run_unseen(r), 30);
    ASSERT_TRUE(r.go_to(90, 30));
    for (int64_t polls = 30; polls < 60; ++polls)
        ASSERT_FALSE(r.stop_here(polls) || r.reached(polls));
    ASSERT_TRUE(r.go_to(40, 60));
    EXPECT_TRUE(r.stop_here(60));
    EXPECT_EQ(r.next(), reruns::next_run::again);
    EXPECT_EQ(run_unseen(r), 40);

    // Held where a step back took it, a step back goes on from there.
    ASSERT_TRUE(r.step_back(40));
    r.stop_here(40);
    r.next();
    EXPECT_EQ(run_unseen(r), 39);

    EXPECT_FALSE(r.go_to(-1, 39));
    r.restart();
    EXPECT_FALSE(r.go_to(5, 39)) << "a jump while a restart is due";
}

} // namespace
