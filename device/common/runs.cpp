// SPDX-License-Identifier: MIT
#include "device/common/runs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/lab.h"
#include "core/platform.h"
#include "core/reset.h"
#include "core/run.h"
#include "device/common/checkpoints.h"
#include "device/common/input_latch.h"
#include "device/common/run_tables.h"
#include "device/common/saving/safe_output.h"
#include "device/common/saving/viewer_files.h"
#include "device/common/session_file.h"
#include "device/common/viewer.h"

namespace runs {

namespace {

using steady = std::chrono::steady_clock;

// An unseen run looks at the events this often, so that the window stays live.
constexpr auto look_period = std::chrono::microseconds(1000000 / 60);

struct live_runs {
    const char *program = "ballsim";
    schedule plan;
    backend hooks;
    bool running = false; // inside core::run
    bool ending = false;  // the window closed or the screen failed: no run follows
    output::file *out = nullptr; // where the session goes at the end, if anywhere
    bool screen_opened = false;  // there is a run to write: its window opened
    int64_t seek_until = -1;     // while going on to an impact: the last frame it may take
    int64_t impacts_before = 0;  // the impacts counted when it set out
    steady::time_point next_look{};
    session_file::log replay{};  // the session replay() asked for
    // Why an unseen run goes to its frame, for the title once there.
    enum class arrival { back, jump, session } going = arrival::back;
    bool taking = false;         // the run is made again for its tables
    run_tables::writer tables = nullptr;
    int64_t tables_frame = 0;
    void (*tables_done)(bool whole) = nullptr;
};

live_runs r;

uint32_t clock_reading() { return static_cast<uint32_t>(std::time(nullptr)); }

// A program whose screen never opened had no run: the file keeps what it held.
bool write_session(output::file *out, const char *program)
{
    if (!r.screen_opened)
        return true;
    std::string error;
    bool ok = out->open(&error);
    if (ok && !session_file::write(out->stream(), input::live().session(program)))
        ok = out->failed(&error);
    if (ok)
        ok = out->commit(&error);
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return ok;
}

// The tables are whole, or given up on; either way said once.
void tables_end(bool whole)
{
    run_tables::end();
    r.taking = false;
    void (*done)(bool) = r.tables_done;
    r.tables_done = nullptr;
    if (done)
        done(whole);
}

// The title's note, from a printf format of up to three numbers.
void note(const char *format, long long a, long long b = 0, long long c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    viewer::note(text);
}

// The run is held at frame, the title saying why (a format of the frame or of number).
void hold_at(int64_t frame, const char *why, long long number = -1)
{
    char text[128];
    std::snprintf(text, sizeof text, why, number < 0 ? static_cast<long long>(frame) : number);
    viewer::hold_at(frame, text);
}

// A replay begins, unseen up to its frame where the plan seeks one: the session's input
// and a pause at its end.
void begin_replay(const session_file::log &run)
{
    input::live().start_replay(run);
    r.plan.pause_at(run.polls);
    if (r.plan.unseen())
        r.going = live_runs::arrival::session;
    else if (viewer::paused() && run.polls > 0) // opened while paused: held at its frame 0
        note("session opened at frame 0, paused: it plays to frame %lld and pauses there", run.polls);
}

// Seen at poll polls: input that came while the run played frames ahead (its own after a
// step back, or a session's) cuts them off here and joins at the next poll, as it would
// live; the title says what went. An unseen run keeps it waiting until it is seen.
void take_input(int64_t polls)
{
    input::latch &in = input::live();
    if (in.arrived_while_playing()) {
        int64_t last = in.reached();
        in.cut();
        checkpoints::drop_after(polls); // the frames after this one are new
        r.plan.pause_at(-1); // a session cut has no end to pause at any more
        if (last > polls)
            note("cut at frame %lld: frames %lld to %lld dropped", polls, polls + 1, last);
    }
    if (int dropped = in.take_dropped())
        note(dropped == 1 ? "%lld key dropped: too many before one frame" : "%lld keys dropped: too many before one frame",
             dropped);
}

} // namespace

int go(const char *program, int (*entry)(), const session_file::log *replay, const backend &b, int64_t replay_frame)
{
    r.program = program;
    r.hooks = b;
    input::latch &in = input::live();
    viewer::count_from_start();
    if (replay) {
        r.plan.seek(replay_frame);
        begin_replay(*replay);
    } else {
        in.start_live(clock_reading());
    }
    checkpoints::begin(-1);
    int status = 0;
    for (;;) {
        r.running = true;
        r.seek_until = -1;
        status = checkpoints::run(entry);
        r.running = false;
        if (r.ending || !r.plan.stopped())
            break;
        core::reset();
        schedule::next_run next = r.plan.next();
        bool live = next == schedule::next_run::live;
        if (next != schedule::next_run::again)
            r.going = live_runs::arrival::back;
        if (live)
            in.start_live(clock_reading());
        else if (next == schedule::next_run::again)
            in.start_again();
        else
            begin_replay(r.replay);
        if (r.taking && next == schedule::next_run::again)
            run_tables::begin(r.tables, r.tables_frame);
        else if (r.taking)
            tables_end(false); // a restart came first
        // Going back, the run goes on from a checkpoint before its frame, but for its tables
        // from its start; a new run forgets them.
        checkpoints::begin(next != schedule::next_run::again ? -1 : r.taking ? 0 : r.plan.target());
        viewer::count_from_start(next == schedule::next_run::again);
        if (live)
            viewer::show_hint();
    }
    if (r.taking)
        tables_end(false);
    platform::close_screen(); // a run stopped before its closegraph leaves the screen open
    std::fflush(stdout);
    return status;
}

int go(const char *program, int (*entry)(), const session_file::log *replay, output::file *out, const backend &b,
       int64_t replay_frame)
{
    r.out = out;
    int status = go(program, entry, replay, b, replay_frame);
    r.out = nullptr;
    if (out && !write_session(out, program))
        return 2;
    return status;
}

void screen_opened() { r.screen_opened = true; }

void restart() { r.plan.restart(); }

void replay(const session_file::log &run, int64_t frame)
{
    r.replay = run;
    r.plan.replay(frame);
}

void step_back()
{
    if (r.seek_until >= 0 || r.taking)
        return;
    // Held, it goes back again at each repeat; presses faster than a run add up. From the
    // frame the title shows: a pause asked for in the middle of a frame holds the program
    // at the poll that ends it.
    if (r.plan.unseen() || viewer::paused())
        r.plan.step_back(viewer::frame());
}

int64_t reached() { return input::live().reached(); }

void go_to(int64_t frame)
{
    // Nothing to go to outside a run of go()'s (the tests' probe has none), or while the
    // run is made again for its tables.
    if (!r.running || r.taking)
        return;
    // A jump takes the place of a search for an impact under way.
    frame = std::clamp<int64_t>(frame, 0, reached());
    // Ahead of the run, a checkpoint past its position is a shorter way: the run goes on
    // from there, as it does to a frame behind it.
    int64_t polls = input::live().polls();
    if (checkpoints::from(frame) > polls)
        polls = frame + 1;
    if (r.plan.go_to(frame, polls)) {
        r.seek_until = -1;
        r.going = live_runs::arrival::jump;
    }
}

void next_impact()
{
    if (r.plan.unseen() || r.seek_until >= 0 || r.taking)
        return;
    r.seek_until = input::live().polls() + impact_search;
    r.impacts_before = lab::read().impacts;
}

void save_session(const std::string &folder)
{
    viewer_files::outcome saved = viewer_files::save_session(folder, input::live().session(r.program));
    viewer::note(saved.ok ? "saved " + saved.text : saved.text);
}

bool take_tables(run_tables::writer write, void (*done)(bool whole))
{
    const int64_t frame = input::live().polls();
    if (r.plan.unseen() || r.seek_until >= 0 || r.taking || !r.plan.again(frame))
        return false;
    r.taking = true;
    r.tables = write;
    r.tables_frame = frame;
    r.tables_done = done;
    return true;
}

void at_poll()
{
    int64_t polls = input::live().polls();
    checkpoints::at_poll(polls); // a run going on from a checkpoint goes on from here
    if (r.plan.stop_here(polls))
        throw core::stop{0};
    if (run_tables::taking())
        run_tables::at_poll(polls);
    if (r.seek_until >= 0) {
        // The impact came in the frame before this poll: its picture is the one on view.
        bool impact = lab::read().impacts > r.impacts_before;
        if (!impact && polls < r.seek_until)
            return;
        r.seek_until = -1;
        if (r.hooks.show_visual_page)
            r.hooks.show_visual_page();
        hold_at(polls, impact ? "impact at frame %lld" : "no impact in %lld frames", impact ? polls : impact_search);
    } else if (r.plan.unseen()) {
        if (!r.plan.reached(polls))
            return;
        if (r.hooks.show_visual_page)
            r.hooks.show_visual_page();
        // A replay's frame may be its last: then it goes on live from there.
        bool end = r.plan.replay_ends(polls);
        const char *why = end                                       ? "end of the session: live from here"
                          : r.going == live_runs::arrival::session ? "frame %lld of the session"
                          : r.taking                               ? "frame %lld"
                          : r.going == live_runs::arrival::jump    ? "at frame %lld"
                                                                   : "back to frame %lld";
        hold_at(polls, why);
        r.going = live_runs::arrival::back;
        if (r.taking)
            tables_end(true);
    } else if (r.plan.replay_ends(polls)) {
        viewer::hold_at(polls, "end of the session: live from here");
    }
    take_input(polls);
}

bool unseen() { return r.plan.unseen() || r.seek_until >= 0; }

void while_unseen()
{
    steady::time_point now = steady::now();
    if (now < r.next_look)
        return;
    r.next_look = now + look_period;
    if (r.hooks.look_at_events)
        r.hooks.look_at_events();
}

bool write_session_now()
{
    output::file *out = r.out;
    r.out = nullptr; // once only
    return !out || write_session(out, r.program);
}

bool end_run(int status)
{
    if (!r.running)
        return false;
    r.ending = true;
    throw core::stop{status};
}

} // namespace runs
