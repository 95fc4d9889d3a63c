// SPDX-License-Identifier: MIT
// ballsim-record PROGRAM [OPTIONS]: one program on the headless backend.
#include <cstdio>
#include <string>

#include "device/record/recorder.h"

// Turns the command line into one recorder run and an exit status: parse fills the options, run
// does the work, and messages go to standard error, since standard output may be carrying the
// trace or lab rows.
int main(int argc, char **argv)
{
    record::options opts;
    std::string error;
    if (!record::parse(argc, argv, &opts, &error)) {
        std::fprintf(stderr, "ballsim-record: %s\n", error.c_str());
        return 2;
    }
    if (opts.what != record::request::run) {
        std::fputs(opts.what == record::request::help ? record::help_text() : record::version_text(), stdout);
        // Buffered text may fail to reach its target only at the flush, so success is judged after
        // it.
        if (std::fflush(stdout) == 0 && !std::ferror(stdout))
            return 0;
        std::fputs("ballsim-record: cannot write standard output\n", stderr);
        return 2;
    }
    std::string note;
    int status = record::run(opts, &error, &note);
    std::fflush(stdout);
    if (status == 2 && !error.empty())
        std::fprintf(stderr, "ballsim-record: %s\n", error.c_str());
    if (!note.empty())
        std::fprintf(stderr, "ballsim-record: %s\n", note.c_str());
    return status;
}
