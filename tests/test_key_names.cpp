// SPDX-License-Identifier: MIT
// The PC codes of the keys the backends name, Ctrl with a letter and the keypad with and
// without Num Lock, and the codes of typed UTF-8 text: the characters of the first 256 code
// points but the control characters, nothing for the others, whatever follows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/common/key_names.h"

namespace {

using key_names::key;
using key_names::key_name;

std::vector<int> codes_of(const key &k)
{
    uint8_t out[2] = {};
    int n = key_names::codes(k, out);
    return std::vector<int>(out, out + n);
}

std::vector<int> codes_of(const char *text)
{
    std::vector<int> out;
    while (*text) {
        int code = key_names::next_character(&text);
        if (code >= 0)
            out.push_back(code);
    }
    return out;
}

struct key_case {
    const char *what;
    key k;
    std::vector<int> codes;
};

// The codes a PC's BIOS gives for these keys: the control characters, or 0 and then the
// scan code of a key without a character.
const key_case key_cases[] = {
    {"Esc", {key_name::escape}, {27}},
    {"Enter", {key_name::enter}, {13}},
    {"Backspace", {key_name::backspace}, {8}},
    {"Tab", {key_name::tab}, {9}},
    {"Up", {key_name::up}, {0, 0x48}},
    {"Down", {key_name::down}, {0, 0x50}},
    {"Left", {key_name::left}, {0, 0x4B}},
    {"Right", {key_name::right}, {0, 0x4D}},
    {"Home", {key_name::home}, {0, 0x47}},
    {"End", {key_name::end}, {0, 0x4F}},
    {"Page Up", {key_name::page_up}, {0, 0x49}},
    {"Page Down", {key_name::page_down}, {0, 0x51}},
    {"Insert", {key_name::insert}, {0, 0x52}},
    {"Delete", {key_name::del}, {0, 0x53}},
    {"F1", {key_name::f1}, {0, 0x3B}},
    {"F2", {key_name::f2}, {0, 0x3C}},
    {"F3", {key_name::f3}, {0, 0x3D}},
    {"F4", {key_name::f4}, {0, 0x3E}},
    {"F5", {key_name::f5}, {0, 0x3F}},
    {"F6", {key_name::f6}, {0, 0x40}},
    {"F7", {key_name::f7}, {0, 0x41}},
    {"F8", {key_name::f8}, {0, 0x42}},
    {"F9", {key_name::f9}, {0, 0x43}},
    {"F10", {key_name::f10}, {0, 0x44}},
    {"F11", {key_name::f11}, {0, 0x85}},
    {"F12", {key_name::f12}, {0, 0x86}},
    // The keypad with Num Lock off is the cursor keys; with it on, its digits are text.
    {"keypad 7", {key_name::keypad_7}, {0, 0x47}},
    {"keypad 8", {key_name::keypad_8}, {0, 0x48}},
    {"keypad 9", {key_name::keypad_9}, {0, 0x49}},
    {"keypad 4", {key_name::keypad_4}, {0, 0x4B}},
    {"keypad 6", {key_name::keypad_6}, {0, 0x4D}},
    {"keypad 1", {key_name::keypad_1}, {0, 0x4F}},
    {"keypad 2", {key_name::keypad_2}, {0, 0x50}},
    {"keypad 3", {key_name::keypad_3}, {0, 0x51}},
    {"keypad 0", {key_name::keypad_0}, {0, 0x52}},
    {"keypad .", {key_name::keypad_period}, {0, 0x53}},
    {"keypad 7, Num Lock on", {key_name::keypad_7, 0, false, true}, {}},
    {"keypad ., Num Lock on", {key_name::keypad_period, 0, false, true}, {}},
    {"Up, Num Lock on", {key_name::up, 0, false, true}, {0, 0x48}},
    // Ctrl with a letter is its place in the alphabet; Ctrl changes no other key.
    {"Ctrl+A", {key_name::none, 'a', true}, {1}},
    {"Ctrl+M", {key_name::none, 'm', true}, {13}},
    {"Ctrl+Z", {key_name::none, 'z', true}, {26}},
    {"Ctrl+Up", {key_name::up, 0, true}, {0, 0x48}},
    {"Ctrl+Esc", {key_name::escape, 0, true}, {27}},
    {"Ctrl with a key that is no letter", {key_name::none, 0, true}, {}},
    // Their characters come as text.
    {"A", {key_name::none, 'a'}, {}},
    {"a key the backends do not name", {key_name::none}, {}},
    {"Shift", {key_name::modifier}, {}},
    {"Ctrl", {key_name::modifier, 0, true}, {}},
};

TEST(KeyNames, NamedKeysGiveThePCsCodes)
{
    for (const key_case &c : key_cases)
        EXPECT_EQ(codes_of(c.k), c.codes) << c.what;
}

struct text_case {
    const char *text;
    std::vector<int> codes;
    bool one_character;
};

const text_case text_cases[] = {
    {"a", {'a'}, true},
    {"Az9", {'A', 'z', '9'}, false},
    {" ", {32}, true},
    {"~", {126}, true},
    {"\x7f", {}, true},                        // Delete is no character
    {"\t\r\x1b", {}, false},                   // nor are the controls below 32
    {"\xc2\x80", {128}, true},                 // U+0080: past 127, all up to 255 are codes
    {"\xc2\xa0", {160}, true},                 // no-break space
    {"\xc3\xa9", {233}, true},                 // é
    {"\xc3\xbf", {255}, true},                 // ÿ
    {"\xc4\x80", {}, true},                    // U+0100, the first past the range
    {"\xe2\x82\xac", {}, true},                // €: three bytes, no code
    {"\xf0\x9f\x98\x80", {}, true},            // four bytes
    {"a\xe2\x82\xac" "b", {'a', 'b'}, false},  // skipped whole: the next character still counts
    {"\xc3\xa9t\xc3\xa9", {233, 't', 233}, false},
    {"\x80" "a", {'a'}, false},                // a stray continuation byte
    {"\xc3", {}, true},                        // cut short at the end
    {"\xc3" "a", {'a'}, false},                // cut short by a character
    {"Enter", {'E', 'n', 't', 'e', 'r'}, false},
};

TEST(KeyNames, TypedTextGivesTheCodesOfItsCharactersBelow256)
{
    for (const text_case &c : text_cases) {
        EXPECT_EQ(codes_of(c.text), c.codes) << '"' << c.text << '"';
        EXPECT_EQ(key_names::one_character(c.text), c.one_character) << '"' << c.text << '"';
    }
    EXPECT_FALSE(key_names::one_character(""));
}

} // namespace
