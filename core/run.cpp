// SPDX-License-Identifier: MIT
#include "core/run.h"

namespace core {

int run(entry_point entry)
{
    try {
        return entry();
    } catch (const stop &s) {
        return s.status;
    }
}

} // namespace core
