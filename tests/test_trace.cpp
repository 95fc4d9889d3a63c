// The trace as the recorder writes it to a file: the very bytes of the trace kept in
// memory, whatever the stream's buffering, and a write error that ends the run with status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "device/record/recorder.h"
#include "testing/recorder_testing.h"

namespace {

std::string file_text(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TraceFile, HoldsTheBytesOfTheTraceInMemory)
{
    // Runs long enough to fill the file's buffer many times over; table3d brings negative
    // numbers (the mouse driver's -1, picture points left of the page) and initgraph's text.
    struct run_case {
        const char *program;
        int64_t polls;
    };
    static const run_case runs[] = {{"duo2d", 3000}, {"table3d", 2500}, {"crowd3d", 400}};
    const std::string name = testing::TempDir() + "ballsim_trace_file.txt";
    for (const run_case &c : runs) {
        record::options o;
        o.program = c.program;
        o.polls = c.polls;
        o.time = 4242;
        o.mouse = {{10, -300, 25}};
        o.keys = {{100, 32}, {101, 32}, {102, 32}, {1500, 13}};
        std::string memory = record::trace_run(o);
        o.trace_file = name;
        ASSERT_EQ(record::run(o), 0) << c.program;
        std::string file = file_text(name);
        EXPECT_GT(file.size(), 100000u) << c.program;
        EXPECT_TRUE(file == memory) << c.program << ": the file differs from the trace in memory";
    }
    std::remove(name.c_str());
}

TEST(TraceFile, AWriteErrorEndsTheRunWithStatus2)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    // A short run whose whole trace waits in the buffer until the end: the error comes
    // from the last flush, and still counts.
    for (int64_t polls : {5, 20000}) {
        record::options o;
        o.program = "duo2d";
        o.polls = polls;
        o.trace_file = "/dev/full";
        std::string error;
        EXPECT_EQ(record::run(o, &error), 2) << polls;
        EXPECT_FALSE(error.empty()) << polls;
    }
}

} // namespace
