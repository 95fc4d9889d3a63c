// SPDX-License-Identifier: MIT
// The command line of a windowed program, read before any of the window exists.
#pragma once

namespace sdl_backend {

struct program_entry {
    const char *name; // the program's name, as in its messages and --version
    const char *help; // what --help prints before it is wrapped: usage, what it shows, and
                      // its keys, the window's and the options as "KEY<tab>EFFECT" lines
    const char *keys; // what F1 lists in the window: "# HEADING" lines, "KEY<tab>EFFECT" lines
    const char *hint; // its own keys in the hint over the picture at the start ("" for none)
    int (*main)();    // the program itself
};

// called by each windowed executable's main: --help and --version print and return 0
// without opening a window; @FILE plays the session in FILE, which must be one of this
// program, and --session FILE writes the run's session to FILE when the program ends.
// A bad argument, session or output is a one-line error and status 2 before the window
// opens. Otherwise the program runs and its status is returned.
int program_main(int argc, char **argv, const program_entry &program);

} // namespace sdl_backend
