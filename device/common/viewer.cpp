// SPDX-License-Identifier: MIT
#include "device/common/viewer.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/canvas.h"
#include "device/common/pacing.h"
#include "device/common/runs.h"
#include "device/common/view.h"
#include "device/common/viewer_files.h"

namespace viewer {

const action_info actions[] = {
#define VIEWER_ACTION(name, effect, page)                                                                      \
    {action::name, #name, effect,                                                                              \
     std::strcmp(page, "viewer") == 0   ? on_page::viewer                                                      \
     : std::strcmp(page, "script") == 0 ? on_page::script                                                      \
                                        : on_page::window_only},
#include "device/common/viewer_actions.def"
#undef VIEWER_ACTION
};
const int action_count = static_cast<int>(sizeof actions / sizeof actions[0]);

const action_info &about(action a) { return actions[static_cast<int>(a)]; }

bool repeats(action a)
{
    return a == action::step || a == action::step_back || a == action::slower || a == action::faster ||
           a == action::zoom_in || a == action::zoom_out;
}

namespace {

struct viewer_state {
    const char *program = "ballsim";
    int width = 0, height = 0; // the page
    backend hooks;
    pacing::pacer pace;
    int zoom = 1;
    bool help_up = false, lab_up = false;
    view::title_clock title;
};

viewer_state v;
viewer_files::gif_recording gif;

double seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const uint8_t *page_on_view() { return v.hooks.page_on_view ? v.hooks.page_on_view() : nullptr; }

void compose_again()
{
    if (v.hooks.compose_again)
        v.hooks.compose_again();
}

void save_picture()
{
    const uint8_t *page = page_on_view();
    if (!page) {
        note("nothing on view to save yet");
        return;
    }
    viewer_files::outcome saved = viewer_files::save_png("", v.program, page, v.width, v.height);
    note(saved.ok ? "saved " + saved.text : saved.text);
}

// The recording ends with the page on view, or a black one where nothing was shown yet.
viewer_files::outcome finish_recording()
{
    static const uint8_t black[canvas::max_width * canvas::max_height] = {};
    const uint8_t *page = page_on_view();
    return gif.stop(page ? page : black, v.width, v.height, seconds());
}

void stop_recording()
{
    viewer_files::outcome done = finish_recording();
    note(done.ok ? "saved " + done.text : done.text);
}

void toggle_recording()
{
    if (gif.recording()) {
        stop_recording();
        return;
    }
    viewer_files::outcome started = gif.start("", v.program);
    if (!started.ok) {
        note(started.text);
        return;
    }
    gif.hold(v.pace.paused(), seconds());
    note("recording " + started.text);
}

} // namespace

void start(const char *program, int width, int height, const backend &b)
{
    v.program = program;
    v.width = width;
    v.height = height;
    v.hooks = b;
}

void finish()
{
    if (gif.recording()) {
        viewer_files::outcome done = finish_recording();
        if (!done.ok)
            std::fprintf(stderr, "%s: %s\n", v.program, done.text.c_str());
    }
    v.help_up = false;
}

void apply(action a)
{
    switch (a) {
    case action::pause:
        v.pace.toggle_pause();
        gif.hold(v.pace.paused(), seconds());
        break;
    case action::step: v.pace.step(); break;
    case action::step_back: runs::step_back(); break;
    case action::slower: v.pace.slower(); break;
    case action::faster: v.pace.faster(); break;
    case action::normal:
        v.pace.normal_speed();
        v.zoom = 1;
        compose_again();
        break;
    case action::zoom_in:
        v.zoom = view::zoom_in(v.zoom);
        compose_again();
        break;
    case action::zoom_out:
        v.zoom = view::zoom_out(v.zoom);
        compose_again();
        break;
    case action::picture: save_picture(); break;
    case action::recording: toggle_recording(); break;
    case action::save_session: runs::save_session(); break;
    case action::restart: runs::restart(); break;
    case action::help:
        v.help_up = !v.help_up;
        compose_again();
        break;
    case action::lab:
        v.lab_up = !v.lab_up;
        compose_again();
        break;
    case action::fullscreen:
        if (v.hooks.fullscreen)
            v.hooks.fullscreen();
        break;
    case action::release_mouse:
        if (v.hooks.release_mouse)
            v.hooks.release_mouse();
        break;
    }
}

bool holding() { return v.pace.holding(); }

int release() { return v.pace.release(); }

void shown(const uint8_t *pixels)
{
    if (gif.recording() && !gif.shown(pixels, v.width, v.height, seconds()))
        stop_recording();
}

const char *title()
{
    view::view_state state{v.pace.frame(), v.pace.paused(), v.pace.speed(), v.zoom, gif.recording()};
    return v.title.update(v.program, state, seconds());
}

void note(const std::string &text) { v.title.note(text.c_str(), seconds()); }

void hold_at(int64_t frame, const std::string &why)
{
    v.pace.go_to(frame);
    if (!v.pace.paused())
        apply(action::pause);
    note(why);
}

void count_from_start() { v.pace.go_to(0); }

int64_t frame() { return v.pace.frame(); }
bool paused() { return v.pace.paused(); }
int speed() { return v.pace.speed(); }
int zoom() { return v.zoom; }
bool help_shown() { return v.help_up; }
bool lab_shown() { return v.lab_up; }
double pause_ms(unsigned ms) { return pacing::pause_ms(v.pace.speed(), ms); }
bool click_heard() { return pacing::click_heard(v.pace.speed()); }

} // namespace viewer
