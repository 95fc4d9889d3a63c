// SPDX-License-Identifier: MIT
// The lab's tables of a live run, taken while the run is made again unseen from its start:
// the rows that ballsim-record writes with --lab, --impacts and --balls for the session of
// the frame reached, the balls of its last frames only. Each row goes to the writer as the
// run makes it: nothing is kept here, nothing allocated.
#pragma once

#include <cstdint>

namespace run_tables {

constexpr int64_t balls_span = 600; // the frames of the balls table: the lab readout's span

enum class table { lab, impacts, balls };
// Takes a piece of a table's text, length bytes, a header or a row.
using writer = void (*)(table t, const char *text, int length);

// A run begins from its start: its rows up to frame `last` go to write, headers first.
void begin(writer write, int64_t last);
// At each keyboard poll before it is answered, with the polls answered before it; again
// for the same poll (one held there) writes nothing.
void at_poll(int64_t polls);
// The tables are taken no longer.
void end();
bool taking();

} // namespace run_tables
