// SPDX-License-Identifier: MIT
// The runs of one window and their sessions. A run that is to make way for another (Ctrl+R,
// Ctrl+Left) is stopped at its next keyboard poll by core::stop, which unwinds the program
// to run(); there the core is reset and the next run begins, as the recorder begins each
// of its runs. A step back runs the program again from its start with the session's own
// input, unseen, up to the frame before, and pauses there.
#include "device/sdl/session_sdl.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "core/platform.h"
#include "core/reset.h"
#include "core/run.h"
#include "device/common/reruns.h"
#include "device/common/viewer_files.h"
#include "device/sdl/sdl_backend.h"
#include "device/sdl/viewer_sdl.h"

namespace {

struct window_runs {
    const char *program = "ballsim";
    input::reruns runs;
    bool running = false;   // inside core::run
    bool ending = false;    // the window closed or the screen failed: no run follows
    uint64_t next_look = 0; // while unseen: when the events are looked at again
};

window_runs w;

uint32_t clock_reading() { return static_cast<uint32_t>(std::time(nullptr)); }

// Ctrl+F6: the session so far in a new PROGRAM-NNNN.session in the current folder.
void save()
{
    viewer_files::outcome saved = viewer_files::save_session("", input::live().session(w.program));
    viewer_sdl::note(saved.ok ? "saved " + saved.text : saved.text);
}

bool write_session(output::file *out, const char *program)
{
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

} // namespace

namespace session_sdl {


int run(const char *program, int (*entry)(), const session_file::log *replay, output::file *out)
{
    w.program = program;
    if (replay) {
        input::live().start_replay(*replay);
        w.runs.pause_at(replay->polls);
    } else {
        input::live().start_live(clock_reading());
    }
    int status = 0;
    for (;;) {
        w.running = true;
        status = core::run(entry);
        w.running = false;
        if (w.ending || !w.runs.stopped())
            break;
        core::reset();
        if (w.runs.next() == input::reruns::next_run::live)
            input::live().start_live(clock_reading());
        else
            input::live().start_again();
        viewer_sdl::count_from_start();
    }
    platform::close_screen(); // a run stopped before its closegraph leaves the window open
    std::fflush(stdout);
    if (out && !write_session(out, program))
        return 2;
    return status;
}

bool key(const SDL_KeyboardEvent &key)
{
    if (!(key.keysym.mod & KMOD_CTRL) || (key.keysym.mod & (KMOD_ALT | KMOD_GUI)))
        return false;
    switch (key.keysym.sym) {
    case SDLK_F6:
        if (!key.repeat)
            save();
        return true;
    case SDLK_r:
        if (!key.repeat)
            w.runs.restart();
        return true;
    case SDLK_LEFT:
        // Held, it goes back again at each repeat; presses faster than a run add up.
        if (w.runs.unseen() || viewer_sdl::paused())
            w.runs.step_back(input::live().polls());
        return true;
    default:
        return false;
    }
}

void at_poll()
{
    int64_t polls = input::live().polls();
    if (w.runs.stop_here(polls))
        throw core::stop{0};
    if (w.runs.unseen()) {
        if (w.runs.reached(polls)) {
            sdl_backend::show_visual_page();
            viewer_sdl::hold_at(polls, "back to frame " + std::to_string(polls));
        }
        return;
    }
    if (w.runs.replay_ends(polls))
        viewer_sdl::hold_at(polls, "end of the session: live from here");
}

bool unseen() { return w.runs.unseen(); }

bool events_due()
{
    uint64_t now = SDL_GetPerformanceCounter();
    if (now < w.next_look)
        return false;
    w.next_look = now + SDL_GetPerformanceFrequency() / 60;
    return true;
}

bool end_run(int status)
{
    if (!w.running)
        return false;
    w.ending = true;
    throw core::stop{status};
}

} // namespace session_sdl
