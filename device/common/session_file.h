// SPDX-License-Identifier: MIT
// Session files: a run's command line kept in a file, an option and its value a line,
// read in place of @FILE on a command line and written by a window at the end of a run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "device/common/arguments.h"

namespace session_file {

struct key_event {
    int64_t poll; // arrives just before this kbhit call (counted from 1)
    uint8_t code;
};

struct mouse_event {
    int64_t poll;
    int dx, dy;
};

// The most a session file may hold, read by the recorder, a window and the web page alike:
// past it a file is refused unread, and one with no size (a pipe, a device) once this
// much and a byte more have come.
constexpr size_t max_bytes = size_t{64} << 20;
// The one-line refusal of a session file past max_bytes.
std::string too_large(std::string_view name);

// The command line without argv[0], each @FILE replaced by the arguments of FILE,
// appended to *out: a UTF-8 byte-order mark at the file's start, empty lines and lines
// beginning with # skipped, the others split at spaces, a carriage return ending a line
// dropped. Everywhere "--option=value" stands as two arguments, the value attached.
// A file that cannot be read, one past max_bytes, one that holds no arguments, or an
// @FILE inside a file, is false with a one-line *error that names the file.
bool expand(int argc, const char *const *argv, arguments::list *out, std::string *error);
// The arguments in the text of a session file, as expand() reads a file of that name: the
// arguments appended to *out, which holds the text, or false with expand()'s one-line *error.
bool split(std::string text, std::string_view name, arguments::list *out, std::string *error);

// The values of the options that describe a run, read as the recorder reads them. Each is
// false with a one-line *error saying what was expected ("bad --key '1:xyz': ...").
constexpr long long poll_max = 1000000000000LL;
bool parse_key(std::string_view value, key_event *out, std::string *error);     // P:CODE
bool parse_mouse(std::string_view value, mouse_event *out, std::string *error); // P:DX:DY
// A whole number from low to high; option names it in the message.
bool parse_number(std::string_view option, std::string_view value, long long low, long long high, long long *out,
                  std::string *error);

// What a run was given: enough to make it again.
struct log {
    std::string program;
    uint32_t time = 0;
    bool no_mouse = false;
    std::vector<key_event> keys{};   // in the order they arrived
    std::vector<mouse_event> motion{};
    int64_t polls = 0; // polls answered
};

// Calls on_key and on_motion with the events of run merged in poll order, the keys of
// a poll before its motion. Both lists are in arrival order already.
template <class K, class M> void in_poll_order(const log &run, K on_key, M on_motion)
{
    size_t k = 0, m = 0;
    while (k < run.keys.size() || m < run.motion.size()) {
        if (m == run.motion.size() || (k < run.keys.size() && run.keys[k].poll <= run.motion[m].poll))
            on_key(run.keys[k++]);
        else
            on_motion(run.motion[m++]);
    }
}

// The polls of a run whose session names none, as the recorder's --polls defaults.
constexpr int64_t default_polls = 100000;

// A session as a window program plays it: the arguments read from session files, which
// hold only --time, --key, --mouse, --polls and --no-mouse, and where one names a program,
// name this one.
// Keys and motion come out in arrival order, those of one poll as they were written.
// False with a one-line *error that names the file and line of the argument at fault.
bool read_run(const std::vector<arguments::argument> &args, const std::string &program, log *out, std::string *error);

// Writes a session file: the version comment, the program, --time, --no-mouse where
// the driver was missing, the keys and motion in poll order, then --polls. False when
// a write failed.
bool write(std::FILE *out, const log &run);
// The same file's text, in memory. False when it could not be made.
bool write_text(const log &run, std::string *out);

} // namespace session_file
