// SPDX-License-Identifier: MIT
// The viewer's files: a screenshot of what is on view as PROGRAM-NNNN.png, an animated GIF
// as PROGRAM-NNNN.gif and the run's session as PROGRAM-NNNN.session, numbered one past the
// highest in the folder, never written over another file and never left half-written; a
// GIF's name is taken, by an empty file, when its recording starts. Each reports in a line
// short enough for a window's title: the file's name, or why it could not be written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/canvas.h"
#include "device/common/gif_times.h"
#include "device/common/images.h"
#include "device/common/saving/safe_output.h"
#include "device/common/session_file.h"

namespace viewer_files {

struct outcome {
    bool ok;
    std::string text; // "duo2d-0003.png", or "cannot save duo2d-0003.png: Permission denied"
};

// A width x height page of colour indices as a new indexed PNG in folder ("" the current one).
outcome save_png(const std::string &folder, const std::string &program, const uint8_t *pixels, int width,
                 int height);

// A run's session as a new PROGRAM-NNNN.session in folder ("" the current one).
outcome save_session(const std::string &folder, const session_file::log &run);

// One image per refresh shown while the run goes on, played at the pace it was seen
// (gif_times). The file is written as the images come, so memory stays one page.
class gif_recording {
public:
    gif_recording() = default;
    ~gif_recording(); // a recording not stopped is discarded
    gif_recording(const gif_recording &) = delete;
    gif_recording &operator=(const gif_recording &) = delete;

    bool recording() const { return file_ != nullptr; }
    const std::string &name() const { return name_; }

    outcome start(const std::string &folder, const std::string &program);
    // A refresh put the page on view at seconds (any steady clock). False when the file
    // could no longer be written: stop then says why.
    bool shown(const uint8_t *pixels, int width, int height, double seconds);
    // The run was paused (true) or went on again (false) at seconds.
    void hold(bool paused, double seconds);
    // The last image gets its time up to seconds; the file is finished and put in place.
    // A recording that showed nothing holds the page given here as its one image.
    outcome stop(const uint8_t *pixels, int width, int height, double seconds);

private:
    void put_pending(long hundredths);

    std::unique_ptr<output::file> file_;
    std::unique_ptr<images::gif_stream> gif_;
    std::string name_;
    gif_times::pace pace_;
    int width_ = 0, height_ = 0;
    uint8_t pending_[canvas::max_width * canvas::max_height]; // shown, its time not yet known
};

} // namespace viewer_files
