// SPDX-License-Identifier: MIT
// The window's sessions: the latch through which the program gets its keys and mouse
// motion at its polls, the runs of one window (a replay first, restarts, steps back run
// unseen), and the session files: Ctrl+F6's numbered one and --session's at the end.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "device/common/input_latch.h"
#include "device/common/safe_output.h"
#include "device/common/session_file.h"

namespace session_sdl {


// Runs the program in the window until it ends, again from its start each time a restart
// or a step back asks; replay, where given, plays first. The session goes to out (checked
// already; null for none) when the program ends, however it ends. The program's status,
// or 2 when the session could not be written.
int run(const char *program, int (*entry)(), const session_file::log *replay, output::file *out);

// A key press: true when it is one of the session's keys (Ctrl+F6, Ctrl+R, Ctrl+Left).
bool key(const SDL_KeyboardEvent &key);

// At each keyboard poll before it is answered, and while it is held there: throws
// core::stop when the run is to end there for another.
void at_poll();
// A run going again unseen: nothing is shown, the pauses and the speaker are skipped and
// the events are looked at only now and then.
bool unseen();
bool events_due(); // while unseen: true when the events are to be looked at again

// The window was closed, or the screen failed with status: a run going ends here
// (core::stop), and the program with it. False when no run is going.
bool end_run(int status);

} // namespace session_sdl
