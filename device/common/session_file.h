// SPDX-License-Identifier: MIT
// Session files: a run's command line kept in a file, an option and its value a line,
// read in place of @FILE on a command line and written by a window at the end of a run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace session_file {

struct key_event {
    int64_t poll; // arrives just before this kbhit call (counted from 1)
    uint8_t code;
};

struct mouse_event {
    int64_t poll;
    int dx, dy;
};

// One argument and where it was written, so that a message about it can say.
struct argument {
    std::string text;
    std::string file{}; // the session file it was read from; empty for the command line
    int line = 0;
};

// "FILE:LINE: " for an argument read from a file, "" for one from the command line.
std::string where(const argument &a);
// true when both were written on one line of one file, or both on the command line
bool same_line(const argument &a, const argument &b);

// The command line without argv[0], each @FILE replaced by the arguments of FILE:
// empty lines and lines beginning with # skipped, the others split at spaces. A file
// that cannot be read, or an @FILE inside a file, is false with a one-line *error.
bool expand(int argc, const char *const *argv, std::vector<argument> *out, std::string *error);

// What a run was given: enough to make it again.
struct log {
    std::string program;
    uint32_t time = 0;
    bool no_mouse = false;
    std::vector<key_event> keys{};   // in the order they arrived
    std::vector<mouse_event> motion{};
    int64_t polls = 0; // polls answered
};

// Writes a session file: the version comment, the program, --time, --no-mouse where
// the driver was missing, the keys and motion in poll order, then --polls. False when
// a write failed.
bool write(std::FILE *out, const log &run);

} // namespace session_file
