// SPDX-License-Identifier: MIT
// A live backend's key events as the program's key codes: each press gives its own codes,
// or else the characters of its text, into the input latch, and the last key pressed is
// held, repeating at the program's polls, while it stays down. The text of a press may
// come as an event after it (the window's) or with the press itself (the web page's); it is
// the same input either way. The desktop's own repeat and the modifiers give nothing.
#pragma once

#include "device/common/input_latch.h"
#include "device/common/key_names.h"
#include "device/common/keyboard.h"

namespace live_keys {

class key_state {
public:
    explicit key_state(input::latch &in) : in_(in) {}

    // A key went down; id tells the physical keys apart (any number but no_key), repeat
    // says this is the desktop's repeat of a key still down. A press with no codes of its
    // own waits for its text, the next type().
    void press(int id, const key_names::key &k, bool repeat);
    // The text that the last press brought, UTF-8: the characters with codes go in, and a
    // key still held with one such character repeats it. Text that no press waits for
    // (after a key with codes of its own, a repeat or a modifier) gives nothing.
    void type(const char *text);
    void release(int id); // it went up: if it is the key held, that repeats no more
    void focus_lost(); // no key is held any more
    void clear();      // the latch cleared, no key held: a key still down gives nothing more

    static constexpr int no_key = keyboard::buffer::no_key;

private:
    input::latch &in_;
    int held_ = no_key;          // the last key pressed, while it stays down
    int awaiting_text_ = no_key; // the press whose characters are still to come
};

// The keys that feed input::live().
key_state &live();

} // namespace live_keys
