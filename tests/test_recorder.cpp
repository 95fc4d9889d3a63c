// The recorder: its command line, key and mouse delivery by kbhit count, the poll
// limit and a screen that cannot open. The PNG and GIF are in test_recorder_pictures.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/device.h"
#include "device/common/images.h"
#include "device/record/recorder.h"
#include "device/record/run_state.h"
#include "testing/recorder_testing.h"
#include "testing/run_state_testing.h"
#include "tests/traced.h"

namespace {

using record::options;

// A program that polls the keyboard ten times and reads whatever is reported.
int poll_ten()
{
    // Only kbhit counts as a poll, and at most one key is read after each, so two keys waiting
    // together take two of the ten polls.
    for (int i = 0; i < 10; ++i)
        if (dev::kbhit())
            dev::getch();
    return 0;
}

int poll_forever()
{
    // The loop has no exit of its own; a run of this program ends only through the poll limit.
    for (;;)
        dev::kbhit();
}

// Parses a command line written as one string, words split at spaces.
bool parse_line(const std::string &line, options *out, std::string *error)
{
    // The first word fills the place of argv[0], so an empty line becomes a command with no
    // arguments.
    std::vector<std::string> words{"ballsim-record"};
    // Two spaces in a row would yield an empty word, while a space at the very end adds nothing.
    for (size_t at = 0; at < line.size();) {
        size_t space = line.find(' ', at);
        words.push_back(line.substr(at, space == std::string::npos ? space : space - at));
        at = space == std::string::npos ? line.size() : space + 1;
    }
    std::vector<char *> argv;
    // The pointers are taken only once the word list is complete, because a growing vector may
    // move its strings and leave earlier pointers dangling.
    for (std::string &w : words)
        argv.push_back(w.data());
    return record::parse(static_cast<int>(argv.size()), argv.data(), out, error);
}

// Every field that the command line sets, as one line, so that a mismatch shows whole.
std::string describe(const options &o)
{
    std::string s = o.program + " keys";
    // Codes print as numbers, so unprintable ones such as 0 and 27 stay readable in a failure
    // message.
    for (const record::key_event &k : o.keys)
        s += " " + std::to_string(k.poll) + ":" + std::to_string(k.code);
    s += " mouse";
    for (const record::mouse_event &m : o.mouse)
        s += " " + std::to_string(m.poll) + ":" + std::to_string(m.dx) + ":" + std::to_string(m.dy);
    return s + " time " + std::to_string(o.time) + " polls " + std::to_string(o.polls) + " every " +
           std::to_string(o.every) + (o.no_mouse ? " no-mouse" : "") + (o.no_graphics ? " no-graphics" : "") +
           " trace '" + o.trace_file + "' png '" + o.png_file + "' gif '" + o.gif_file + "'";
}

// ---- command line ----

struct good_case {
    const char *line;
    options expected;
};

TEST(RecorderOptions, GoodCommandLines)
{
    // A key is a name, a single character or a decimal code, and digits are read as a code: "4:0"
    // means code 0, not the character '0', which is 48. Events keep the order of the command line
    // even when their polls do not ascend. The mouse and time rows use the ends of the 16-bit
    // signed and 32-bit unsigned ranges.
    static const good_case cases[] = {
        {"duo2d", {.program = "duo2d"}},
        {"table3d --key 5:esc --key 5:a --key 3:200", {.program = "table3d", .keys = {{5, 27}, {5, 97}, {3, 200}}}},
        {"swarm2d --key 1:enter --key 2:space --key 9:Z --key 4:0 --key 4:255",
         {.program = "swarm2d", .keys = {{1, 13}, {2, 32}, {9, 90}, {4, 0}, {4, 255}}}},
        {"table3d --mouse 4:-3:7 --mouse 1:32767:-32768", {.program = "table3d", .mouse = {{4, -3, 7}, {1, 32767, -32768}}}},
        {"duo3d --time 4294967295 --polls 0 --gif c.gif --every 3",
         {.program = "duo3d", .time = 4294967295u, .polls = 0, .gif_file = "c.gif", .every = 3}},
        {"crowd3d --no-mouse --no-graphics --trace - --png a.png --gif b.gif",
         {.program = "crowd3d", .no_mouse = true, .no_graphics = true, .trace_file = "-", .png_file = "a.png",
          .gif_file = "b.gif"}},
        {"--polls 12 swarm3d", {.program = "swarm3d", .polls = 12}},
    };
    for (const good_case &c : cases) {
        if (!images::available() && (!c.expected.png_file.empty() || !c.expected.gif_file.empty()))
            continue; // refused in a build without pictures, as the command-line tests check
        // A fresh object for each line lets options that the line does not mention be compared at
        // their defaults.
        options got;
        std::string error;
        ASSERT_TRUE(parse_line(c.line, &got, &error)) << c.line << ": " << error;
        EXPECT_EQ(describe(got), describe(c.expected)) << c.line;
    }
}

TEST(RecorderOptions, BadCommandLinesGiveOneLine)
{
    // Several rows sit one step outside a valid range: polls count from 1, so 0:esc is refused;
    // 256 does not fit a key's byte; 4294967296 is one above the largest time.
    static const char *const cases[] = {
        "",                        "--polls 5",             "pong",
        "duo2d swarm2d",           "duo2d --frobnicate",    "duo2d --key",
        "duo2d --key esc",         "duo2d --key 0:esc",     "duo2d --key 1:256",
        "duo2d --key 1:-1",        "duo2d --key 1:ab",      "duo2d --key x:1",
        "duo2d --key 1:2:3",       "duo2d --key 1:",        "duo2d --mouse 1:2",
        "duo2d --mouse 1:a:2",     "duo2d --mouse 1:40000:0", "duo2d --polls -1",
        "duo2d --polls many",      "duo2d --every 0",       "duo2d --time 4294967296",
        "duo2d --trace",
    };
    for (const char *line : cases) {
        options got;
        std::string error;
        EXPECT_FALSE(parse_line(line, &got, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
        EXPECT_EQ(error.find('\n'), std::string::npos) << line;
    }
}

// ---- keys, polls and the end of a run ----

std::string idle(int polls)
{
    // The trace of this many polls that each find no key waiting; the expected traces below are
    // built from it.
    std::string s;
    for (int i = 0; i < polls; ++i)
        s += "kbhit 0\n";
    return s;
}

struct key_case {
    const char *what;
    std::vector<record::key_event> keys;
    std::string trace;
};

TEST(RecorderKeys, ArriveJustBeforeTheirPoll)
{
    // In the second row both keys of poll 3 arrive before it is answered, but the program reads
    // one per poll: 97 after poll 3, 98 after poll 4 and 27 after poll 5. With two idle polls
    // before and five after, that makes ten.
    const key_case cases[] = {
        {"first poll", {{1, 27}}, "kbhit 1\ngetch 27\n" + idle(9)},
        {"same poll, in order given", {{3, 97}, {3, 98}, {5, 27}},
         idle(2) + "kbhit 1\ngetch 97\nkbhit 1\ngetch 98\nkbhit 1\ngetch 27\n" + idle(5)},
        {"given out of order", {{9, 1}, {2, 2}}, idle(1) + "kbhit 1\ngetch 2\n" + idle(6) + "kbhit 1\ngetch 1\n" + idle(1)},
        {"past the end", {{11, 27}}, idle(10)},
    };
    for (const key_case &c : cases) {
        options o;
        o.keys = c.keys;
        // Starting from -1 shows that the run itself stores the 0 checked below.
        int status = -1;
        EXPECT_EQ(record::trace_entry(poll_ten, o, &status), c.trace) << c.what;
        EXPECT_EQ(status, 0) << c.what;
    }
}

TEST(RecorderKeys, BufferHoldsEveryScriptedKey)
{
    options o;
    std::string expected;
    // All 300 keys are due at poll 1, so they must wait together without loss. The count passes
    // 256, so the codes wrap to 0 again, and a key of code 0 must count as a key too.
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
        // With no key to come, the run ends inside this call: it leaves no getch line in the
        // trace, and the status is 0 instead of the 7 that the program would return.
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
    // A limit of 0 ends the run at the first kbhit before it is answered, which leaves an empty
    // trace.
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
        // The count can still be read after the run, and it leaves out the unanswered poll that
        // ended it.
        EXPECT_EQ(record::run_state::polls_answered(), polls);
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
    // The search starts at size - 2 to step over the newline that closes the trace, and so finds
    // the one before the last line.
    std::string last = t.substr(t.rfind('\n', t.size() - 2) + 1);
    // Searching backwards from position 0 tests for a prefix only. The last line must not be a
    // poll: after the fourth answer the program carries on until its fifth kbhit stops it.
    EXPECT_NE(last.rfind("kbhit", 0), 0u) << last;
    // Stopping at the limit cuts the program off, so its own closing of the screen does not run.
    EXPECT_EQ(t.find("closegraph"), std::string::npos);

    // With the limit far away, Esc at poll 2 ends the program by its normal way out, and
    // closegraph is then the last line.
    o.polls = 100000;
    o.keys = {{2, 27}};
    t = record::trace_run(o, &status);
    EXPECT_EQ(status, 0);
    const std::string end = "kbhit 1\ngetch 27\ndelay 5\nclosegraph\n";
    // Without this check a shorter trace would make the subtraction below wrap around and substr
    // throw.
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
    // Each call gets a run of its own, since the first one to fail ends the program.
    static const failing_call calls[] = {
        {"setcolor", [] { dev::setcolor(15); }},       {"circle", [] { dev::circle(1, 2, 3); }},
        {"line", [] { dev::line(1, 2, 3, 4); }},       {"cleardevice", [] { dev::cleardevice(); }},
        {"setactivepage", [] { dev::setactivepage(1); }}, {"setvisualpage", [] { dev::setvisualpage(0); }},
    };
    for (const failing_call &c : calls) {
        // Opening the screen, polling and pausing still work and are traced without graphics; only
        // the drawing call ends the run.
        auto program = [&] {
            open_vga();
            dev::kbhit();
            dev::delay(5);
            c.draw();
            dev::kbhit(); // never reached
            return 0;
        };
        options o;
        o.no_graphics = true;
        int status = -1;
        // The error text goes to standard output, so the capture has to enclose the whole run.
        testing::internal::CaptureStdout();
        std::string t = record::trace_entry(program, o, &status);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 255) << c.name;
        EXPECT_EQ(out, "\nBGI Error: Graphics not initialized (use 'initgraph')\n\n") << c.name;
        // Neither the failing call nor the poll after it appears in the trace.
        EXPECT_EQ(t, "initgraph 0 0 ../bgi\nkbhit 0\ndelay 5\n") << c.name;
    }
}

// ---- state does not leak from one run into the next ----

TEST(RecorderRuns, EachRunStartsAfresh)
{
    // Both variables start at values that the checks below reject, so the test passes only if the
    // second program really sets them.
    int first_rand = -1;
    bool open_at_start = true;
    auto dirty = [] {
        open_vga();
        dev::srand(7);
        dev::rand();
        dev::delay(9);
        dev::kbhit(); // leaves the scripted key unread
        return 0;
    };
    auto look = [&] {
        open_at_start = canvas::is_open();
        first_rand = dev::rand();
        dev::kbhit();
        dev::delay(40000);
        dev::delay(65535);
        return 0;
    };
    options o;
    // Both keys are due at the first poll and neither is read, so a leftover would turn the next
    // run's kbhit 0 into 1.
    o.keys = {{1, 13}, {1, 13}};
    record::trace_entry(dirty, o);
    EXPECT_EQ(record::trace_entry(look, options{}), "kbhit 0\ndelay 40000\ndelay 65535\n");
    EXPECT_FALSE(open_at_start);
    EXPECT_EQ(first_rand, 346); // the generator's first number from its unseeded state 1
    // 40000 + 65535 is 105535: the clock goes beyond 16 bits, and the 9 ms of the run before are
    // not in it.
    EXPECT_EQ(record::run_state::clock_ms(), 105535u);
    EXPECT_FALSE(record::run_state::active());
}

TEST(RecorderRuns, RandomizeSeedsWithLow16BitsOfTime)
{
    // 70000 - 65536 leaves 4464, and the largest 32-bit time leaves 65535.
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
    bool started = false;
    auto program = [&] {
        started = true;
        return 0;
    };
    // The directory does not exist, so a file inside it cannot be created.
    const std::string bad = testing::TempDir() + "no_such_directory/out";
    for (int which = 0; which < 3; ++which) {
        options o;
        (which == 0 ? o.trace_file : which == 1 ? o.png_file : o.gif_file) = bad;
        // Cleared on each pass so that a start in one pass cannot be taken for a start in the
        // next.
        started = false;
        std::string error;
        EXPECT_EQ(record::run_entry(program, o, &error), 2) << which;
        EXPECT_FALSE(started) << which;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
    options o;
    // An unknown program gives the same status 2 as an output that cannot be written.
    o.program = "pong";
    EXPECT_EQ(record::run(o), 2);
}

// ---- the mouse driver behind interrupt 33h ----

// The register block kept between calls, as a program's wrapper keeps its own.
struct driver_calls {
    // The block outlives each call, so whatever one reply leaves in bx, cx and dx goes into the
    // next call.
    dev::regs regs{};
    void call(uint16_t function)
    {
        regs.ax = function;
        // The same block serves as input and output; a register that the driver leaves alone
        // therefore keeps its value.
        dev::int86(0x33, &regs, &regs);
    }
};

struct driver_case {
    bool no_mouse;
    dev::regs start;
    const char *trace;
};

TEST(RecorderMouse, RepliesOfResetShowAndState)
{
    // A trace line holds the function number, then ax, bx, cx and dx after the call as signed
    // 16-bit numbers, so 0xFFF9 shows as -7. In the second row reset replaces only ax and bx (9
    // becomes 2), show changes nothing, and function 3 overwrites bx, cx and dx.
    static const driver_case cases[] = {
        {false, {}, "int33 0 -1 2 0 0\nint33 1 1 2 0 0\nint33 3 3 0 320 175\n"},
        // registers a reply does not set keep what the program left in them
        {false, {0, 9, 6, 0xFFF9, 0, 0, 0, 0}, "int33 0 -1 2 6 -7\nint33 1 1 2 6 -7\nint33 3 3 0 320 175\n"},
        // no driver: every register comes back as it went in
        {true, {}, "int33 0 0 0 0 0\nint33 1 1 0 0 0\nint33 3 3 0 0 0\n"},
        {true, {0, 9, 6, 0xFFF9, 0, 0, 0, 0}, "int33 0 0 9 6 -7\nint33 1 1 9 6 -7\nint33 3 3 9 6 -7\n"},
    };
    for (const driver_case &c : cases) {
        driver_calls driver{c.start};
        auto program = [&] {
            driver.call(0);
            driver.call(1);
            driver.call(3);
            return 0;
        };
        options o;
        o.no_mouse = c.no_mouse;
        // This motion must not show in the replies: function 3 reports 320 175 in spite of it.
        o.mouse = {{1, 50, 50}};
        EXPECT_EQ(record::trace_entry(program, o), c.trace) << c.no_mouse << " " << c.start.bx;
    }
}

TEST(RecorderMouse, MotionScriptedForAPollIsReadInThatFrame)
{
    // Like the table program: reset once, then each frame reads the motion and polls.
    driver_calls driver;
    auto program = [&] {
        driver.call(0);
        // The motion is read before the poll of the same frame, so what is scripted for poll 2 has
        // to be there as soon as poll 1 is answered.
        for (int frame = 0; frame < 4; ++frame) {
            driver.call(11);
            dev::kbhit();
        }
        return 0;
    };
    options o;
    // The two entries for poll 2 are not adjacent and still add up: 3 + 1 = 4 and -4 + 1 = -3. The
    // one for poll 9 lies beyond the four frames and is never read.
    o.mouse = {{1, 5, 5}, {2, 3, -4}, {4, -7, 0}, {2, 1, 1}, {9, 8, 8}};
    EXPECT_EQ(record::trace_entry(program, o), "int33 0 -1 2 0 0\n"                 // the reset clears poll 1's motion
                                                "int33 11 11 2 0 0\nkbhit 0\n"     // frame 1
                                                "int33 11 11 2 4 -3\nkbhit 0\n"    // frame 2: both motions of poll 2
                                                "int33 11 11 2 0 0\nkbhit 0\n"     // read and cleared
                                                "int33 11 11 2 -7 0\nkbhit 0\n");
}

} // namespace
