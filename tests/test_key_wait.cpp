// SPDX-License-Identifier: MIT
// The live backends' wait for a key: the backend's pump runs until a code waits, and the
// viewer is told of the code read, so that an Esc let through a pause and dropped by the
// program pauses the run again at the next poll.
#include <gtest/gtest.h>

#include <cstdint>

#include "device/common/input_latch.h"
#include "device/common/key_wait.h"
#include "device/common/viewer.h"

namespace {

TEST(KeyWait, PumpsUntilACodeWaitsAndAnEscReadPausesAgainAtTheNextPoll)
{
    static const struct {
        bool paused;       // Esc pressed while paused, or while running
        uint8_t code;      // what the program then waits for and reads
        bool paused_after; // at the poll after the read
    } cases[] = {
        {true, 27, true},   // the Esc let through is read (and dropped): paused again
        {true, 32, false},  // a space read first: the Esc is still to come, the run goes on
        {false, 27, false}, // an Esc while running is the program's alone
    };
    constexpr int pumps_before_key = 3;
    viewer::start("table3d", viewer::backend{});
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.paused ? "paused" : "running") << ", code " << int(c.code));
        input::latch &in = input::live();
        in.start_live(0);
        viewer::count_from_start();
        if (viewer::paused())
            viewer::apply(viewer::action::pause);
        if (c.paused)
            viewer::apply(viewer::action::pause);
        viewer::escape_while_paused();
        EXPECT_FALSE(viewer::paused()) << "the run goes on until the program reads";

        int pumps = 0;
        int code = key_wait::wait([&] {
            if (++pumps == pumps_before_key) {
                in.put(1, &c.code, 1);
                in.poll(); // the key joins as the poll returns
            }
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(pumps, pumps_before_key);
        EXPECT_FALSE(in.waiting());
        viewer::poll_begins();
        EXPECT_EQ(viewer::paused(), c.paused_after);
    }
    if (viewer::paused())
        viewer::apply(viewer::action::pause);
}

} // namespace
