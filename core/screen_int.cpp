// SPDX-License-Identifier: MIT
#include "core/screen_int.h"

#include <cmath>

int16_t screen_int(double v)
{
    // Inside the range of a 32-bit integer the conversion truncates exactly.
    if (v > -2147483648.0 && v < 2147483648.0)
        return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(v))));
    if (!std::isfinite(v))
        return 0;
    // fmod is exact, so the remainder is the low part of the true integer value,
    // in (-65536, 65536), whatever the magnitude of v.
    double low = std::fmod(std::trunc(v), 65536.0);
    auto bits = static_cast<uint32_t>(static_cast<int32_t>(low));
    return static_cast<int16_t>(static_cast<uint16_t>(bits & 0xFFFFu));
}
