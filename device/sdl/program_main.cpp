// SPDX-License-Identifier: MIT
// The command line of a windowed program: -h or --help, --version, a session to replay
// as @FILE and --session FILE (or --session=FILE) to keep the run's session in. Everything
// is read and the output checked before the window opens.
#include "device/sdl/program_main.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/version.h"
#include "device/common/message.h"
#include "device/common/runs.h"
#include "device/common/saving/safe_output.h"
#include "device/common/saving/save_folder.h"
#include "device/common/arguments.h"
#include "device/common/session_file.h"
#include "device/common/text_wrap.h"
#include "device/sdl/hint_overlay.h"
#include "device/sdl/sdl_backend.h"
#include "device/sdl/viewer_sdl.h"

namespace sdl_backend {

namespace {

// The value run also means that no request was recognised: the parser refuses an argument that
// maps to it, and help or version replaces it once.
enum class request { run, help, version };

constexpr int help_width = 79; // columns: a terminal of 80 keeps its last one free

// A --help or --version that could not be written is not a success.
int print(const program_entry &program, request what)
{
    if (what == request::help)
        std::fputs(text_wrap::for_terminal(program.help, help_width).c_str(), stdout);
    else
        std::printf("%s %s\n", program.name, BALLSIM_VERSION);
    // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
    // that failed earlier, which the flush alone could miss.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "%s: cannot write standard output\n", program.name);
    return 2;
}

int refuse(const program_entry &program, const std::string &why)
{
    std::fprintf(stderr, "%s: %s\n", program.name, why.c_str());
    return 2;
}

} // namespace

int program_main(int argc, char **argv, const program_entry &program)
{
    // Every argument is checked before any is acted on; the first request stands.
    request what = request::run;
    arguments::list from_files;
    std::vector<std::string> sessions_read; // the files of @FILE, which --session may not write over
    bool replay = false;
    std::string session_name, save_dir;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        const bool attached = arguments::split_option(arg, &arg, &value);
        if (arg.size() > 1 && arg[0] == '@') {
            const char *one[] = {argv[0], argv[i]};
            if (!session_file::expand(2, one, &from_files, &error))
                return refuse(program, error);
            sessions_read.emplace_back(argv[i] + 1);
            replay = true;
            continue;
        }
        if (arg == "--session") {
            if (!attached && i + 1 < argc && argv[i + 1][0] != '\0' && std::strncmp(argv[i + 1], "--", 2) != 0)
                value = argv[++i];
            if (value.empty())
                return refuse(program, "--session needs a file name");
            session_name = value;
            continue;
        }
        if (arg == "--save-dir") {
            if (!attached && i + 1 < argc && argv[i + 1][0] != '\0' && std::strncmp(argv[i + 1], "--", 2) != 0)
                value = argv[++i];
            if (value.empty())
                return refuse(program, "--save-dir needs a folder");
            struct stat st {};
            if (stat(value.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return refuse(program, "--save-dir " + message::quoted(value) + " is not a folder");
            save_dir = value;
            continue;
        }
        request asked = arg == "--help" || arg == "-h" ? request::help
                        : arg == "--version"           ? request::version
                                                       : request::run;
        if (asked == request::run) {
            std::string near = message::did_you_mean(arg, {"--help", "--version", "--session", "--save-dir"});
            return refuse(program, "unknown argument " + message::quoted(arg) +
                                       (near.empty() ? "; " + std::string(program.name) + " --help lists what it takes"
                                                     : near));
        }
        if (attached)
            return refuse(program, arg + " takes no value: " + message::quoted(arg + "=" + value));
        if (what == request::run)
            what = asked;
    }
    session_file::log run;
    if (replay && !session_file::read_run(from_files.items, program.name, &run, &error))
        return refuse(program, error);
    if (what != request::run)
        return print(program, what);

    output::file session("--session", session_name);
    output::file *const outputs[] = {&session};
    if (!session_name.empty() && !output::check_all(outputs, sessions_read, &error))
        return refuse(program, error);
    viewer_sdl::start(program.name, program.keys);
    hint_overlay::start(program.hint);
    save_folder::set(save_dir);
    return runs::go(program.name, program.main, replay ? &run : nullptr, session_name.empty() ? nullptr : &session,
                    runs::backend{show_visual_page, pump});
}

} // namespace sdl_backend
