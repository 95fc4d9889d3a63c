// SPDX-License-Identifier: MIT
// The key buffer the window and the web page fill: 16 codes, whole keys only, and the
// typematic that repeats a held key once per poll that finds none of its codes left.
#include <gtest/gtest.h>

#include <vector>

#include "device/common/keyboard.h"

namespace {

constexpr int space = 57, right = 77, esc = 1; // key identities, any distinct numbers
const uint8_t space_code[] = {32};
const uint8_t right_codes[] = {0, 77};
const uint8_t esc_code[] = {27};

// Everything waiting, in order.
std::vector<int> drain(keyboard::buffer &b)
{
    std::vector<int> out;
    while (b.waiting())
        out.push_back(b.take());
    return out;
}

TEST(Keyboard, HeldKeyRepeatsOnlyWhenNoneOfItsCodesWaits)
{
    keyboard::buffer b;
    b.press(right, right_codes, 2);
    b.repeat(); // its pair still waits: nothing added
    EXPECT_EQ(drain(b), (std::vector<int>{0, 77}));
    b.repeat();
    b.repeat();
    EXPECT_EQ(drain(b), (std::vector<int>{0, 77}));

    // Half of the pair taken: the other half still counts as waiting.
    b.repeat();
    EXPECT_EQ(b.take(), 0);
    b.repeat();
    EXPECT_EQ(drain(b), (std::vector<int>{77}));

    b.release(space); // another key going up changes nothing
    b.repeat();
    EXPECT_EQ(drain(b), (std::vector<int>{0, 77}));
    b.release(right);
    b.repeat();
    EXPECT_FALSE(b.waiting());
}

TEST(Keyboard, NewPressTakesOverTheRepeat)
{
    keyboard::buffer b;
    b.press(space, space_code, 1);
    b.press(esc, esc_code, 1);
    b.release(esc);
    b.repeat(); // Esc went up; space was not held any more once Esc came
    EXPECT_EQ(drain(b), (std::vector<int>{32, 27}));

    // A press with no codes (its character still to come) also ends the old repeat.
    b.press(space, space_code, 1);
    b.press(right, right_codes, 0);
    EXPECT_EQ(drain(b), (std::vector<int>{32}));
    b.repeat();
    EXPECT_FALSE(b.waiting());
    b.hold(right, right_codes, 2); // its codes known now
    b.repeat();
    EXPECT_EQ(drain(b), (std::vector<int>{0, 77}));
    b.release_all();
    b.repeat();
    EXPECT_FALSE(b.waiting());
}

TEST(Keyboard, SixteenCodesAtMostAndWholeKeysOnly)
{
    keyboard::buffer b;
    for (int i = 0; i < 15; ++i)
        b.put(space, space_code, 1);
    b.put(right, right_codes, 2); // one place left: the pair does not go in
    b.put(esc, esc_code, 1);
    b.put(esc, esc_code, 1); // full
    std::vector<int> expected(15, 32);
    expected.push_back(27);
    EXPECT_EQ(drain(b), expected);
    EXPECT_EQ(b.take(), 0); // nothing waits: no code

    // Round the ring more than once, in order.
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        b.put(right, right_codes, 2);
        seen.push_back(b.take());
        seen.push_back(b.take());
    }
    EXPECT_EQ(seen.size(), 80u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i % 2 ? 77 : 0);
}

} // namespace
