// SPDX-License-Identifier: MIT
// The input latch: keys and motion that arrive between polls join together when a poll
// returns and are logged at the poll that answers them, the 16-code buffer drops what does
// not fit and logs nothing of it, and a run made through the latch is the recorder's run of
// its session. The history's packing is read back through the same session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/device.h"
#include "device/common/history.h"
#include "device/common/input_latch.h"
#include "device/record/recorder.h"
#include "testing/recorder_testing.h"
#include "tests/allocation_counter.h"

namespace {

constexpr int letter_a = 30, letter_b = 48, right_arrow = 77; // key identities, any distinct numbers
const uint8_t code_a[] = {'a'};
const uint8_t code_b[] = {'b'};
const uint8_t right_codes[] = {0, 77};

std::vector<int> drain(input::latch &in)
{
    std::vector<int> out;
    while (in.waiting())
        out.push_back(in.take());
    return out;
}

// The logged keys as "poll:code" in order.
std::string keys_of(const input::latch &in)
{
    session_file::log run = in.session("duo2d");
    std::string s;
    for (const session_file::key_event &k : run.keys) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(k.poll);
        s += ':';
        s += std::to_string(k.code);
    }
    return s;
}

TEST(InputLatch, KeysBetweenPollsJoinWhenAPollReturnsAndAreLoggedAtTheNext)
{
    input::latch in;
    in.start_live(1766381234);
    EXPECT_FALSE(in.poll()); // poll 1

    in.press(letter_a, code_a, 1);
    in.release(letter_a);
    in.press(right_arrow, right_codes, 2);
    in.release(right_arrow);
    in.press(letter_b, code_b, 1);
    in.release(letter_b);
    EXPECT_FALSE(in.waiting()) << "a key joined before any poll returned";
    EXPECT_FALSE(in.poll()) << "poll 2 answered with keys that arrived while it was due";
    EXPECT_TRUE(in.poll()); // poll 3 finds them, in the order pressed
    EXPECT_EQ(drain(in), (std::vector<int>{'a', 0, 77, 'b'}));
    EXPECT_EQ(keys_of(in), "3:97 3:0 3:77 3:98");

    // Seventeen presses between two polls: the buffer takes 16 codes, the 17th is dropped
    // and not logged; a pair that no longer fits goes in whole or not at all.
    for (int i = 0; i < 17; ++i)
        in.put(letter_a, code_a, 1);
    in.poll(); // poll 4 returns: they join, logged at 5
    EXPECT_TRUE(in.poll());
    EXPECT_EQ(drain(in), std::vector<int>(16, 'a'));
    for (int i = 0; i < 15; ++i)
        in.put(letter_b, code_b, 1);
    in.put(right_arrow, right_codes, 2);
    in.put(letter_a, code_a, 1);
    in.poll();
    std::vector<int> expected(15, 'b');
    expected.push_back('a');
    EXPECT_EQ(drain(in), expected);

    session_file::log run = in.session("duo2d");
    EXPECT_EQ(run.time, 1766381234u);
    EXPECT_EQ(run.polls, 6);
    ASSERT_EQ(run.keys.size(), 4u + 16 + 16);
    for (size_t i = 4; i < 20; ++i)
        EXPECT_TRUE(run.keys[i].poll == 5 && run.keys[i].code == 'a') << i;
    for (size_t i = 20; i < run.keys.size(); ++i)
        EXPECT_EQ(run.keys[i].poll, 7) << i;
    EXPECT_EQ(run.keys.back().code, 'a');
}

TEST(InputLatch, HeldKeyRepeatsAtThePollThatFindsNoneOfItsCodesAndMotionJoinsWhole)
{
    input::latch in;
    in.start_live(0);
    in.press(right_arrow, right_codes, 2);
    in.move(2.5, -1.25);
    in.poll(); // poll 1 returns: the pair joins, motion 2, -1 with the fractions kept
    int dx = 9, dy = 9;
    in.motion(&dx, &dy);
    EXPECT_EQ(dx, 2);
    EXPECT_EQ(dy, -1);
    in.move(0.5, -0.75);
    EXPECT_TRUE(in.poll()); // poll 2: the pair still waits, so no repeat; motion 1, -1
    EXPECT_EQ(drain(in), (std::vector<int>{0, 77}));
    EXPECT_TRUE(in.poll()) << "poll 3 finds none of the held key's codes: it should repeat there";
    in.release(right_arrow);
    EXPECT_TRUE(in.poll());
    EXPECT_EQ(drain(in), (std::vector<int>{0, 77}));
    EXPECT_FALSE(in.poll()) << "a released key went on repeating";
    // Pressed and let go between two polls: its codes come once, and it does not repeat.
    in.press(letter_a, code_a, 1);
    in.release(letter_a);
    in.poll();
    EXPECT_EQ(drain(in), (std::vector<int>{'a'}));
    EXPECT_FALSE(in.poll());

    // The counters add in 16 bits and wrap, as the recorder's do, and a huge motion is
    // spread over polls in pieces that a session line can hold.
    in.move(40000, 0);
    in.poll();
    in.poll();
    in.motion(&dx, &dy);
    EXPECT_EQ(dx, static_cast<int16_t>(40001));
    EXPECT_EQ(dy, -1);

    session_file::log run = in.session("table3d");
    EXPECT_EQ(keys_of(in), "2:0 2:77 3:0 3:77 7:97");
    ASSERT_EQ(run.motion.size(), 4u);
    EXPECT_TRUE(run.motion[0].poll == 2 && run.motion[0].dx == 2 && run.motion[0].dy == -1);
    EXPECT_TRUE(run.motion[1].poll == 3 && run.motion[1].dx == 1 && run.motion[1].dy == -1);
    EXPECT_TRUE(run.motion[2].poll == 9 && run.motion[2].dx == 32767 && run.motion[2].dy == 0);
    EXPECT_TRUE(run.motion[3].poll == 10 && run.motion[3].dx == 40000 - 32767);

    // table3d's power loop: a held key read after each poll that finds it gives a code at
    // every poll, from the one after the press joined.
    const uint8_t space[] = {32}, escape[] = {27};
    in.press(57, space, 1);
    in.poll();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(in.poll()) << "the held key gave nothing at its poll " << i + 1;
        EXPECT_EQ(in.take(), 32);
    }
    // Another key pressed and let go between two polls (Esc tapped while the shot charges):
    // its code comes once, and as a press of another key does, it ends the held key's
    // repeat, whose own release no longer reaches the latch.
    in.press(1, escape, 1);
    in.release(1);
    in.poll(); // the space's repeat at this poll, then the Esc that joins as it returns
    EXPECT_EQ(drain(in), (std::vector<int>{32, 27}));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(in.poll()) << "the key held before the tap went on repeating, poll " << i + 1;
}

TEST(InputLatch, AReplayPlaysItsFileUpToItsLastPollThenGoesOnLive)
{
    session_file::log file;
    file.program = "swarm2d";
    file.time = 77;
    file.no_mouse = true;
    file.keys = {{1, 13}, {3, 'x'}, {3, 'y'}, {5, 'z'}}; // 5 arrives for the poll after the last
    file.motion = {{2, 4, -4}};
    file.polls = 4;

    input::latch in;
    in.start_replay(file);
    EXPECT_TRUE(in.playing());
    EXPECT_EQ(in.time(), 77u);
    EXPECT_TRUE(in.no_mouse());
    EXPECT_TRUE(in.poll()); // poll 1
    EXPECT_EQ(drain(in), (std::vector<int>{13}));
    EXPECT_EQ(in.reached(), 4) << "the file's frames are the run's";
    EXPECT_EQ(in.session("swarm2d").polls, 4);
    EXPECT_FALSE(in.poll()); // poll 2
    int dx = 0, dy = 0;
    in.motion(&dx, &dy);
    EXPECT_TRUE(dx == 4 && dy == -4);
    EXPECT_TRUE(in.poll()); // poll 3
    EXPECT_EQ(drain(in), (std::vector<int>{'x', 'y'}));
    EXPECT_FALSE(in.poll()); // poll 4, the file's last: live from here
    EXPECT_FALSE(in.playing());
    in.press(letter_a, code_a, 1);
    in.release(letter_a);
    EXPECT_TRUE(in.poll()); // 5: the file's z, and a joins for 6
    EXPECT_EQ(drain(in), (std::vector<int>{'z', 'a'}));
    EXPECT_FALSE(in.poll());

    // A session saved now holds both parts and reads as the same run.
    session_file::log both = in.session("swarm2d");
    EXPECT_EQ(keys_of(in), "1:13 3:120 3:121 5:122 6:97");
    EXPECT_EQ(both.polls, 6);
    EXPECT_EQ(both.time, 77u);
    EXPECT_TRUE(both.no_mouse);
}

TEST(InputLatch, StartingAgainPlaysTheRunsOwnInputThenLive)
{
    input::latch in;
    in.start_live(12);
    in.press(letter_a, code_a, 1);
    in.poll();
    in.move(3, 0);
    in.poll();
    in.press(letter_b, code_b, 1);
    in.poll(); // paused here: 3 polls answered, b waits for poll 4
    const std::string before = keys_of(in);

    EXPECT_EQ(in.reached(), 3);
    in.start_again();
    EXPECT_TRUE(in.playing());
    EXPECT_EQ(in.reached(), 3) << "the run's frames stay reached while it plays them again";
    EXPECT_EQ(in.time(), 12u);
    std::vector<int> seen;
    for (int p = 1; p <= 4; ++p) {
        // The session is the whole run at any poll of the run made again.
        EXPECT_EQ(keys_of(in), before) << p;
        EXPECT_EQ(in.session("duo2d").polls, std::max(p - 1, 3)) << p;
        bool waiting = in.poll();
        seen.push_back(waiting ? in.take() : -1);
    }
    EXPECT_EQ(seen, (std::vector<int>{-1, 'a', -1, 'b'}));
    EXPECT_FALSE(in.playing());
    EXPECT_EQ(keys_of(in), before);
    int dx = 0, dy = 0;
    in.motion(&dx, &dy);
    EXPECT_EQ(dx, 3);
}

// Frames ahead played again: input that comes waits, through any start again, until the
// run is cut where the program stands; then the frames ahead are gone and it joins at the
// next poll as it would live.
TEST(InputLatch, InputWhileBehindWaitsForTheCutAndJoinsAfterIt)
{
    input::latch in;
    in.start_live(5);
    for (int p = 1; p <= 10; ++p) {
        if (p == 3 || p == 8) {
            in.press(p == 3 ? letter_a : letter_b, p == 3 ? code_a : code_b, 1);
            in.release(p == 3 ? letter_a : letter_b);
        }
        in.poll();
        drain(in);
    }
    ASSERT_EQ(keys_of(in), "4:97 9:98");

    in.start_again(); // back, unseen, to frame 6 say
    EXPECT_FALSE(in.arrived_while_playing());
    in.move(0.5, 0);
    EXPECT_FALSE(in.arrived_while_playing()) << "half a count moves nothing";
    in.press(right_arrow, right_codes, 2); // typed while it runs unseen: it waits
    in.release(right_arrow);
    EXPECT_TRUE(in.arrived_while_playing());
    for (int p = 1; p <= 4; ++p)
        in.poll();
    in.start_again(); // asked again, further back: the arrow still waits
    EXPECT_TRUE(in.arrived_while_playing());
    for (int p = 1; p <= 6; ++p) {
        in.poll();
        drain(in);
    }
    EXPECT_TRUE(in.playing());
    EXPECT_EQ(in.reached(), 10);
    EXPECT_EQ(keys_of(in), "4:97 9:98");

    // Seen at frame 6: the cut. Frames 7 to 10 go, and b with them; the arrow joins at 8.
    in.cut();
    EXPECT_FALSE(in.playing());
    EXPECT_FALSE(in.arrived_while_playing());
    EXPECT_EQ(in.reached(), 6);
    EXPECT_FALSE(in.poll()); // 7
    EXPECT_TRUE(in.poll());  // 8
    EXPECT_EQ(drain(in), (std::vector<int>{0, 77}));
    EXPECT_EQ(keys_of(in), "4:97 8:0 8:77");
    EXPECT_EQ(in.session("duo2d").polls, 8);
}

TEST(InputLatch, PressesPastThePendingRoomAreCountedAsDropped)
{
    input::latch in;
    in.start_live(5);
    for (int i = 0; i < input::latch::pending_size / 2 + 3; ++i)
        in.press(letter_a, code_a, 1);
    EXPECT_EQ(in.take_dropped(), 6);
    EXPECT_EQ(in.take_dropped(), 0);
}

// Frames of a program that reads the mouse, then polls and takes one key when one waits,
// as table3d does: what it saw at each poll.
struct frame_seen {
    int dx, dy, key;
    bool operator==(const frame_seen &) const = default;
};

int recorded_frames;
std::vector<frame_seen> recorded;

int program_frames()
{
    dev::regs r{};
    for (int i = 0; i < recorded_frames; ++i) {
        r.ax = 11;
        dev::int86(0x33, &r, &r);
        frame_seen f{static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), -1};
        if (dev::kbhit())
            f.key = dev::getch();
        recorded.push_back(f);
    }
    return 0;
}

TEST(InputLatch, ARunThroughTheLatchIsTheRecordersRunOfItsSession)
{
    // Bursts of presses (past 16 codes at times), pairs, held keys and motion arrive at
    // random between the polls of a program that takes one key a frame.
    std::mt19937 random(2024);
    input::latch in;
    in.start_live(99);
    std::vector<frame_seen> live;
    const int frames = 600;
    for (int i = 0; i < frames; ++i) {
        int presses = random() % 9 == 0 ? static_cast<int>(random() % 20) : 0;
        for (int k = 0; k < presses; ++k) {
            if (random() % 3 == 0)
                in.press(right_arrow, right_codes, 2);
            else
                in.press(letter_a + k, code_b, 1);
            if (random() % 4 != 0)
                in.release_all();
        }
        if (random() % 5 == 0)
            in.move(static_cast<double>(random() % 200) / 10 - 10, static_cast<double>(random() % 90) / 10 - 4);
        frame_seen f{};
        in.motion(&f.dx, &f.dy);
        f.key = in.poll() ? in.take() : -1;
        live.push_back(f);
    }

    session_file::log run = in.session("table3d");
    ASSERT_EQ(run.polls, frames);
    record::options o;
    o.keys = run.keys;
    o.mouse = run.motion;
    o.time = run.time;
    o.polls = run.polls;
    recorded_frames = frames;
    recorded.clear();
    record::trace_entry(program_frames, o);
    ASSERT_EQ(recorded.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i)
        ASSERT_EQ(recorded[i], live[i]) << "frame " << i + 1;
}

TEST(InputLatch, ASessionWrittenAndReadBackPlaysTheSameRun)
{
    // A live run's session goes through the file a window writes and reads, and plays in a
    // second latch: the same codes at the same polls, the same motion in the same frames.
    std::mt19937 random(5);
    auto frames = [&random](input::latch &in, bool live, int count) {
        std::vector<frame_seen> seen;
        for (int i = 0; i < count; ++i) {
            if (live && random() % 4 == 0)
                in.press(letter_a + static_cast<int>(random() % 3), code_a, 1);
            if (live && random() % 3 == 0)
                in.release_all();
            if (live && random() % 2 == 0)
                in.move(static_cast<double>(random() % 7) - 3, 0.75);
            frame_seen f{};
            in.motion(&f.dx, &f.dy);
            f.key = in.poll() ? in.take() : -1;
            seen.push_back(f);
        }
        return seen;
    };
    input::latch first;
    first.start_live(1766381234);
    std::vector<frame_seen> live = frames(first, true, 400);

    const std::string path = testing::TempDir() + "ballsim_latch_" + std::to_string(getpid()) + ".session";
    std::FILE *out = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(out);
    ASSERT_TRUE(session_file::write(out, first.session("table3d")));
    std::fclose(out);
    arguments::list args;
    session_file::log run;
    std::string error;
    const std::string at = "@" + path;
    const char *argv[] = {"table3d", at.c_str()};
    ASSERT_TRUE(session_file::expand(2, argv, &args, &error)) << error;
    ASSERT_TRUE(session_file::read_run(args.items, "table3d", &run, &error)) << error;
    std::remove(path.c_str());

    input::latch second;
    second.start_replay(run);
    EXPECT_EQ(second.time(), 1766381234u);
    EXPECT_EQ(frames(second, false, 400), live);
    EXPECT_EQ(second.session("table3d").keys.size(), first.session("table3d").keys.size());
}

TEST(InputLatch, ALiveRunAllocatesNothingAsItGoes)
{
    // A key held all the way (a code at every other poll) and motion at every poll: runs
    // of different lengths allocate the same, and the history grows only past its room.
    auto count = [](int polls) {
        input::latch in;
        long before = allocation_counter::count();
        in.start_live(5);
        const uint8_t space[] = {32};
        in.press(57, space, 1);
        for (int i = 0; i < polls; ++i) {
            in.move(1.5, -0.5);
            int dx = 0, dy = 0;
            in.motion(&dx, &dy);
            if (in.poll())
                in.take();
        }
        return allocation_counter::count() - before;
    };
    long short_run = count(500);
    EXPECT_EQ(count(5000), short_run);
}

TEST(History, PacksKeysInTwoBytesAndReadsBackWhatWasAdded)
{
    session_file::log in;
    in.keys = {{1, 0}, {1, 255}, {2, 13}, {130, 27}, {1000000000000LL, 'a'}};
    in.motion = {{1, -32768, 32767}, {2, 0, -1}, {70000, 5, 0}};
    input::history h;
    h.from(in);
    session_file::log out;
    h.to(&out);
    ASSERT_EQ(out.keys.size(), in.keys.size());
    for (size_t i = 0; i < in.keys.size(); ++i)
        EXPECT_TRUE(out.keys[i].poll == in.keys[i].poll && out.keys[i].code == in.keys[i].code) << i;
    ASSERT_EQ(out.motion.size(), in.motion.size());
    for (size_t i = 0; i < in.motion.size(); ++i)
        EXPECT_TRUE(out.motion[i].poll == in.motion[i].poll && out.motion[i].dx == in.motion[i].dx &&
                    out.motion[i].dy == in.motion[i].dy)
            << i;

    // An hour of play at 100 polls a second, a key every few polls and small motion on
    // most: the memory a window keeps for its session.
    input::history hour;
    std::mt19937 random(7);
    for (int64_t poll = 1; poll <= 360000; ++poll) {
        if (poll % 7 == 0)
            hour.key(poll, static_cast<uint8_t>(random()));
        if (poll % 2 == 0)
            hour.motion(poll, static_cast<int>(random() % 21) - 10, static_cast<int>(random() % 21) - 10);
    }
    EXPECT_LE(hour.size_in_bytes(), 51429 * 2 + 180000 * 3) << "more than two bytes a key, three a motion";
}

} // namespace
