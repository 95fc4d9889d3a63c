// SPDX-License-Identifier: MIT
// The recorder's runs as the tests make them (device/record/recorder.cpp): run() and
// run_entry() with the trace kept in memory.
#pragma once

#include <string>

#include "device/record/recorder.h"

namespace record {

// They return the trace text; *status, where given, takes what run() would have returned.
std::string trace_run(options opts, int *status = nullptr);
std::string trace_entry(entry_point entry, options opts, int *status = nullptr);

} // namespace record
