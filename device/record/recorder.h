// SPDX-License-Identifier: MIT
// ballsim-record: runs one of the programs on the headless backend with
// scripted keys and mouse, a virtual clock, and writes a trace, a PNG and a GIF.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "device/common/session_file.h"

namespace record {

using session_file::key_event;
using session_file::mouse_event;

// What the command line asks for: a run, or one of the two texts.
enum class request { run, help, version };

struct options {
    std::string program;             // a name of programs() (device/record/programs.h)
    std::vector<key_event> keys{};   // in the order given
    std::vector<mouse_event> mouse{};
    uint32_t time = 0;               // what the calendar clock reads
    bool no_mouse = false;
    bool no_graphics = false;
    int64_t polls = session_file::default_polls; // the recording ends at kbhit call polls + 1
    bool polls_given = false;        // --polls was written, on the command line or in a file
    std::string trace_file{};        // "-" is standard output
    std::string png_file{};
    std::string gif_file{};
    std::string lab_file{};          // "-" is standard output
    std::vector<std::string> sessions_read{}; // the files of @FILE, which no output may be
    std::string balls_file{};        // "-" is standard output
    std::string impacts_file{};      // "-" is standard output
    int64_t every = 1;
    std::FILE *trace_stream = nullptr; // in-process use: trace to this stream instead of trace_file
    request what = request::run;
};

// A program's main, or any routine a test runs in its place; empty for none.
using entry_point = std::function<int()>;

// Reads the command line (argv[0] is the recorder itself), session files in place of
// their @FILE. On a bad option returns false with a one-line message in *error, which
// names the file and line of an argument read from a session file.
bool parse(int argc, char **argv, options *out, std::string *error);

// The texts of --help (usage, every option, the trace and session files) and --version.
const char *help_text();
const char *version_text();

// The entry point of a program of programs() by name; empty for any other name.
entry_point find_program(const std::string &name);

// Runs the program to its end or to the poll limit and writes the outputs.
// Returns the exit status: 0, or 255 when the screen could not be opened.
// Outputs that cannot be written, or two that are one file, give 2 before the program
// starts; a write error, or a file that cannot take its name, gives 2 at the end and
// leaves every output file as it was: the files of a run take their names together.
// *error says why. A GIF written without --polls leaves in *note, where given, a line
// for standard error: how many images it holds and how long they play; a run with no
// output at all, one saying that it wrote nothing.
int run(const options &opts, std::string *error = nullptr, std::string *note = nullptr);

// run() for any entry point; opts.program is not looked at. Tests run small
// device-call sequences through it under the same keyboard, mouse and outputs.
int run_entry(entry_point entry, const options &opts, std::string *error = nullptr, std::string *note = nullptr);

} // namespace record
