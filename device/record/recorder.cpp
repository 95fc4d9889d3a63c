// SPDX-License-Identifier: MIT
// The recorder's command line and runner: outputs are opened before the program
// starts, the device state is reset, the program runs, the pictures are written.
#include "device/record/recorder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/canvas.h"
#include "core/device.h"
#include "core/trace.h"
#include "device/record/images.h"
#include "device/record/session.h"

namespace record {

namespace {

// A whole decimal number in [low, high]; a sign only where negatives are allowed.
bool whole_number(const std::string &text, long long low, long long high, long long *out)
{
    size_t start = (low < 0 && !text.empty() && text[0] == '-') ? 1 : 0;
    if (text.size() == start || text.size() - start > 18)
        return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < low || value > high)
        return false;
    *out = value;
    return true;
}

bool key_code(const std::string &text, uint8_t *out, std::string *error)
{
    static const struct {
        const char *name;
        uint8_t code;
    } named[] = {{"esc", 27}, {"enter", 13}, {"space", 32}};
    for (const auto &n : named)
        if (text == n.name) {
            *out = n.code;
            return true;
        }
    if (text.size() == 1 && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'))) {
        *out = static_cast<uint8_t>(text[0]);
        return true;
    }
    long long code = 0;
    if (!whole_number(text, 0, 999999, &code)) {
        *error = "bad key code '" + text + "': a number 0 to 255, esc, enter, space or a letter";
        return false;
    }
    if (code > 255) {
        *error = "key code " + text + " is outside 0..255";
        return false;
    }
    *out = static_cast<uint8_t>(code);
    return true;
}

// Splits "a:b:c" at its colons.
std::vector<std::string> fields(const std::string &text)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ':')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

constexpr long long poll_max = 1000000000000LL;

bool parse_key(const std::string &arg, options *out, std::string *error)
{
    std::vector<std::string> f = fields(arg);
    long long poll = 0;
    if (f.size() != 2 || !whole_number(f[0], 1, poll_max, &poll)) {
        *error = "bad --key '" + arg + "': expected P:CODE with P from 1";
        return false;
    }
    uint8_t code = 0;
    if (!key_code(f[1], &code, error))
        return false;
    out->keys.push_back({static_cast<int64_t>(poll), code});
    return true;
}

bool parse_mouse(const std::string &arg, options *out)
{
    std::vector<std::string> f = fields(arg);
    long long poll = 0, dx = 0, dy = 0;
    if (f.size() != 3 || !whole_number(f[0], 1, poll_max, &poll) || !whole_number(f[1], -32768, 32767, &dx) ||
        !whole_number(f[2], -32768, 32767, &dy))
        return false;
    out->mouse.push_back({static_cast<int64_t>(poll), static_cast<int>(dx), static_cast<int>(dy)});
    return true;
}

// The outputs of one run; the files are opened before the program starts.
struct outputs {
    std::FILE *trace = nullptr;
    bool own_trace = false;
    std::FILE *png = nullptr;
    std::unique_ptr<gif_stream> gif;

    ~outputs()
    {
        if (own_trace && trace)
            std::fclose(trace);
        if (png)
            std::fclose(png);
    }
};

bool open_file(const std::string &name, const char *mode, std::FILE **out, std::string *error)
{
    *out = std::fopen(name.c_str(), mode);
    if (*out)
        return true;
    *error = "cannot write '" + name + "': " + std::strerror(errno);
    return false;
}

bool open_outputs(const options &opts, outputs *out, std::string *error)
{
    if (opts.trace_stream) {
        out->trace = opts.trace_stream;
    } else if (opts.trace_file == "-") {
        out->trace = stdout;
    } else if (!opts.trace_file.empty()) {
        if (!open_file(opts.trace_file, "w", &out->trace, error))
            return false;
        out->own_trace = true;
    }
    if (!opts.png_file.empty() && !open_file(opts.png_file, "wb", &out->png, error))
        return false;
    if (!opts.gif_file.empty()) {
        std::FILE *file = nullptr;
        if (!open_file(opts.gif_file, "wb", &file, error))
            return false;
        out->gif = std::make_unique<gif_stream>(file);
    }
    return true;
}

// Ends the session however the program leaves, exceptions other than the stop included.
// Whatever ends the program, the session ends and the trace lets go of its stream.
struct session_guard {
    ~session_guard()
    {
        trace::detach();
        session::end();
    }
};

} // namespace

bool parse(int argc, char **argv, options *out, std::string *error)
{
    *out = options{};
    std::string unused;
    if (!error)
        error = &unused;
    auto value = [&](int *i, std::string *v) {
        if (*i + 1 >= argc) {
            *error = std::string(argv[*i]) + " needs a value";
            return false;
        }
        *v = argv[++*i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string v;
        long long n = 0;
        if (arg == "--key") {
            if (!value(&i, &v) || !parse_key(v, out, error))
                return false;
        } else if (arg == "--mouse") {
            if (!value(&i, &v))
                return false;
            if (!parse_mouse(v, out)) {
                *error = "bad --mouse '" + v + "': expected P:DX:DY with P from 1 and DX, DY in -32768..32767";
                return false;
            }
        } else if (arg == "--time" || arg == "--polls" || arg == "--every") {
            if (!value(&i, &v))
                return false;
            long long low = arg == "--every" ? 1 : 0;
            long long high = arg == "--time" ? 4294967295LL : poll_max;
            if (!whole_number(v, low, high, &n)) {
                *error = "bad " + arg + " '" + v + "': expected a whole number from " + std::to_string(low) +
                         " to " + std::to_string(high);
                return false;
            }
            if (arg == "--time")
                out->time = static_cast<uint32_t>(n);
            else if (arg == "--polls")
                out->polls = static_cast<int64_t>(n);
            else
                out->every = static_cast<int64_t>(n);
        } else if (arg == "--no-mouse") {
            out->no_mouse = true;
        } else if (arg == "--no-graphics") {
            out->no_graphics = true;
        } else if (arg == "--trace" || arg == "--png" || arg == "--gif") {
            if (!value(&i, &v))
                return false;
            if (v.empty()) {
                *error = arg + " needs a file name";
                return false;
            }
            (arg == "--trace" ? out->trace_file : arg == "--png" ? out->png_file : out->gif_file) = v;
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option '" + arg + "'";
            return false;
        } else if (!out->program.empty()) {
            *error = "one program only: '" + out->program + "' and '" + arg + "'";
            return false;
        } else {
            out->program = arg;
        }
    }
    if (out->program.empty()) {
        *error = "usage: ballsim-record PROGRAM [OPTIONS], PROGRAM one of duo2d swarm2d duo3d swarm3d crowd3d table3d";
        return false;
    }
    if (!find_program(out->program)) {
        *error = "unknown program '" + out->program + "': one of duo2d swarm2d duo3d swarm3d crowd3d table3d";
        return false;
    }
    return true;
}

int run(const options &opts, std::string *error)
{
    entry_point entry = find_program(opts.program);
    if (!entry) {
        if (error)
            *error = "unknown program '" + opts.program + "'";
        return 2;
    }
    return run_entry(entry, opts, error);
}

int run_entry(entry_point entry, const options &opts, std::string *error)
{
    std::string unused;
    if (!error)
        error = &unused;
    outputs out;
    if (!open_outputs(opts, &out, error))
        return 2;

    canvas::reset();
    dev::srand(1); // the generator's state before any seeding
    int status = 0;
    {
        session_guard guard;
        session::begin(opts, out.gif.get());
        if (out.trace)
            trace::attach(out.trace);
        try {
            status = entry();
        } catch (const session::stop &stop) {
            status = stop.status;
        }
    }

    const canvas::mode &m = canvas::current();
    const uint8_t *shown = canvas::page(canvas::visual_page());
    bool written = true;
    if (out.png) {
        written = write_png(out.png, shown, m.width, m.height);
        written = std::fclose(out.png) == 0 && written;
        out.png = nullptr;
        if (!written)
            *error = "cannot write '" + opts.png_file + "'";
    }
    if (out.gif && !out.gif->finish(shown, m.width, m.height)) {
        written = false;
        *error = "cannot write '" + opts.gif_file + "'";
    }
    if (out.trace && std::ferror(out.trace)) {
        written = false;
        *error = "cannot write the trace";
    }
    return written ? status : 2;
}

std::string trace_entry(entry_point entry, options opts, int *status)
{
    char *text = nullptr;
    size_t size = 0;
    std::FILE *memory = open_memstream(&text, &size);
    if (!memory) {
        if (status)
            *status = 2;
        return std::string();
    }
    opts.trace_stream = memory;
    int result = run_entry(entry, opts);
    std::fclose(memory);
    std::string trace(text, size);
    std::free(text);
    if (status)
        *status = result;
    return trace;
}

std::string trace_run(options opts, int *status)
{
    entry_point entry = find_program(opts.program);
    if (!entry) {
        if (status)
            *status = 2;
        return {};
    }
    return trace_entry(entry, std::move(opts), status);
}

} // namespace record
