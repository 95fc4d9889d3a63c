// The generator written out apart from the device layer, so that expected scenes and
// draws do not come from the program's own calls.
#pragma once

#include <cstdint>

// A 32-bit linear congruence whose bits 16..30 are each draw. random(n) scales a draw
// into 0 .. n-1 instead of taking a remainder; randomize seeds from the low 16 bits of
// the time.
struct model_generator {
    uint32_t s;
    explicit model_generator(uint32_t seed) : s(seed) {}
    static model_generator from_time(long time) { return model_generator(uint32_t(time) & 0xFFFFu); }
    int rand()
    {
        s = s * 22695477u + 1u;
        return int((s >> 16) & 0x7FFFu);
    }
    int random(int n) { return rand() * n / 32768; }
};
