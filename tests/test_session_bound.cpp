// Session files and their bound: past session_file::max_bytes a file is refused, by its
// size where it has one and unread, or once a byte more has come from a device or a pipe;
// under it, reading takes memory a few times the file's size, its name held once.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "device/common/arguments.h"
#include "device/common/session_file.h"
#include "device/record/recorder.h"
#include "tests/allocation_counter.h"

namespace {

using session_file::max_bytes;

// Named for the process: tests run side by side.
std::string temp_file(const std::string &name)
{
    return testing::TempDir() + "ballsim_bound_" + std::to_string(getpid()) + "_" + name;
}

// A file of text, then zeros to size: sparse, so that a large one costs no disk.
std::string sized(const std::string &name, const std::string &text, off_t size)
{
    const std::string path = temp_file(name);
    std::ofstream(path) << text;
    EXPECT_EQ(truncate(path.c_str(), size), 0) << path;
    return path;
}

// The window's reading of @path: "error MESSAGE" or the run's polls.
std::string window_reads(const std::string &path)
{
    const std::string at = "@" + path;
    const char *argv[] = {"duo2d", at.c_str()};
    arguments::list args;
    session_file::log run;
    std::string error;
    if (!session_file::expand(2, argv, &args, &error) || !session_file::read_run(args.items, "duo2d", &run, &error))
        return "error " + error;
    return "polls " + std::to_string(run.polls);
}

TEST(SessionFileBound, FilesPastItAreRefusedInOneLine)
{
    // A run, then zeros in its last line's comment up to the size.
    const std::string run = "duo2d\n--polls 3\n#";
    const off_t bound = static_cast<off_t>(max_bytes);
    const struct {
        const char *what;
        std::string path;
        bool refused;
    } cases[] = {
        {"a file of the bound's size", sized("at.session", run, bound), false},
        {"a byte past the bound", sized("past.session", run, bound + 1), true},
        {"a sparse file of zeros", sized("zeros.session", "", bound + 1), true},
        {"a gigabyte, unread", sized("huge.session", run, off_t{1} << 30), true},
        {"a device without end", "/dev/zero", true},
    };
    for (const auto &c : cases) {
        const std::string read = window_reads(c.path);
        if (c.refused) {
            EXPECT_EQ(read, "error " + session_file::too_large(c.path)) << c.what;
            EXPECT_NE(read.find("is over 64 MiB"), std::string::npos) << c.what << ": " << read;
        } else {
            EXPECT_EQ(read, "polls 3") << c.what;
        }
        // the recorder refuses alike, before any output
        std::string at = "@" + c.path, trace = temp_file("trace.txt");
        std::vector<char *> argv{const_cast<char *>("ballsim-record"), at.data(), const_cast<char *>("--trace"),
                                 trace.data()};
        record::options o;
        std::string error;
        EXPECT_EQ(!record::parse(static_cast<int>(argv.size()), argv.data(), &o, &error), c.refused) << c.what;
        EXPECT_EQ(error, c.refused ? session_file::too_large(c.path) : "") << c.what;
        EXPECT_NE(access(trace.c_str(), F_OK), 0) << c.what << ": the trace was touched";
        if (c.path.rfind("/dev/", 0) != 0)
            std::remove(c.path.c_str());
    }
}

// A file's text handed over whole, as the web page hands it, meets the same bound.
TEST(SessionFileBound, TextPastItIsRefused)
{
    for (size_t size : {max_bytes, max_bytes + 1}) {
        std::string text = "duo2d\n#";
        text.resize(size, ' ');
        arguments::list args;
        std::string error;
        EXPECT_EQ(session_file::split(std::move(text), "the session file", &args, &error), size == max_bytes) << size;
        EXPECT_EQ(error, size == max_bytes ? "" : session_file::too_large("the session file"));
    }
}

// A pipe has no size: it is read to its end in blocks, past the first one.
TEST(SessionFileBound, PipesAreReadWhole)
{
    std::string text = "duo2d\n";
    for (int poll = 1; text.size() < 300000; ++poll)
        text += "--key " + std::to_string(poll) + ":13\n";
    text += "--polls 77\n";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        for (size_t at = 0; at < text.size();) {
            ssize_t n = write(ends[1], text.data() + at, text.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        close(ends[1]);
    });
    const std::string read = window_reads("/dev/fd/" + std::to_string(ends[0]));
    writer.join();
    close(ends[0]);
    EXPECT_EQ(read, "polls 77");
}

// The heap that reading a session takes at its most, over the file's size: a window's
// reading of the run, and the recorder's command line.
TEST(SessionFileBound, MemoryIsAFewTimesTheFile)
{
    // A long name, which every argument once held a copy of.
    const std::string path = temp_file(std::string(200, 'n') + ".session");
    std::string text = "# ballsim 1.1.0 session\nduo2d\n--time 7\n";
    for (int poll = 1000000; text.size() < (size_t{4} << 20); ++poll)
        text += poll % 2 ? "--mouse " + std::to_string(poll) + ":1:-1\n" : "--key " + std::to_string(poll) + ":13\n";
    text += "--polls 5\n";
    std::ofstream(path) << text;

    allocation_counter::reset_most_held();
    long long before = allocation_counter::held();
    EXPECT_EQ(window_reads(path), "polls 5");
    const double window = static_cast<double>(allocation_counter::most_held() - before) / text.size();

    std::string at = "@" + path;
    std::vector<char *> argv{const_cast<char *>("ballsim-record"), at.data()};
    record::options o;
    std::string error;
    allocation_counter::reset_most_held();
    before = allocation_counter::held();
    EXPECT_TRUE(record::parse(static_cast<int>(argv.size()), argv.data(), &o, &error)) << error;
    const double recorder = static_cast<double>(allocation_counter::most_held() - before) / text.size();
    std::remove(path.c_str());

    // 5.4 and 5.6 as written; each argument once held a copy of the name, 39 times the file
    EXPECT_LT(window, 7.0) << "times the file's size";
    EXPECT_LT(recorder, 7.0) << "times the file's size";
}

} // namespace
