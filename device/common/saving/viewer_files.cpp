// SPDX-License-Identifier: MIT
#include "device/common/saving/viewer_files.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace viewer_files {

namespace {

constexpr int attempts = 5; // names taken by another writer between the look and the link

// Turns the output's "cannot write NAME" into "cannot save NAME" for the person at the viewer; a
// reason that starts otherwise is passed on as it is.
outcome refused(std::string why)
{
    const std::string written = "cannot write ";
    if (why.compare(0, written.size(), written) == 0)
        why = "cannot save " + why.substr(written.size());
    return {false, why};
}

bool taken(const std::string &name) { return access(name.c_str(), F_OK) == 0; }

// A new PROGRAM-NNNN.EXT in folder that write fills (false: it failed), under the next
// number again where another writer took the name first.
template <class writer>
outcome save_new(const std::string &folder, const std::string &program, const char *ext, writer write)
{
    std::string error;
    // Each attempt opens a new output and calls write again from the start, so write must be able
    // to give the same content more than once. An output left uncommitted is discarded as it goes
    // out of scope.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        output::file out(ext, output::next_free_name(folder, program, ext), output::placing::new_file);
        if (!out.open(&error))
            return refused(error);
        if (!write(out.stream())) {
            out.failed(&error);
            return refused(error);
        }
        if (out.commit(&error))
            return {true, out.name()};
        // Tells a lost race from a real failure. Two writers that both find 0007 as the highest
        // number try 0008; the slower fails to commit, sees the name there, and writes 0009 on its
        // next turn. If the name is still free, another number would not help.
        if (!taken(out.name()))
            return refused(error);
    }
    return refused(error);
}

} // namespace

outcome save_png(const std::string &folder, const std::string &program, const uint8_t *pixels, int width,
                 int height)
{
    if (!images::available())
        return {false, "cannot save pictures: this build has no image libraries"};
    return save_new(folder, program, "png",
                    [&](std::FILE *f) { return images::write_png(f, pixels, width, height); });
}

outcome save_session(const std::string &folder, const session_file::log &run)
{
    return save_new(folder, run.program, "session", [&](std::FILE *f) { return session_file::write(f, run); });
}

gif_recording::~gif_recording()
{
    // The GIF stream was built on the file's stream, so it goes first, while that stream is still
    // open.
    gif_.reset();
    if (file_)
        file_->discard();
}

outcome gif_recording::start(const std::string &folder, const std::string &program)
{
    // Starting twice is no error: the running recording goes on and its name is returned.
    if (recording())
        return {true, name_};
    if (!images::available())
        return {false, "cannot record: this build has no image libraries"};
    // The name is taken now, so that a recording going on beside this one, in another
    // window, numbers its own past it.
    std::unique_ptr<output::file> file;
    std::string error;
    for (int attempt = 0; attempt < attempts && !file; ++attempt) {
        name_ = output::next_free_name(folder, program, "gif");
        file = std::make_unique<output::file>("gif", name_, output::placing::reserve);
        if (!file->open(&error)) {
            file.reset();
            // The open failed although the name is free, so the cause is something other than
            // another writer, and trying again is pointless.
            if (!taken(name_))
                break;
        }
    }
    if (!file)
        return refused(error);
    // Moving the pointer below does not move the file it owns, so the stream given here stays
    // valid.
    gif_ = std::make_unique<images::gif_stream>(file->stream());
    file_ = std::move(file);
    pace_ = {};
    return {true, name_};
}

// The pending page into the file, for hundredths; none where it has no time of its own.
void gif_recording::put_pending(long hundredths)
{
    // A GIF stores a delay in 16 bits: a page held for 70000 hundredths is written with 65535,
    // about 655 seconds.
    if (hundredths > 0)
        gif_->add(pending_, width_, height_, static_cast<int>(std::min(hundredths, 65535L)));
}

bool gif_recording::shown(const uint8_t *pixels, int width, int height, double seconds)
{
    if (!recording())
        return true;
    // The size check also bounds the copy below to the largest canvas. A page passed over is not a
    // failure, hence true.
    if (pace_.held() || width <= 0 || height <= 0 || width > canvas::max_width || height > canvas::max_height)
        return true;
    // How long a page stood is known only when the next one comes, so the file runs one page
    // behind. The old page must be written before its pixels and size are replaced.
    put_pending(pace_.shown(seconds));
    std::memcpy(pending_, pixels, static_cast<size_t>(width) * height);
    width_ = width;
    height_ = height;
    return !std::ferror(file_->stream());
}

void gif_recording::hold(bool paused, double seconds)
{
    if (recording())
        pace_.hold(paused, seconds);
}

outcome gif_recording::stop(const uint8_t *pixels, int width, int height, double seconds)
{
    if (!recording())
        return {false, "not recording"};
    // The pending page gets its time up to now; the page given here is then written as the last
    // one.
    put_pending(pace_.stop(seconds));
    bool ok = gif_->finish(pixels, width, height);
    gif_.reset();
    // The recording lets go of its file before the outcome is known, so a failed save leaves
    // nothing half open and a new recording can start.
    std::unique_ptr<output::file> file = std::move(file_);
    std::string error;
    if (!ok) {
        file->failed(&error);
        return refused(error);
    }
    if (!file->commit(&error))
        return refused(error);
    return {true, name_};
}

} // namespace viewer_files
