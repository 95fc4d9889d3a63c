// SPDX-License-Identifier: MIT
#include "core/reset.h"

#include "core/canvas.h"
#include "core/device.h"
#include "core/lab.h"
#include "core/platform.h"
#include "core/trace.h"

namespace core {

void reset()
{
    trace::detach();
    canvas::reset();
    dev::srand(1); // the generator's state before any seeding
    lab::unwatch();
    platform::reset_input();
}

} // namespace core
