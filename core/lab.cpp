// SPDX-License-Identifier: MIT
// Stand-in for the core's lab readout until it lands: no balls are watched.
#include "core/lab.h"

namespace lab {
reading read() { return {}; }
}
