// SPDX-License-Identifier: MIT
// The command line of a windowed program: --help and --version, and nothing else yet;
// a program that runs tells the window its name and its keys.
#include "device/sdl/program_main.h"

#include <cstdio>
#include <cstring>

#include "core/version.h"
#include "device/sdl/viewer_sdl.h"

namespace sdl_backend {

namespace {

enum class request { run, help, version };

// A --help or --version that could not be written is not a success.
int print(const program_entry &program, request what)
{
    if (what == request::help)
        std::fputs(program.help, stdout);
    else
        std::printf("%s %s\n", program.name, BALLSIM_VERSION);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "%s: cannot write standard output\n", program.name);
    return 2;
}

} // namespace

int program_main(int argc, char **argv, const program_entry &program)
{
    // Every argument is checked before any is acted on; the first request stands.
    request what = request::run;
    for (int i = 1; i < argc; ++i) {
        request asked = std::strcmp(argv[i], "--help") == 0      ? request::help
                        : std::strcmp(argv[i], "--version") == 0 ? request::version
                                                                 : request::run;
        if (asked == request::run) {
            std::fprintf(stderr, "%s: unknown argument '%s'; %s --help lists what it takes\n", program.name, argv[i],
                         program.name);
            return 2;
        }
        if (what == request::run)
            what = asked;
    }
    if (what != request::run)
        return print(program, what);
    viewer_sdl::start(program.name, program.keys);
    return program.main();
}

} // namespace sdl_backend
