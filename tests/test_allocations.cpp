// Nothing in a program's frame loop allocates.
#include <gtest/gtest.h>

#include <string>

#include "device/record/recorder.h"
#include "tests/allocation_counter.h"
#include "tests/scratch_folder.h"

namespace {

class FrameLoop : public ::testing::TestWithParam<const char *> {};

// Runs of different lengths allocate the same: nothing in the frame loop allocates, nor
// in the lab's tables, written as the run goes (two of them to devices that take anything).
TEST_P(FrameLoop, AllocatesNothing)
{
    scratch_folder folder("ballsim_allocations");
    auto count = [&](long polls, bool tables) {
        record::options o;
        o.program = GetParam();
        o.polls = polls;
        o.time = 77;
        o.keys = {{polls / 2, 13}};
        if (tables) {
            o.lab_file = "/dev/null";
            o.balls_file = "/dev/zero";
            o.impacts_file = folder.path("impacts" + std::to_string(polls) + ".csv"); // a new file each
        }
        long before = allocation_counter::count();
        EXPECT_EQ(record::run(o), 0);
        return allocation_counter::count() - before;
    };
    long short_run = count(500, false);
    EXPECT_EQ(count(5000, false), short_run);
    long short_tables = count(300, true);
    EXPECT_EQ(count(1500, true), short_tables) << "with the lab's tables";
}

INSTANTIATE_TEST_SUITE_P(Programs, FrameLoop,
                         ::testing::Values("duo2d", "swarm2d", "duo3d", "swarm3d", "crowd3d", "table3d"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
