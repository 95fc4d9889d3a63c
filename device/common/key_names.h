// SPDX-License-Identifier: MIT
// The keys a program can tell apart, named apart from any backend's names for them, and
// the PC codes they give: a named key's own codes, Ctrl with a letter, and the characters
// of typed text. Each live backend maps its own key names onto these.
#pragma once

#include <cstdint>

namespace key_names {

enum class key_name {
    none, // a key that gives no codes of its own: its character, if any, comes as text
    modifier, // Shift, Ctrl, Alt and the locks: they change other keys and give nothing
    escape,
    enter,
    backspace,
    tab,
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    // The keypad's keys that move the cursor while Num Lock is off (its 5 moves nothing).
    keypad_0,
    keypad_1,
    keypad_2,
    keypad_3,
    keypad_4,
    keypad_6,
    keypad_7,
    keypad_8,
    keypad_9,
    keypad_period,
};

// A press as the codes depend on it.
struct key {
    key_name name = key_name::none;
    char letter = 0;       // 'a' to 'z' on a letter key, whatever its character
    bool ctrl = false;     // with Ctrl down, a letter key gives 1 to 26
    bool num_lock = false; // with Num Lock on, the keypad's digits come as text
};

// The codes a key gives of its own: 1 or 2 of them into out, or 0 when its character
// (if any) comes as text. A key without a character gives 0 and then its scan code.
int codes(const key &k, uint8_t out[2]);

// The code of the UTF-8 character at *text, which is not at its end, or -1 when it has
// none; *text moves past it. Code points 32 to 255 but 127 are their own codes.
int next_character(const char **text);

// Whether text is exactly one character, as a typed key's name is.
bool one_character(const char *text);

} // namespace key_names
