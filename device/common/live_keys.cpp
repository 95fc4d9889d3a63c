// SPDX-License-Identifier: MIT
#include "device/common/live_keys.h"

#include <cstdint>

namespace live_keys {

void key_state::press(int id, const key_names::key &k, bool repeat)
{
    awaiting_text_ = no_key; // the text of a repeat is the desktop's repeat: not a press's
    if (repeat || k.name == key_names::key_name::modifier)
        return;
    held_ = id;
    uint8_t codes[2];
    int length = key_names::codes(k, codes);
    // Without codes of its own the key still ends the repeat of the one before.
    in_.press(id, codes, length);
    if (length == 0)
        awaiting_text_ = id;
}

void key_state::type(const char *text)
{
    int id = awaiting_text_;
    awaiting_text_ = no_key;
    if (id == no_key)
        return;
    int characters = 0;
    uint8_t last = 0;
    while (*text) {
        int code = key_names::next_character(&text);
        if (code < 0)
            continue;
        last = static_cast<uint8_t>(code);
        in_.put(id, &last, 1);
        ++characters;
    }
    if (id == held_ && characters == 1)
        in_.hold(id, &last, 1);
}

void key_state::release(int id)
{
    if (id != held_ || id == no_key)
        return;
    in_.release(id);
    held_ = no_key;
}

void key_state::focus_lost()
{
    in_.release_all();
    held_ = awaiting_text_ = no_key;
}

void key_state::clear()
{
    in_.clear();
    held_ = awaiting_text_ = no_key;
}

key_state &live()
{
    static key_state keys(input::live());
    return keys;
}

} // namespace live_keys
