// SPDX-License-Identifier: MIT
#include "device/common/keyboard.h"

namespace keyboard {

// Queues codes in a ring, each tagged with its key, and lets one held key refill it. A press that
// doesn't fit whole is refused, so a scan code is never parted from its leading 0. Slots wrap:
// head 14 with 3 waiting writes slot 1.
bool buffer::put(int key, const uint8_t *codes, int length)
{
    if (length <= 0 || count_ + length > buffer_size)
        return false;
    for (int i = 0; i < length; ++i)
        ring_[(head_ + count_++) % buffer_size] = code{codes[i], key};
    return true;
}

void buffer::hold(int key, const uint8_t *codes, int length)
{
    held_ = key;
    // Any other length still replaces the key held before, but repeats nothing.
    held_length_ = length > 0 && length <= 2 ? length : 0;
    for (int i = 0; i < held_length_; ++i)
        held_codes_[i] = codes[i];
}

void buffer::release(int key)
{
    if (key == held_)
        release_all();
}

void buffer::release_all()
{
    held_ = no_key;
    held_length_ = 0;
}

bool buffer::buffered(int key) const
{
    for (int i = 0; i < count_; ++i)
        if (ring_[(head_ + i) % buffer_size].key == key)
            return true;
    return false;
}

int buffer::repeat(uint8_t *added)
{
    // put() comes last in the test, so a full ring reports 0 and added stays untouched.
    if (held_length_ == 0 || buffered(held_) || !put(held_, held_codes_, held_length_))
        return 0;
    for (int i = 0; added && i < held_length_; ++i)
        added[i] = held_codes_[i];
    return held_length_;
}

int buffer::take()
{
    if (count_ == 0)
        return 0;
    int value = ring_[head_].value;
    head_ = (head_ + 1) % buffer_size;
    --count_;
    return value;
}

void buffer::clear()
{
    head_ = count_ = 0;
    release_all();
}

} // namespace keyboard
