// SPDX-License-Identifier: MIT
#include "device/common/key_wait.h"

#include "device/common/viewer.h"

namespace key_wait {

int take()
{
    // A code must already wait here; wait() pumps until one does.
    int code = input::live().take();
    viewer::key_read(code);
    return code;
}

} // namespace key_wait
