// SPDX-License-Identifier: MIT
// The viewer's pacing: frames per refresh at each speed, pause and single step, the
// program's pauses and the impact click as the speed changes them.
#include <gtest/gtest.h>

#include <vector>

#include "device/common/pacing.h"

namespace {

struct speed_case {
    int speed;
    int frames_per_refresh, refreshes_per_frame;
    double pause_of_80ms;
    bool click;
    const char *label;
};

const speed_case speeds[] = {
    {-3, 1, 8, 80, true, "x1/8"}, {-2, 1, 4, 80, true, "x1/4"}, {-1, 1, 2, 80, true, "x1/2"},
    {0, 1, 1, 80, true, "x1"},    {1, 2, 1, 40, true, "x2"},    {2, 4, 1, 20, true, "x4"},
    {3, 8, 1, 10, false, "x8"},   {4, 16, 1, 5, false, "x16"},  {5, 32, 1, 2.5, false, "x32"},
    {6, 64, 1, 1.25, false, "x64"},
};

TEST(Pacing, EachSpeedSetsFramesRefreshesPausesAndClick)
{
    for (const speed_case &c : speeds) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(pacing::frames_per_refresh(c.speed), c.frames_per_refresh);
        EXPECT_EQ(pacing::refreshes_per_frame(c.speed), c.refreshes_per_frame);
        EXPECT_DOUBLE_EQ(pacing::pause_ms(c.speed, 80), c.pause_of_80ms);
        EXPECT_EQ(pacing::pause_ms(c.speed, 0), 0.0);
        EXPECT_EQ(pacing::click_heard(c.speed), c.click);
        EXPECT_EQ(pacing::speed_label(c.speed), c.label);
    }
}

// The refreshes shown at each of the first polls let through.
std::vector<int> shown(pacing::pacer &p, int polls)
{
    std::vector<int> out;
    for (int i = 0; i < polls; ++i)
        out.push_back(p.release());
    return out;
}

TEST(Pacing, SpeedSpreadsFramesOverRefreshes)
{
    pacing::pacer p;
    EXPECT_EQ(shown(p, 3), (std::vector<int>{1, 1, 1}));
    p.faster();
    p.faster();
    EXPECT_EQ(p.speed(), 2);
    // Four frames a refresh: the picture is shown after every fourth.
    EXPECT_EQ(shown(p, 8), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
    p.normal_speed();
    p.slower();
    p.slower();
    EXPECT_EQ(shown(p, 2), (std::vector<int>{4, 4}));
    EXPECT_EQ(p.frame(), 13);
}

TEST(Pacing, SpeedStopsAtBothEnds)
{
    pacing::pacer p;
    for (int i = 0; i < 20; ++i)
        p.faster();
    EXPECT_EQ(p.speed(), pacing::fastest);
    for (int i = 0; i < 20; ++i)
        p.slower();
    EXPECT_EQ(p.speed(), pacing::slowest);
}

TEST(Pacing, PauseHoldsAndStepLetsOneFrameThrough)
{
    pacing::pacer p;
    p.step(); // not paused: nothing to step
    EXPECT_FALSE(p.holding());
    shown(p, 5);
    p.toggle_pause();
    EXPECT_TRUE(p.paused());
    EXPECT_TRUE(p.holding());

    p.step();
    EXPECT_FALSE(p.holding());
    EXPECT_EQ(p.release(), 1); // a stepped frame is shown at once
    EXPECT_TRUE(p.holding());
    EXPECT_EQ(p.frame(), 6);

    // Steps asked for faster than they run are all taken, one frame each.
    p.step();
    p.step();
    EXPECT_EQ(shown(p, 2), (std::vector<int>{1, 1}));
    EXPECT_TRUE(p.holding());
    EXPECT_EQ(p.frame(), 8);

    // At speed 8 a step is still one frame, shown at once.
    p.faster();
    p.faster();
    p.faster();
    p.step();
    EXPECT_EQ(p.release(), 1);
    EXPECT_TRUE(p.holding());

    p.toggle_pause();
    EXPECT_FALSE(p.holding());
    EXPECT_EQ(shown(p, 8), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(Pacing, ResumingDropsStepsNotYetTaken)
{
    pacing::pacer p;
    p.toggle_pause();
    p.step();
    p.step();
    p.toggle_pause();
    p.toggle_pause();
    EXPECT_TRUE(p.holding());
}

TEST(Pacing, GoingToAFrameCountsOnFromItAndShowsTheNext)
{
    // A run made again to frame 40 at speed 8, with steps asked and not taken: the next
    // frame is 41 and is shown, then one in eight again; paused, it holds at once.
    pacing::pacer p;
    for (int i = 0; i < 3; ++i)
        p.faster();
    shown(p, 100);
    p.toggle_pause();
    p.step();
    p.step();
    p.go_to(40);
    EXPECT_EQ(p.frame(), 40);
    EXPECT_TRUE(p.holding()) << "the steps asked before the run began again were kept";
    p.toggle_pause();
    EXPECT_EQ(shown(p, 9), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(p.frame(), 49);
}

} // namespace
