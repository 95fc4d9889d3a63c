// SPDX-License-Identifier: MIT
// The PC's keyboard buffer of 16 codes with a typematic of our own: a held key gives
// one new code (or pair) at each poll that finds none of its codes left, so a held key
// repeats at the pace the program reads it, whatever the desktop's repeat rate is.
// Keys are told apart by an identity the backend chooses for each physical key.
#pragma once

#include <cstdint>

namespace keyboard {

constexpr int buffer_size = 16;

class buffer {
public:
    // A key's codes go in whole or not at all; true when they went in.
    bool put(int key, const uint8_t *codes, int length);
    // From now on, while the key is down, polls repeat these codes.
    void hold(int key, const uint8_t *codes, int length);
    void press(int key, const uint8_t *codes, int length) // put, then hold
    {
        put(key, codes, length);
        hold(key, codes, length);
    }
    void release(int key); // the key went up; other keys are not affected
    void release_all();    // focus lost: no key is held any more

    // Called at each keyboard poll: repeats the held key if none of its codes waits.
    // Returns the number of codes put in (0, 1 or 2), which it copies to added if given.
    int repeat(uint8_t *added = nullptr);
    bool waiting() const { return count_ > 0; }
    int take(); // the next code; only while waiting()
    void clear();

    static constexpr int no_key = -1;

private:
    bool buffered(int key) const;

    struct code {
        uint8_t value;
        int key; // the key whose press made it
    };
    code ring_[buffer_size] = {};
    int head_ = 0, count_ = 0;
    int held_ = no_key;
    uint8_t held_codes_[2] = {};
    int held_length_ = 0;
};

} // namespace keyboard
