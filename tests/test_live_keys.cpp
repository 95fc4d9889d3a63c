// SPDX-License-Identifier: MIT
// The live keys over the input latch: a key pressed between two polls reaches the program
// at the same poll, with the same codes, whether its text came as an event after the press
// (the window's) or with the press (the web page's); the last key pressed repeats at each poll
// that finds none of its codes while it stays down, and modifiers, the desktop's repeats,
// focus lost and a reset act on that repeat as a PC's typematic would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/common/input_latch.h"
#include "device/common/live_keys.h"

namespace {

using key_names::key;
using key_names::key_name;

constexpr int key_a = 30, key_b = 48, key_euro = 18, key_shift = 42; // any distinct identities

// A latch with its live keys, and a program that polls once a frame and, when the poll
// finds a code, reads every code that waits, those that joined as the poll returned too.
struct live_input {
    input::latch in;
    live_keys::key_state keys{in};

    live_input() { in.start_live(0); }

    std::vector<int> frame()
    {
        std::vector<int> seen;
        if (in.poll())
            while (in.waiting())
                seen.push_back(in.take());
        return seen;
    }

    // The window: the press, then its text as an event of its own, if the key brings any.
    void window_press(int id, const key &k, const char *text)
    {
        keys.press(id, k, false);
        if (*text)
            keys.type(text);
    }

    // The web page: the press carries its character, or nothing for a key with a longer name.
    void site_press(int id, const key &k, const char *text)
    {
        keys.press(id, k, false);
        keys.type(text);
    }
};

struct press_case {
    const char *what;
    key k;
    const char *text; // the character the key types, if any
    std::vector<int> codes;
    bool repeats; // while held
};

const press_case press_cases[] = {
    {"a", {key_name::none, 'a'}, "a", {'a'}, true},
    {"é", {key_name::none}, "\xc3\xa9", {233}, true},
    {"Enter", {key_name::enter}, "", {13}, true},
    {"Up", {key_name::up}, "", {0, 72}, true},
    {"Ctrl+A, whose character is not its code", {key_name::none, 'a', true}, "a", {1}, true},
    {"keypad 7, Num Lock on", {key_name::keypad_7, 0, false, true}, "7", {'7'}, true},
    {"keypad 7, Num Lock off", {key_name::keypad_7}, "", {0, 71}, true},
    {"€, with no code", {key_name::none}, "\xe2\x82\xac", {}, false},
};

// What the program read at each of ten polls: pressed between polls 1 and 2, held over
// polls 3 to 6, let go before poll 7.
std::vector<std::vector<int>> ten_polls(bool window, const press_case &c, std::string *log)
{
    live_input live;
    std::vector<std::vector<int>> seen;
    seen.push_back(live.frame());
    if (window)
        live.window_press(key_a, c.k, c.text);
    else
        live.site_press(key_a, c.k, c.text);
    for (int poll = 2; poll <= 10; ++poll) {
        if (poll == 7)
            live.keys.release(key_a);
        seen.push_back(live.frame());
    }
    for (const session_file::key_event &e : live.in.session("duo2d").keys)
        *log += std::to_string(e.poll) + ':' + std::to_string(e.code) + ' ';
    return seen;
}

TEST(LiveKeys, APressReachesTheProgramAtTheSamePollWhicheverWayItsTextCame)
{
    for (const press_case &c : press_cases) {
        std::vector<std::vector<int>> expected(10);
        for (int poll = 3; poll <= (c.repeats ? 6 : 3); ++poll)
            expected[poll - 1] = c.codes;
        std::string window_log, site_log;
        EXPECT_EQ(ten_polls(true, c, &window_log), expected) << c.what << ", the window's way";
        EXPECT_EQ(ten_polls(false, c, &site_log), expected) << c.what << ", the web page's way";
        EXPECT_EQ(window_log, site_log) << c.what << ": the sessions differ";
    }
}

TEST(LiveKeys, TheLastKeyPressedRepeatsWhileItStaysDown)
{
    const key a{key_name::none, 'a'}, b{key_name::none, 'b'}, shift{key_name::modifier};
    const std::vector<int> none, code_a{'a'}, code_b{'b'};
    live_input live;
    live.frame();
    live.window_press(key_a, a, "a");
    EXPECT_EQ(live.frame(), none);
    // Held, it gives one code at each poll that finds none of its codes waiting.
    EXPECT_EQ(live.frame(), code_a);
    EXPECT_EQ(live.frame(), code_a);
    for (int i = 0; i < 4; ++i)
        live.in.poll(); // not read: a code waits, so no more are added
    EXPECT_EQ(live.frame(), code_a);

    // A modifier pressed and the desktop's own repeats with their text change nothing.
    live.keys.press(key_shift, shift, false);
    live.keys.press(key_a, a, true);
    live.keys.type("a");
    live.keys.press(key_a, a, true);
    live.keys.type("a");
    EXPECT_EQ(live.frame(), code_a);
    live.keys.release(key_shift);
    EXPECT_EQ(live.frame(), code_a);

    // A new press takes the repeat over; the old key going up does not end it.
    live.window_press(key_b, b, "b");
    EXPECT_EQ(live.frame(), (std::vector<int>{'a', 'b'})) << "the old key repeats at the poll the new press joins at";
    EXPECT_EQ(live.frame(), code_b);
    live.keys.release(key_a);
    EXPECT_EQ(live.frame(), code_b);
    // A press with no code still ends the repeat of the one before.
    live.window_press(key_euro, key{}, "\xe2\x82\xac");
    EXPECT_EQ(live.frame(), code_b);
    EXPECT_EQ(live.frame(), none);
    live.keys.release(key_euro);
    live.keys.release(key_b);

    // A press whose text is two characters (a composition) gives both once, and no repeat.
    live.window_press(key_a, key{}, "\xc2\xb4" "e");
    live.frame();
    EXPECT_EQ(live.frame(), (std::vector<int>{0xB4, 'e'}));
    EXPECT_EQ(live.frame(), none);
    live.keys.release(key_a);
    // Text with no press waiting for it, or after a key with codes of its own, is no key's.
    live.keys.type("x");
    live.window_press(key_b, key{key_name::enter}, "\r");
    live.keys.type("y");
    live.frame();
    EXPECT_EQ(live.frame(), (std::vector<int>{13}));
    live.keys.release(key_b);

    // Focus lost: the key held repeats no more, and its release later changes nothing.
    live.window_press(key_a, a, "a");
    live.frame();
    EXPECT_EQ(live.frame(), code_a);
    live.keys.focus_lost();
    EXPECT_EQ(live.frame(), none);
    live.keys.release(key_a);
    EXPECT_EQ(live.frame(), none);

    // A reset: nothing waits, not even what was pressed since the last poll, and a key still
    // down repeats no more; the next press counts as ever.
    live.window_press(key_b, b, "b");
    live.frame();
    live.window_press(key_a, a, "a");
    live.keys.clear();
    EXPECT_EQ(live.frame(), none);
    EXPECT_EQ(live.frame(), none);
    live.window_press(key_a, a, "a");
    live.frame();
    EXPECT_EQ(live.frame(), code_a);
}

} // namespace
