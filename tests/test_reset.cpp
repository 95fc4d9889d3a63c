// core::reset: every piece of process state back to its start, whatever a run left behind,
// as a restart needs it after a program was stopped in the middle of a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/canvas.h"
#include "core/device.h"
#include "core/koule.h"
#include "core/lab.h"
#include "core/reset.h"
#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/traced.h"

namespace {

struct after_reset {
    bool open = true, page_black = false;
    int first_rand = 0, second_rand = 0, waiting = -1, balls = -1;
    dev::regs motion{};
};

// Leaves state in every corner, resets, and looks at each again into seen. The recorder
// scripts a key and mouse motion for the first poll, so a key waits and the counters hold motion.
int leave_everything_behind(after_reset &seen)
{
    open_vga();
    dev::setcolor(4);
    dev::circle(320, 240, 100);
    dev::line(0, 0, 639, 479);
    dev::srand(999);
    dev::rand();
    spatial::koule balls[4];
    lab::watch watching(balls);
    if (!dev::kbhit()) // poll 1: the key has arrived and waits, unread
        return 1;

    core::reset();

    seen.open = canvas::is_open();
    const uint8_t *p = canvas::page(0);
    seen.page_black = std::all_of(p, p + canvas::max_width * canvas::max_height, [](uint8_t c) { return c == 0; });
    seen.first_rand = dev::rand();
    seen.second_rand = dev::rand();
    seen.balls = lab::read().balls;
    seen.waiting = dev::kbhit();
    seen.motion.ax = 11;
    dev::int86(0x33, &seen.motion, &seen.motion);
    return 0;
}

TEST(Reset, PutsEveryPieceOfStateBackToItsStart)
{
    record::options o;
    o.keys = {{1, 13}, {2, 27}};
    o.mouse = {{2, 40, -9}};
    after_reset seen;
    int status = -1;
    std::string trace = record::trace_entry([&] { return leave_everything_behind(seen); }, o, &status);
    EXPECT_EQ(status, 0);

    EXPECT_FALSE(seen.open);
    EXPECT_TRUE(seen.page_black);
    EXPECT_EQ(seen.first_rand, 346) << "the generator is not back at state 1";
    EXPECT_EQ(seen.second_rand, 130);
    EXPECT_EQ(seen.balls, 0);
    EXPECT_EQ(seen.waiting, 0) << "a key read before the reset still waits";
    EXPECT_EQ(seen.motion.cx, 0) << "mouse motion counted before the reset is still there";
    EXPECT_EQ(seen.motion.dx, 0);
    // The trace ends with the last call before the reset: nothing after it is traced.
    EXPECT_EQ(trace.substr(trace.rfind('\n', trace.size() - 2) + 1), "kbhit 1\n");
    EXPECT_EQ(canvas::current().height, 480) << "the mode is the detected one again";
}

TEST(Reset, KeysAndMotionScriptedForLaterPollsStillCome)
{
    // Only what had arrived is dropped: the recorder's script goes on after a reset.
    int later = -1;
    record::options o;
    o.keys = {{1, 'x'}, {3, 'y'}};
    record::trace_entry(
        [&] {
            dev::kbhit(); // poll 1: x arrives
            core::reset();
            dev::kbhit(); // poll 2: nothing
            later = dev::kbhit() ? dev::getch() : -1; // poll 3: y
            return 0;
        },
        o);
    EXPECT_EQ(later, 'y');
}

TEST(Reset, AStoppedRunLeavesNothingToTheNext)
{
    // table3d cut off in the middle of a charging shot with the mouse moving, then run
    // whole: the second run is the first one's own trace, line for line.
    record::options o;
    o.program = "table3d";
    o.time = 31;
    o.mouse = {{5, 30, -12}, {40, -7, 3}};
    o.keys = {{30, 32}, {31, 32}, {32, 32}, {33, 32}};
    o.polls = 31;
    std::string stopped = record::trace_run(o);
    o.polls = 120;
    std::string whole = record::trace_run(o);
    std::string again = record::trace_run(o);
    EXPECT_EQ(whole.compare(0, stopped.size(), stopped), 0);
    EXPECT_EQ(again, whole);
}

} // namespace
