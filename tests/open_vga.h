// Opens the detected 640 x 480 mode, for tests that run device calls of their own.
#pragma once

#include <cstdint>

#include "core/device.h"

inline void open_vga()
{
    // driver 0 asks for detection; initgraph reads both only while it opens the mode
    int16_t driver = 0, mode = 0;
    dev::initgraph(&driver, &mode, "../bgi");
}
