// SPDX-License-Identifier: MIT
// Stand-in for the core's lab readout until it lands: the interface the recorder uses.
#pragma once

namespace lab {
struct reading { int balls; double kinetic, px, py, pz, momentum; };
reading read(); // the watched balls now; balls == 0 when none are watched
}
