// Nothing in a program's frame loop allocates.
#include <gtest/gtest.h>

#include <string>

#include "device/record/recorder.h"
#include "tests/allocation_counter.h"

namespace {

class FrameLoop : public ::testing::TestWithParam<const char *> {};

// Runs of different lengths allocate the same: nothing in the frame loop allocates.
TEST_P(FrameLoop, AllocatesNothing)
{
    auto count = [](long polls) {
        record::options o;
        o.program = GetParam();
        o.polls = polls;
        o.time = 77;
        o.keys = {{polls / 2, 13}};
        long before = allocation_counter::count();
        record::run(o);
        return allocation_counter::count() - before;
    };
    long short_run = count(500);
    EXPECT_EQ(count(5000), short_run);
}

INSTANTIATE_TEST_SUITE_P(Programs, FrameLoop,
                         ::testing::Values("duo2d", "swarm2d", "duo3d", "swarm3d", "crowd3d", "table3d"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
