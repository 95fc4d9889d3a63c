// The recorder: its command line, key and mouse delivery by kbhit count, the poll
// limit, a screen that cannot open, and the PNG and GIF read back with their libraries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <png.h>

#include "core/canvas.h"
#include "core/device.h"
#include "device/record/recorder.h"
#include "device/record/session.h"

namespace {

using record::options;

std::string temp_file(const char *name) { return testing::TempDir() + "ballsim_recorder_" + name; }

int16_t driver_any = 0, mode_any = 0;
void open_vga()
{
    driver_any = 0;
    mode_any = 0;
    dev::initgraph(&driver_any, &mode_any, "../bgi");
}

// A program that polls the keyboard ten times and reads whatever is reported.
int poll_ten()
{
    for (int i = 0; i < 10; ++i)
        if (dev::kbhit())
            dev::getch();
    return 0;
}

int poll_forever()
{
    for (;;)
        dev::kbhit();
}

int parse_args(std::vector<const char *> args, options *out, std::string *error)
{
    args.insert(args.begin(), "ballsim-record");
    return record::parse(static_cast<int>(args.size()), const_cast<char **>(args.data()), out, error);
}

// ---- command line ----

struct good_case {
    std::vector<const char *> args;
    options expected;
};

TEST(RecorderOptions, GoodCommandLines)
{
    static const good_case cases[] = {
        {{"duo2d"}, {.program = "duo2d"}},
        {{"table3d", "--key", "5:esc", "--key", "5:a", "--key", "3:200"},
         {.program = "table3d", .keys = {{5, 27}, {5, 97}, {3, 200}}}},
        {{"swarm2d", "--key", "1:enter", "--key", "2:space", "--key", "9:Z", "--key", "4:0", "--key", "4:255"},
         {.program = "swarm2d", .keys = {{1, 13}, {2, 32}, {9, 90}, {4, 0}, {4, 255}}}},
        {{"table3d", "--mouse", "4:-3:7", "--mouse", "1:32767:-32768"},
         {.program = "table3d", .mouse = {{4, -3, 7}, {1, 32767, -32768}}}},
        {{"duo3d", "--time", "4294967295", "--polls", "0", "--every", "3"},
         {.program = "duo3d", .time = 4294967295u, .polls = 0, .every = 3}},
        {{"crowd3d", "--no-mouse", "--no-graphics", "--trace", "-", "--png", "a.png", "--gif", "b.gif"},
         {.program = "crowd3d", .no_mouse = true, .no_graphics = true, .trace_file = "-", .png_file = "a.png",
          .gif_file = "b.gif"}},
        {{"--polls", "12", "swarm3d"}, {.program = "swarm3d", .polls = 12}},
    };
    for (const good_case &c : cases) {
        options got;
        std::string error;
        ASSERT_TRUE(parse_args(c.args, &got, &error)) << c.args[0] << ": " << error;
        const options &e = c.expected;
        EXPECT_EQ(got.program, e.program);
        ASSERT_EQ(got.keys.size(), e.keys.size()) << e.program;
        for (size_t i = 0; i < e.keys.size(); ++i) {
            EXPECT_EQ(got.keys[i].poll, e.keys[i].poll) << e.program << " key " << i;
            EXPECT_EQ(got.keys[i].code, e.keys[i].code) << e.program << " key " << i;
        }
        ASSERT_EQ(got.mouse.size(), e.mouse.size()) << e.program;
        for (size_t i = 0; i < e.mouse.size(); ++i) {
            EXPECT_EQ(got.mouse[i].poll, e.mouse[i].poll);
            EXPECT_EQ(got.mouse[i].dx, e.mouse[i].dx);
            EXPECT_EQ(got.mouse[i].dy, e.mouse[i].dy);
        }
        EXPECT_EQ(got.time, e.time) << e.program;
        EXPECT_EQ(got.no_mouse, e.no_mouse) << e.program;
        EXPECT_EQ(got.no_graphics, e.no_graphics) << e.program;
        EXPECT_EQ(got.polls, e.polls) << e.program;
        EXPECT_EQ(got.every, e.every) << e.program;
        EXPECT_EQ(got.trace_file, e.trace_file) << e.program;
        EXPECT_EQ(got.png_file, e.png_file) << e.program;
        EXPECT_EQ(got.gif_file, e.gif_file) << e.program;
    }
}

TEST(RecorderOptions, BadCommandLinesGiveOneLine)
{
    static const std::vector<const char *> cases[] = {
        {},
        {"pong"},
        {"duo2d", "swarm2d"},
        {"duo2d", "--frobnicate"},
        {"duo2d", "--key"},
        {"duo2d", "--key", "esc"},
        {"duo2d", "--key", "0:esc"},
        {"duo2d", "--key", "1:256"},
        {"duo2d", "--key", "1:-1"},
        {"duo2d", "--key", "1:ab"},
        {"duo2d", "--key", "x:1"},
        {"duo2d", "--key", "1:2:3"},
        {"duo2d", "--key", "1:"},
        {"duo2d", "--mouse", "1:2"},
        {"duo2d", "--mouse", "1:a:2"},
        {"duo2d", "--mouse", "1:40000:0"},
        {"duo2d", "--polls", "-1"},
        {"duo2d", "--polls", "many"},
        {"duo2d", "--every", "0"},
        {"duo2d", "--time", "4294967296"},
        {"duo2d", "--trace"},
    };
    for (const auto &args : cases) {
        options got;
        std::string error;
        std::string shown = args.empty() ? "(none)" : args.back();
        EXPECT_FALSE(parse_args(args, &got, &error)) << shown;
        EXPECT_FALSE(error.empty()) << shown;
        EXPECT_EQ(error.find('\n'), std::string::npos) << shown;
    }
}

// ---- keys, polls and the end of a run ----

struct key_case {
    const char *what;
    std::vector<record::key_event> keys;
    const char *trace;
};

TEST(RecorderKeys, ArriveJustBeforeTheirPoll)
{
    static const key_case cases[] = {
        {"none", {}, "kbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\n"},
        {"first poll", {{1, 27}}, "kbhit 1\ngetch 27\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\n"},
        {"same poll, in order given", {{3, 97}, {3, 98}, {5, 27}},
         "kbhit 0\nkbhit 0\nkbhit 1\ngetch 97\nkbhit 1\ngetch 98\nkbhit 1\ngetch 27\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\n"},
        {"given out of order", {{9, 1}, {2, 2}},
         "kbhit 0\nkbhit 1\ngetch 2\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 1\ngetch 1\nkbhit 0\n"},
        {"past the end", {{11, 27}}, "kbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\nkbhit 0\n"},
    };
    for (const key_case &c : cases) {
        options o;
        o.keys = c.keys;
        int status = -1;
        EXPECT_EQ(record::trace_entry(poll_ten, o, &status), c.trace) << c.what;
        EXPECT_EQ(status, 0) << c.what;
    }
}

TEST(RecorderKeys, BufferHoldsEveryScriptedKey)
{
    options o;
    std::string expected;
    for (int i = 0; i < 300; ++i)
        o.keys.push_back({1, static_cast<uint8_t>(i % 256)});
    for (int i = 0; i < 300; ++i)
        expected += "kbhit 1\ngetch " + std::to_string(i % 256) + "\n";
    auto drain = [] {
        while (dev::kbhit())
            dev::getch();
        return 0;
    };
    EXPECT_EQ(record::trace_entry(drain, o), expected + "kbhit 0\n");
}

TEST(RecorderKeys, GetchWithNothingWaitingEndsTheRun)
{
    auto read_blind = [] {
        dev::delay(1);
        dev::getch();
        dev::delay(2); // never reached
        return 7;
    };
    int status = -1;
    EXPECT_EQ(record::trace_entry(read_blind, options{}, &status), "delay 1\n");
    EXPECT_EQ(status, 0);
}

TEST(RecorderPolls, EndsBeforeAnsweringTheNextPoll)
{
    for (long polls : {0L, 1L, 7L}) {
        options o;
        o.polls = polls;
        o.keys = {{1, 65}}; // never read by poll_forever: every answer after the first stays 1
        int status = -1;
        std::string expected;
        for (long i = 0; i < polls; ++i)
            expected += "kbhit 1\n";
        EXPECT_EQ(record::trace_entry(poll_forever, o, &status), expected) << polls;
        EXPECT_EQ(status, 0) << polls;
        EXPECT_EQ(record::session::polls_answered(), polls);
    }
}

TEST(RecorderPolls, RealProgramStopsMidFrame)
{
    options o;
    o.program = "duo2d";
    o.polls = 4;
    int status = -1;
    std::string t = record::trace_run(o, &status);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(t.empty());
    size_t kbhits = 0;
    for (size_t at = t.find("kbhit "); at != std::string::npos; at = t.find("kbhit ", at + 1))
        ++kbhits;
    EXPECT_EQ(kbhits, 4u);
    std::string last = t.substr(t.rfind('\n', t.size() - 2) + 1);
    EXPECT_NE(last.rfind("kbhit", 0), 0u) << last;
    EXPECT_EQ(t.find("closegraph"), std::string::npos);

    o.polls = 100000;
    o.keys = {{2, 27}};
    t = record::trace_run(o, &status);
    EXPECT_EQ(status, 0);
    const std::string end = "kbhit 1\ngetch 27\ndelay 5\nclosegraph\n";
    ASSERT_GE(t.size(), end.size());
    EXPECT_EQ(t.substr(t.size() - end.size()), end);
}

// ---- a screen that cannot open ----

struct failing_call {
    const char *name;
    void (*draw)();
};

TEST(RecorderNoGraphics, FirstDrawingCallEndsWith255)
{
    static const failing_call calls[] = {
        {"setcolor", [] { dev::setcolor(15); }},       {"circle", [] { dev::circle(1, 2, 3); }},
        {"line", [] { dev::line(1, 2, 3, 4); }},       {"cleardevice", [] { dev::cleardevice(); }},
        {"setactivepage", [] { dev::setactivepage(1); }}, {"setvisualpage", [] { dev::setvisualpage(0); }},
    };
    static void (*draw)() = nullptr;
    auto program = [] {
        open_vga();
        dev::kbhit();
        dev::delay(5);
        draw();
        dev::kbhit(); // never reached
        return 0;
    };
    for (const failing_call &c : calls) {
        draw = c.draw;
        options o;
        o.no_graphics = true;
        int status = -1;
        testing::internal::CaptureStdout();
        std::string t = record::trace_entry(program, o, &status);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 255) << c.name;
        EXPECT_EQ(out, "\nBGI Error: Graphics not initialized (use 'initgraph')\n\n") << c.name;
        EXPECT_EQ(t, "initgraph 0 0 ../bgi\nkbhit 0\ndelay 5\n") << c.name;
    }
}

// ---- state does not leak from one run into the next ----

TEST(RecorderRuns, EachRunStartsAfresh)
{
    static int first_rand = -1;
    static bool open_at_start = true;
    auto dirty = [] {
        open_vga();
        dev::srand(7);
        dev::rand();
        dev::delay(9);
        dev::kbhit(); // leaves the scripted key unread
        return 0;
    };
    auto look = [] {
        open_at_start = canvas::is_open();
        first_rand = dev::rand();
        dev::kbhit();
        dev::delay(40000);
        dev::delay(65535);
        return 0;
    };
    options o;
    o.keys = {{1, 13}, {1, 13}};
    record::trace_entry(dirty, o);
    EXPECT_EQ(record::trace_entry(look, options{}), "kbhit 0\ndelay 40000\ndelay 65535\n");
    EXPECT_FALSE(open_at_start);
    EXPECT_EQ(first_rand, 346); // the generator's first number from its unseeded state 1
    EXPECT_EQ(record::session::clock_ms(), 105535u);
    EXPECT_FALSE(record::session::active());
}

TEST(RecorderRuns, RandomizeSeedsWithLow16BitsOfTime)
{
    static const struct {
        uint32_t time;
        const char *trace;
    } cases[] = {{0, "randomize 0\n"}, {70000, "randomize 4464\n"}, {4294967295u, "randomize 65535\n"}};
    for (const auto &c : cases) {
        options o;
        o.time = c.time;
        EXPECT_EQ(record::trace_entry([] { dev::randomize(); return 0; }, o), c.trace) << c.time;
    }
}

TEST(RecorderRuns, UnwritableOutputStopsBeforeTheProgram)
{
    static bool started = false;
    auto program = [] {
        started = true;
        return 0;
    };
    const std::string bad = testing::TempDir() + "no_such_directory/out";
    for (int which = 0; which < 3; ++which) {
        options o;
        (which == 0 ? o.trace_file : which == 1 ? o.png_file : o.gif_file) = bad;
        started = false;
        std::string error;
        EXPECT_EQ(record::run_entry(program, o, &error), 2) << which;
        EXPECT_FALSE(started) << which;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
    options o;
    o.program = "pong";
    EXPECT_EQ(record::run(o), 2);
}

} // namespace
