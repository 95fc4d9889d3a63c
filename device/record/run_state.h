// SPDX-License-Identifier: MIT
// What the recorder's runner and the headless backend share while a run is on:
// the script of keys and mouse motion, the poll count, the clock and the frame sink.
// The backend ends a run early (at the poll limit, at a key read that could only wait
// for ever, when the program fails) by throwing core::stop.
#pragma once

#include <cstdint>
#include <cstdio>

#include "device/record/recorder.h"

namespace images {
class gif_stream;
}

namespace record::run_state {

// The lab's tables of a run, null where not asked for.
struct tables {
    std::FILE *lab = nullptr;     // a row at each answered poll
    std::FILE *balls = nullptr;   // a row per watched ball at each answered poll
    std::FILE *impacts = nullptr; // a row per impact of two balls in an answered frame
};

// called by the runner before the program starts; keys and motion for poll 1 arrive here.
// gif, where given, takes a picture at each answered poll.
void begin(const options &opts, images::gif_stream *gif, const tables &t);
// called by the runner when the program has ended, whichever way
void end();

int64_t polls_answered(); // kbhit calls answered so far in this run, or in the last one

} // namespace record::run_state
