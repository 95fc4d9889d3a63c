// SPDX-License-Identifier: MIT
// Waiting for a key, for the live backends (the window, the web page): the backend's pump runs
// until a code waits in the live latch, and the code is taken and told to the viewer, which
// pauses again after an Esc that was let through a pause and that the program dropped.
#pragma once

#include "device/common/input_latch.h"

namespace key_wait {

// The code the program reads, once one waits in the live latch; the viewer is told of it.
int take();

// The program's wait for a key: pump() (the backend's events, and a nap or the web page's turn)
// until a code waits, then take(). A template, so that the pump is called directly: in the
// browser it waits through Asyncify, which unwinds no call through a pointer.
template <class Pump> int wait(Pump pump)
{
    while (!input::live().waiting())
        pump();
    return take();
}

} // namespace key_wait
