// SPDX-License-Identifier: MIT
#include "device/common/saving/viewer_desk.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "core/canvas.h"
#include "device/common/runs.h"
#include "device/common/input_latch.h"
#include "device/common/saving/data_files.h"
#include "device/common/saving/save_folder.h"
#include "device/common/saving/viewer_files.h"

namespace viewer_desk {

namespace {

struct desk {
    const char *program = "ballsim";
    int width = 0, height = 0;
    const uint8_t *(*page_on_view)() = nullptr;
};

// The hooks take no context argument, so what they work on is kept here, one desk and one
// recording for the whole process.
desk d;
viewer_files::gif_recording gif;

// The clock of every time handed to the recording. It never goes back when the system's time is
// set, and as its zero is arbitrary only differences between two readings mean anything.
double seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Null both before hooks has been called and while the reader itself has no page, so callers check
// the result once.
const uint8_t *on_view() { return d.page_on_view ? d.page_on_view() : nullptr; }

// The folder to save in, or false with the reason in the title.
bool folder(std::string *out)
{
    std::string error;
    if (save_folder::ready(out, &error))
        return true;
    viewer::note(error);
    return false;
}

void picture()
{
    const uint8_t *page = on_view();
    std::string in;
    // Looked at before the folder is asked for, so that a request with nothing to save does not
    // create the folder.
    if (!page) {
        viewer::note("nothing on view to save yet");
        return;
    }
    if (!folder(&in))
        return;
    viewer_files::outcome saved = viewer_files::save_png(in, d.program, page, d.width, d.height);
    viewer::note(saved.ok ? "saved " + saved.text : saved.text);
}

// The recording ends with the page on view, or a black one where nothing was shown yet.
viewer_files::outcome finish_recording()
{
    // As large as the largest canvas, so that it can stand in for a page of any size up to that.
    static const uint8_t black[canvas::max_width * canvas::max_height] = {};
    const uint8_t *page = on_view();
    return gif.stop(page ? page : black, d.width, d.height, seconds());
}

void stop_recording()
{
    viewer_files::outcome done = finish_recording();
    viewer::note(done.ok ? "saved " + done.text : done.text);
}

// One hook both starts and stops: a call while a recording runs ends it and saves the file.
void recording()
{
    if (gif.recording()) {
        stop_recording();
        return;
    }
    std::string in;
    if (!folder(&in))
        return;
    viewer_files::outcome started = gif.start(in, d.program);
    if (!started.ok) {
        viewer::note(started.text);
        return;
    }
    // A recording may start while the viewer is already paused, and the paused hook reports only
    // later changes, so the present state is handed over here.
    gif.hold(viewer::paused(), seconds());
    viewer::note("to " + started.text); // the title says "recording" already
}

bool recording_on() { return gif.recording(); }

void save_session()
{
    std::string in;
    if (folder(&in))
        runs::save_session(in);
}

void save_data()
{
    std::string in;
    if (folder(&in))
        data_files::save(in, input::live().session(d.program));
}

// Called whether or not a recording runs; hold passes over the call when none does.
void paused(bool held) { gif.hold(held, seconds()); }

} // namespace

viewer::backend hooks(const char *program, int width, int height, const uint8_t *(*page_on_view)())
{
    // Filled before any hook is handed out. The program's name is kept as a pointer, not copied,
    // so it must stay valid as long as the hooks, shown and finish are in use.
    d = desk{program, width, height, page_on_view};
    viewer::backend b{};
    b.page_on_view = page_on_view;
    b.picture = picture;
    b.recording = recording;
    b.recording_on = recording_on;
    b.paused = paused;
    b.save_session = save_session;
    b.save_data = save_data;
    b.restart = runs::restart;
    b.step_back = runs::step_back;
    b.next_impact = runs::next_impact;
    return b;
}

void shown(const uint8_t *pixels)
{
    // A false from the recording means its stream has failed; it is stopped at once, which puts
    // the reason in the title, instead of taking further pages in vain.
    if (gif.recording() && !gif.shown(pixels, d.width, d.height, seconds()))
        stop_recording();
}

// Must run before the process ends: the recording's destructor discards its file, so one still
// running would otherwise be lost.
void finish()
{
    if (!gif.recording())
        return;
    viewer_files::outcome done = finish_recording();
    if (!done.ok)
        std::fprintf(stderr, "%s: %s\n", d.program, done.text.c_str());
}

} // namespace viewer_desk
