// SPDX-License-Identifier: MIT
// The runs of one live program between its start and its end: a replayed session first,
// where one is given, then restarts and steps back. A run that is to make way for another
// is stopped at its next keyboard poll by core::stop, which unwinds the program to go();
// there the core is reset and the next run begins, as the recorder begins each of its
// runs. A step back runs the program again with the run's own input, unseen, to the frame
// before, and pauses there: from its start, or on from a checkpoint (checkpoints.h). The frames after it, up to the last one
// reached, stay the run's and play again with their own input, until input made behind
// cuts them where the program stands; the session always holds every frame reached. A
// frame is a keyboard poll answered.
#pragma once

#include <cstdint>
#include <string>

namespace output {
class file;
}
namespace session_file {
struct log;
}
namespace run_tables {
enum class table;
using writer = void (*)(table t, const char *text, int length);
}

namespace runs {

// The arithmetic of the runs, with nothing of a backend in it. The loop asks at each poll,
// before answering it, whether to stop the run there, whether an unseen run has reached
// its frame, and whether a replay has reached its end.
class schedule {
public:
    // A restart: the run stops at its next poll and a new one begins.
    void restart();
    // A restart into a replayed session: the run stops at its next poll and the replay
    // begins, seen from its start, or unseen up to frame where frame > 0.
    void replay(int64_t frame);
    // The run about to begin is unseen up to frame (nothing where frame <= 0), and paused there.
    void seek(int64_t frame);
    // A step back while paused at frame, or again while a step back runs: one frame before
    // the last one asked. False where there is none, at frame 0.
    bool step_back(int64_t frame);
    // A jump to frame while the run stands at polls: to a frame before it the run starts
    // again, unseen; to it or after it the run goes on unseen from where it is. False while
    // a restart or a replay is due, or for a frame below 0.
    bool go_to(int64_t frame, int64_t polls);
    // The run made again from its start, unseen up to frame, and paused there. False where
    // a restart is due.
    bool again(int64_t frame);
    // A replayed session: the run pauses when it has answered this many polls.
    void pause_at(int64_t polls) { pause_at_ = polls; }

    // At each poll, polls answered so far: true when the run is to stop here.
    bool stop_here(int64_t polls);
    // After the program returned: true when it was stopped for another run.
    bool stopped() const { return stopped_; }
    enum class next_run {
        live,  // new input and a new clock reading
        again, // the same run's input from its start, unseen up to the frame asked
        replay, // a session's input, which replay() asked for
    };
    next_run next();

    bool unseen() const { return target_ >= 0 && !rerun_due_; }
    int64_t target() const { return target_; } // the frame an unseen run goes to; -1 for none
    // At each poll of an unseen run: true once it has reached the frame asked, from where
    // it is seen and paused.
    bool reached(int64_t polls);
    // At each poll: true once when a replay has reached its end.
    bool replay_ends(int64_t polls);

private:
    bool restart_ = false;
    bool replay_ = false;    // the restart is into a replay
    int64_t replay_frame_ = 0;
    bool rerun_due_ = false; // a step back asked while the run was seen
    bool stopped_ = false;
    int64_t target_ = -1;    // the frame a step back goes to
    int64_t pause_at_ = -1;
};

// What only the backend does for the runs; either may be null.
struct backend {
    void (*show_visual_page)(); // an unseen run reached its frame: its page goes on view
    void (*look_at_events)();   // while unseen, now and then: the window stays live
};

// Runs the program until it ends, again from its start each time a restart or a step back
// asks, with its keys and motion through input::live(); replay, where given, plays first:
// seen from its start, or where replay_frame > 0, unseen up to that frame and paused there.
// The session goes to out (checked already; null for none) when the program ends, however
// it ends, once its screen has opened: a program that never had one leaves the file as it
// was. The program's status, or 2 when the session could not be written.
int go(const char *program, int (*entry)(), const session_file::log *replay, output::file *out,
       const backend &b, int64_t replay_frame = 0);
// The same without a session file: a backend that writes none links no file output.
int go(const char *program, int (*entry)(), const session_file::log *replay, const backend &b,
       int64_t replay_frame = 0);
// The backend opened the program's screen: from now on there is a run to keep.
void screen_opened();

void restart();
// The run makes way for a replay of run, as go() begins one; it is copied.
void replay(const session_file::log &run, int64_t frame);
void step_back(); // while paused, or while a step back runs
// The last frame the run has reached: frames 0 to reached() can be gone to.
int64_t reached();
// Goes to frame (clamped to 0..reached()), unseen, and pauses there, as a step back does;
// the frames after it stay the run's (replayed with their own input) until a cut.
void go_to(int64_t frame);
// The run goes on, unseen and as fast as it can, to the first poll after the next impact
// of two balls, and pauses there; where none comes within impact_search frames, it pauses
// there and says so. The frames it runs through are the run's, as any others.
void next_impact();
constexpr int64_t impact_search = 36000; // ten minutes of frames
void save_session(const std::string &folder); // a new PROGRAM-NNNN.session there, named in the title
// The run so far made again from its start, unseen, to the frame it is at, its tables going
// to write (run_tables.h) as the recorder writes them for the session of that frame; then
// it pauses there. done hears once whether they are whole (true), or not, when another run
// or the program's end came first. False, and done never called, while a run goes unseen.
bool take_tables(run_tables::writer write, void (*done)(bool whole));

// At each keyboard poll before it is answered, and while it is held there: throws
// core::stop when the run is to end there for another.
void at_poll();
// A run going again unseen, or on to an impact: nothing is shown, the pauses and the speaker are skipped and
// the events are looked at only now and then.
bool unseen();
// While unseen, from the device calls that would wait: the events, when they are due.
void while_unseen();

// The session so far to the file of go()'s out, at once, where the program ends in a way
// that cannot unwind (a lost display, from inside the display's library): nothing but
// files is touched. False when it could not be written; true when there is none to write.
bool write_session_now();

// The window was closed, or the screen failed with status: a run going ends here
// (core::stop), and the program with it. False when no run is going.
bool end_run(int status);

} // namespace runs
