// SPDX-License-Identifier: MIT
// The mouse driver wrapper: every operation is one driver function issued through
// funkce(), the reply copied from the register block into named fields.
#pragma once

#include <cstdint>

#include "core/device.h"

namespace table3d {

class mouse {
public:
    int16_t present = 0;   // the reset was answered; gates every later driver call
    int16_t absolutex = 0; // pointer position from function 3
    int16_t absolutey = 0;
    int16_t relativex = 0; // motion counts from function 11, since the previous reading
    int16_t relativey = 0;
    int16_t left = 0;      // 0 or 1
    int16_t middle = 0;    // 0 or 4
    int16_t right = 0;     // 0 or 2
    int16_t shown = 0;
    dev::regs regs{};      // input and reply of the driver call; all zero before the first

    mouse(); // reset, show the pointer, read it once
    int16_t mys_init();        // function 0, issued whatever present holds; non-zero when answered
    void funkce(int16_t n);    // AX = n, then the interrupt if present
    void set_on();             // function 1
    void set_off();            // function 2
    void aktual();             // function 3: position and buttons
    int16_t move();            // function 11: 1 when either count is non-zero
    int16_t get_relativex();
    int16_t get_relativey();
};

} // namespace table3d
