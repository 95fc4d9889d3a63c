// SPDX-License-Identifier: MIT
// The recorder's runner: every output is checked and opened before the program starts,
// the device state is reset, the program runs, the pictures are written, and the files
// take their names only when all of it went well.
#include "device/record/recorder.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/canvas.h"
#include "core/device.h"
#include "core/reset.h"
#include "core/run.h"
#include "core/trace.h"
#include "device/common/images.h"
#include "device/common/message.h"
#include "device/common/saving/safe_output.h"
#include "device/record/run_state.h"

namespace record {

namespace {

// The outputs of one run; all() holds those given. A trace kept in memory is no file.
struct outputs {
    output::file trace, png, gif, lab, balls, impacts;
    std::array<output::file *, 6> given{};
    size_t count = 0;

    explicit outputs(const options &opts)
        : trace("--trace", opts.trace_stream ? std::string() : opts.trace_file), png("--png", opts.png_file),
          gif("--gif", opts.gif_file), lab("--lab", opts.lab_file), balls("--balls", opts.balls_file),
          impacts("--impacts", opts.impacts_file)
    {
        for (output::file *f : {&trace, &png, &gif, &lab, &balls, &impacts})
            if (!f->name().empty())
                given[count++] = f;
    }
    std::span<output::file *const> all() const { return {given.data(), count}; }
};

// Ends the session however the program leaves, exceptions other than the stop included.
// Whatever ends the program, the session ends and the trace lets go of its stream.
struct session_guard {
    ~session_guard()
    {
        trace::detach();
        run_state::end();
    }
};

// "'run.gif': 4500 images that play for 1 min 15.00 s", and what ended the run where it
// went on to the polls that nobody asked for.
std::string gif_note(const options &opts, const images::gif_stream &gif)
{
    const int64_t minutes = gif.hundredths() / 6000, rest = gif.hundredths() % 6000;
    char length[64];
    if (minutes > 0)
        std::snprintf(length, sizeof length, "%" PRId64 " min %" PRId64 ".%02" PRId64 " s", minutes, rest / 100,
                      rest % 100);
    else
        std::snprintf(length, sizeof length, "%" PRId64 ".%02" PRId64 " s", rest / 100, rest % 100);
    std::string note = message::quoted(opts.gif_file) + ": " + std::to_string(gif.images()) +
                       (gif.images() == 1 ? " image" : " images") + " that play for " + length;
    if (run_state::polls_answered() == opts.polls)
        note += "; the run ended at the default --polls " + std::to_string(opts.polls);
    return note;
}

} // namespace

int run(const options &opts, std::string *error, std::string *note)
{
    entry_point entry = find_program(opts.program);
    if (!entry) {
        if (error)
            *error = "unknown program " + message::quoted(opts.program);
        return 2;
    }
    return run_entry(entry, opts, error, note);
}

int run_entry(entry_point entry, const options &opts, std::string *error, std::string *note)
{
    std::string unused;
    if (!error)
        error = &unused;
    outputs out(opts);
    if (!output::open_all(out.all(), error, opts.sessions_read))
        return 2;
    std::FILE *trace_stream = opts.trace_stream ? opts.trace_stream : out.trace.stream();
    std::unique_ptr<images::gif_stream> gif;
    if (out.gif.stream())
        gif = std::make_unique<images::gif_stream>(out.gif.stream());

    core::reset();
    int status = 0;
    {
        session_guard guard;
        run_state::begin(opts, gif.get(), {out.lab.stream(), out.balls.stream(), out.impacts.stream()});
        if (trace_stream)
            trace::attach(trace_stream);
        status = core::run(entry);
    }

    // The pictures show the visual page as the run left it.
    const canvas::mode &m = canvas::current();
    const uint8_t *shown = canvas::page(canvas::visual_page());
    bool written = true;
    if (out.png.stream() && !images::write_png(out.png.stream(), shown, m.width, m.height))
        written = out.png.failed(error);
    if (written && gif && !gif->finish(shown, m.width, m.height))
        written = out.gif.failed(error);
    if (!written || !output::commit_all(out.all(), error))
        return 2;
    if (note && gif && !opts.polls_given)
        *note = gif_note(opts, *gif);
    if (note && out.count == 0 && !opts.trace_stream)
        *note = "the run wrote nothing: no output was asked for (ballsim-record --help lists them)";
    return status;
}

// The runs of the tests, declared for them alone in tests/include/testing/recorder_testing.h.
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
