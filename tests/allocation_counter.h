// Every allocation of the test binary is counted, so that a run can be checked for
// allocations that grow with the number of frames.
#pragma once

namespace allocation_counter {

long count(); // allocations made by operator new since the binary started

} // namespace allocation_counter
