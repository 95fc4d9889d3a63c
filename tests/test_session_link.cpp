// SPDX-License-Identifier: MIT
// Links: a run and its frame packed and unpacked as they were, compactly; bytes that are
// no link, or a session the window would refuse, are refused with one line, as the session
// files' reader refuses a file; no prefix of a link passes for a shorter one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device/common/session_link.h"

namespace {

using session_file::log;

// Session runs are packed into link bytes and read back, and bytes built by hand are fed to the
// same reader to see them refused. Each check goes through one string: unpacked() gives either the
// text of describe() or "refused: " and the error, so a run that came back changed and a wrong
// refusal both show as a readable difference. run_of() builds the runs for pack(), while raw
// writes the layout itself, independently of pack(), to reach values that a packed session should
// not hold.
std::string describe(const log &run)
{
    std::string text = run.program + " time " + std::to_string(run.time) + (run.no_mouse ? " no-mouse" : "");
    session_file::in_poll_order(
        run, [&](const session_file::key_event &k) { text += " k" + std::to_string(k.poll) + ":" + std::to_string(k.code); },
        [&](const session_file::mouse_event &m) {
            text += " m" + std::to_string(m.poll) + ":" + std::to_string(m.dx) + ":" + std::to_string(m.dy);
        });
    return text + " polls " + std::to_string(run.polls);
}

log run_of(const char *program, uint32_t time, int64_t polls, std::vector<session_file::key_event> keys,
           std::vector<session_file::mouse_event> motion = {}, bool no_mouse = false)
{
    log run;
    run.program = program;
    run.time = time;
    run.polls = polls;
    run.keys = std::move(keys);
    run.motion = std::move(motion);
    run.no_mouse = no_mouse;
    return run;
}

// Unpacked for program: the run as describe() gives it and the frame, or the error.
std::string unpacked(const std::vector<uint8_t> &bytes, const char *program, int64_t *frame = nullptr)
{
    // An empty vector may give a null data() with size 0, so unpack() has to judge by the size
    // before it reads a byte.
    log run;
    // Written to *frame only on success; after a refusal the caller's own value stays, so a -1 set
    // beforehand cannot pass for an unpacked frame.
    int64_t shown = -1;
    std::string error;
    if (!session_link::unpack(bytes.data(), bytes.size(), program, &run, &shown, &error)) {
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        return "refused: " + error;
    }
    if (frame)
        *frame = shown;
    return describe(run);
}

TEST(SessionLink, UnpacksAsPacked)
{
    // The rows sit on the limits: the largest 32-bit time, 1000000000000 polls, a frame at 0 and
    // at the last poll, two keys in one poll, a key and motion sharing poll 41, and both ends of
    // the 16-bit motion range.
    const struct {
        log run;
        int64_t frame;
    } cases[] = {
        {run_of("duo2d", 0, 0, {}), 0},
        {run_of("swarm2d", 11, 150, {{32, 13}, {92, 13}}), 150},
        {run_of("swarm2d", 4294967295u, 36000, {{1, 13}, {1, 27}, {35999, 13}}), 1200},
        {run_of("table3d", 2666, 900, {{40, 32}, {41, 32}, {300, 'a'}},
                {{2, 5, -3}, {3, -32768, 32767}, {41, 1, 1}, {900, -1, 0}}),
         899},
        {run_of("table3d", 7, 1000000000000LL, {{999999999999LL, 13}}, {}, true), 1000000000000LL},
    };
    for (const auto &c : cases) {
        int64_t frame = -1;
        EXPECT_EQ(unpacked(session_link::pack(c.run, c.frame), c.run.program.c_str(), &frame), describe(c.run));
        EXPECT_EQ(frame, c.frame) << describe(c.run);
    }
}

TEST(SessionLink, ATenMinuteSwarmWithTwentyEntersIsAHundredBytes)
{
    std::vector<session_file::key_event> keys;
    for (int i = 1; i <= 20; ++i)
        keys.push_back({i * 1777, 13});
    // In the layout raw writes, everything but the events takes 24 bytes: 3 of header, 8 of name,
    // 5 of time, 3 each of polls and frame, 1 each of flags and length. That leaves 76 for twenty
    // keys, under four bytes a key.
    size_t size = session_link::pack(run_of("swarm2d", 1798210006u, 36000, keys), 36000).size();
    EXPECT_LE(size, 100u) << "before compression";
}

// The bytes of a link as a builder writes them, field by field, for links that pack()
// would never make.
struct raw {
    // Format letters and version; a 2 in the third byte is refused below.
    std::vector<uint8_t> bytes{'B', 'S', 1};
    // Seven bits a byte, lowest first, with the high bit set on all but the last. 80000 gives
    // 0x80, 0xF1, 0x04, and 0 still takes one byte.
    raw &number(uint64_t v)
    {
        for (; v >= 0x80; v >>= 7)
            bytes.push_back(static_cast<uint8_t>(v | 0x80));
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Length first and no terminator, so number(40) alone makes a name that runs past the end.
    raw &text(const std::string &s)
    {
        number(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // time, polls, frame, flags, then the history's bytes with their length
    raw &run(uint64_t time, uint64_t polls, uint64_t frame, uint64_t flags, std::vector<uint8_t> events = {})
    {
        // The event bytes go in unchecked. Each event opens with twice its poll, plus 1 for
        // motion: 3 is motion at poll 1, and 0 is a key at poll 0.
        number(time).number(polls).number(frame).number(flags).number(events.size());
        bytes.insert(bytes.end(), events.begin(), events.end());
        return *this;
    }
};

TEST(SessionLink, RefusesWhatIsNoLinkOrNoSessionOfItsProgram)
{
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        // Only a part of the error, so the words around it may change freely.
        const char *message;
    } cases[] = {
        {"nothing", {}, "no ballsim link of this version"},
        {"another format", {'B', 'X', 1, 0}, "no ballsim link of this version"},
        {"a later version", {'B', 'S', 2, 0}, "no ballsim link of this version"},
        {"a name past the end", raw{}.number(40).bytes, "name is cut short"},
        {"no numbers", raw{}.text("duo2d").bytes, "numbers are cut short"},
        {"another program", raw{}.text("swarm2d").run(3, 40, 40, 0).bytes, "a session of 'swarm2d': duo2d plays only its own"},
        {"a recorder's option", raw{}.text("duo2d --trace out").run(3, 40, 40, 0).bytes, "is not for a window"},
        {"a clock past 32 bits", raw{}.text("duo2d").run(4294967296u, 40, 40, 0).bytes, "bad --time '4294967296'"},
        {"polls past any run", raw{}.text("duo2d").run(3, 1000000000001LL, 0, 0).bytes, "bad --polls"},
        {"a frame past the end", raw{}.text("duo2d").run(3, 40, 41, 0).bytes, "frame is past the session's end"},
        {"flags of a later version", raw{}.text("duo2d").run(3, 40, 40, 2).bytes, "flags of a later version"},
        // a key of code 13 at poll 0, which no session has
        {"a key before the first poll", raw{}.text("duo2d").run(3, 40, 40, 0, {0, 13}).bytes, "bad --key '0:13'"},
        // motion of 40000 across at poll 1 (zigzag 80000 in three bytes)
        {"motion past the driver's counts", raw{}.text("duo2d").run(3, 40, 40, 0, {3, 0x80, 0xF1, 0x04, 0}).bytes,
         "bad --mouse '1:40000:0'"},
        {"a poll past any run", raw{}.text("duo2d").run(3, 40, 40, 0, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 13}).bytes,
         "keys and motion are not whole"},
        {"history shorter than its length", raw{}.text("duo2d").number(3).number(40).number(40).number(0).number(4).bytes,
         "keys and motion are not whole"},
    };
    for (const auto &c : cases) {
        std::string got = unpacked(c.bytes, "duo2d");
        EXPECT_NE(got.find(c.message), std::string::npos) << c.what << ": " << got;
        // rfind from position 0 tests for a prefix: the message must come from a refusal, not from
        // a described run.
        EXPECT_EQ(got.rfind("refused: ", 0), 0u) << c.what;
    }
}

TEST(SessionLink, NoPrefixOfALinkIsALink)
{
    log run = run_of("table3d", 2666, 900, {{40, 32}, {300, 'a'}}, {{2, 5, -3}, {41, 1, 1}});
    std::vector<uint8_t> bytes = session_link::pack(run, 450);
    // Without this, a link refused whole would let every prefix below pass the test for the wrong
    // reason.
    ASSERT_EQ(unpacked(bytes, "table3d"), describe(run));
    // Starts at the empty link and stops one byte short of the full one, which is valid.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(unpacked(prefix, "table3d").rfind("refused: ", 0), 0u) << n << " of " << bytes.size() << " bytes";
    }
}

} // namespace
