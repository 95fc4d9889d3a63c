// SPDX-License-Identifier: MIT
// The viewer's keys in the window, mapped onto the shared pacing, views and files.
#include "device/sdl/viewer_sdl.h"

#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <string>

#include "device/common/pacing.h"
#include "device/common/viewer_files.h"
#include "device/sdl/help_overlay.h"
#include "device/sdl/sdl_backend.h"

namespace {

struct viewer_state {
    const char *program = nullptr; // the executable's name where no program was started
    const char *keys = "";
    SDL_Window *window = nullptr;
    int width = 0, height = 0; // the page
    pacing::pacer pace;
    int zoom = 1;
    view::title_clock title;
    bool help_up = false;
    int help_w = 0, help_h = 0; // the output F1's list was last drawn for
};

viewer_state v;
viewer_files::gif_recording gif;

double seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

void note(const std::string &text) { v.title.note(text.c_str(), seconds()); }

void save_screenshot()
{
    const uint8_t *page = sdl_backend::page_on_view();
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
    const uint8_t *page = sdl_backend::page_on_view();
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

void act(viewer_sdl::action a)
{
    using viewer_sdl::action;
    switch (a) {
    case action::pause:
        v.pace.toggle_pause();
        gif.hold(v.pace.paused(), seconds());
        break;
    case action::step: v.pace.step(); break;
    case action::slower: v.pace.slower(); break;
    case action::faster: v.pace.faster(); break;
    case action::normal:
        v.pace.normal_speed();
        v.zoom = 1;
        break;
    case action::zoom_in: v.zoom = view::zoom_in(v.zoom); break;
    case action::zoom_out: v.zoom = view::zoom_out(v.zoom); break;
    case action::screenshot: save_screenshot(); break;
    case action::record: toggle_recording(); break;
    case action::release_mouse: sdl_backend::mouse_release(); break;
    case action::help: v.help_up = !v.help_up; break;
    case action::none: break;
    }
    if (a == action::normal || a == action::zoom_in || a == action::zoom_out || a == action::help)
        sdl_backend::compose_again();
}

} // namespace

namespace viewer_sdl {

void start(const char *program, const char *keys)
{
    v.program = program;
    v.keys = keys;
}

void open(SDL_Window *window, int width, int height)
{
    if (!v.program)
        v.program = program_invocation_short_name;
    v.window = window;
    v.width = width;
    v.height = height;
    tick();
}

void close()
{
    if (gif.recording()) {
        viewer_files::outcome done = finish_recording();
        if (!done.ok)
            std::fprintf(stderr, "%s: %s\n", v.program, done.text.c_str());
    }
    help_overlay::release();
    v.help_up = false;
    v.help_w = v.help_h = 0;
    v.window = nullptr;
}

bool key(const SDL_KeyboardEvent &key)
{
    if (v.help_up && key.keysym.sym == SDLK_ESCAPE && !(key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) {
        if (!key.repeat) {
            v.help_up = false;
            sdl_backend::compose_again();
        }
        return true;
    }
    action a = action_of(key.keysym);
    if (a == action::none)
        return false;
    // A held key steps, changes the speed or the zoom again; it toggles once.
    bool repeats = a == action::step || a == action::slower || a == action::faster || a == action::zoom_in ||
                   a == action::zoom_out;
    if (!key.repeat || repeats)
        act(a);
    return true;
}

bool holding() { return v.pace.holding(); }

int release() { return v.pace.release(); }

void shown(const uint8_t *pixels)
{
    if (gif.recording() && !gif.shown(pixels, v.width, v.height, seconds()))
        stop_recording();
}

void tick()
{
    if (!v.window)
        return;
    view::view_state state{v.pace.frame(), v.pace.paused(), v.pace.speed(), v.zoom, gif.recording()};
    const char *text = v.title.update(v.program, state, seconds());
    if (text && !sdl_backend::x11_title(v.window, text))
        SDL_SetWindowTitle(v.window, text);
}

void hold_at(int64_t frame, const std::string &why)
{
    v.pace.go_to(frame);
    if (!v.pace.paused())
        act(action::pause);
    note(why);
}

void count_from_start() { v.pace.go_to(0); }

void note(const std::string &text) { ::note(text); }

double pause_ms(unsigned ms) { return pacing::pause_ms(v.pace.speed(), ms); }

bool click_heard() { return pacing::click_heard(v.pace.speed()); }

int64_t frame() { return v.pace.frame(); }

bool paused() { return v.pace.paused(); }

view::zoomed zoom()
{
    double x = v.width / 2.0, y = v.height / 2.0;
    int wx = 0, wy = 0;
    if (v.zoom > 1 && v.window && !sdl_backend::mouse_captured() && SDL_GetMouseFocus() == v.window) {
        SDL_GetMouseState(&wx, &wy);
        int px = 0, py = 0;
        sdl_backend::point_to_page(wx, wy, &px, &py);
        x = px + 0.5;
        y = py + 0.5;
    }
    return view::zoom_view(v.zoom, v.width, v.height, x, y);
}

overlay::sheet help(int out_w, int out_h)
{
    if (!v.help_up)
        return {};
    if (out_w != v.help_w || out_h != v.help_h) {
        std::string error;
        if (!help_overlay::build(v.keys, out_w, out_h, &error)) {
            v.help_up = false;
            note(error);
            return {};
        }
        v.help_w = out_w;
        v.help_h = out_h;
    }
    return help_overlay::sheet();
}

} // namespace viewer_sdl
