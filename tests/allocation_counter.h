// Every allocation of the test binary is counted, so that a run can be checked for
// allocations that grow with the number of frames, and the bytes it holds are summed, so
// that a reader can be checked for the memory it takes at its most.
#pragma once

namespace allocation_counter {

long count(); // allocations made by operator new since the binary started
long long held(); // bytes of the allocations of operator new not yet deleted
long long most_held(); // the most held since the last reset_most_held()
void reset_most_held();

} // namespace allocation_counter
