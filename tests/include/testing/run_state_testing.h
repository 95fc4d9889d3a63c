// SPDX-License-Identifier: MIT
// What the tests alone ask of a recorded run's state (device/record/platform_record.cpp),
// to check that a run ends cleanly and that its clock adds up its pauses: nothing in the
// recorder asks.
#pragma once

#include <cstdint>

namespace record::run_state {

bool active();
uint64_t clock_ms(); // the virtual clock: the sum of all pauses of the run

} // namespace record::run_state
