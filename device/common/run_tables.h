// SPDX-License-Identifier: MIT
// The lab's tables of a live run, taken while the run is made again unseen from its start:
// the rows that ballsim-record writes with --lab, --balls and --impacts for the session of
// the frame reached, the balls of its last frames only. Rows go straight to the streams, as
// the run makes them: nothing is kept, nothing allocated.
#pragma once

#include <cstdint>
#include <cstdio>

namespace run_tables {

constexpr int64_t balls_span = 600; // the frames of the balls table: the lab readout's span

// Where the tables go; any may be null.
struct streams {
    std::FILE *lab = nullptr, *balls = nullptr, *impacts = nullptr;
};

// A run begins from its start: its rows up to frame `last` go to out, headers first.
void begin(const streams &out, int64_t last);
// At each keyboard poll before it is answered, with the polls answered before it; again
// for the same poll (one held there) writes nothing.
void at_poll(int64_t polls);
// The tables are taken no longer.
void end();
bool taking();

} // namespace run_tables
