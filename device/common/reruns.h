// SPDX-License-Identifier: MIT
// The runs of one window program between its start and its end, as plain arithmetic for
// the backends: a restart begins a new run, a step back runs the program again from its
// start, unseen, to the frame before, and a replayed session pauses at its last poll.
// A frame is a keyboard poll answered. The backend asks at each poll, before answering it,
// whether to stop the run there (it then throws core::stop from the poll), whether an
// unseen run has reached its frame, and whether a replay has reached its end.
#pragma once

#include <cstdint>

namespace input {

class reruns {
public:
    // Ctrl+R: the run stops at its next poll and a new one begins.
    void restart();
    // Ctrl+Left while paused at frame, or again while a step back runs: one frame before
    // the last one asked. False where there is none, at frame 0.
    bool step_back(int64_t frame);
    // A replayed session: the run pauses when it has answered this many polls.
    void pause_at(int64_t polls) { pause_at_ = polls; }

    // At each poll, polls answered so far: true when the run is to stop here.
    bool stop_here(int64_t polls);
    // After the program returned: true when it was stopped for another run.
    bool stopped() const { return stopped_; }
    enum class next_run {
        live,  // new input and a new clock reading
        again, // the same run's input from its start, unseen up to the frame asked
    };
    next_run next();

    bool unseen() const { return target_ >= 0 && !rerun_due_; }
    // At each poll of an unseen run: true once it has reached the frame asked, from where
    // it is seen and paused.
    bool reached(int64_t polls);
    // At each poll: true once when a replay has reached its end.
    bool replay_ends(int64_t polls);

private:
    bool restart_ = false;
    bool rerun_due_ = false; // a step back asked while the run was seen
    bool stopped_ = false;
    int64_t target_ = -1;    // the frame a step back goes to
    int64_t pause_at_ = -1;
};

} // namespace input
