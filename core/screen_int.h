// SPDX-License-Identifier: MIT
// Conversion of a computed coordinate to the integer the graphics calls take:
// truncation toward zero, then the low 16 bits as a signed number.
#pragma once

#include <cstdint>

// Defined for every value: NaN and the infinities give 0, and huge finite values
// keep the low 16 bits of their exact integer part.
int16_t screen_int(double v);
