// SPDX-License-Identifier: MIT
#include "device/sdl/viewer_sdl.h"

#include <cerrno> // program_invocation_short_name
#include <string>

#include "device/common/viewer.h"
#include "device/sdl/help_overlay.h"
#include "device/sdl/compositor.h"
#include "device/sdl/sdl_backend.h"

namespace {

// State kept between calls. The window is null until open() and again after close(), which makes
// tick() do nothing; program and keys are plain pointers, not copies, so the caller's strings must
// outlive their use here.
struct window_viewer {
    const char *program = nullptr;
    const char *keys = "";
    SDL_Window *window = nullptr;
    int width = 0, height = 0;  // the page
    int help_w = 0, help_h = 0; // the output F1's list was last drawn for
};

window_viewer v;

} // namespace

namespace viewer_sdl {

void start(const char *program, const char *keys)
{
    v.program = program;
    v.keys = keys;
}

const char *program() { return v.program ? v.program : program_invocation_short_name; }

void open(SDL_Window *window, int width, int height)
{
    v.window = window;
    v.width = width;
    v.height = height;
    tick();
}

void close()
{
    help_overlay::release();
    // The release dropped the drawn list, so its size is forgotten too and the next help() builds
    // it again.
    v.help_w = v.help_h = 0;
    v.window = nullptr;
}

void tick()
{
    if (!v.window)
        return;
    const char *text = viewer::title();
    // x11_title() returns false where the window is not an X11 one, and SDL sets the title then.
    if (text && !sdl_backend::x11_title(v.window, text))
        SDL_SetWindowTitle(v.window, text);
}

view::zoomed zoom()
{
    // The page's centre stays the focus when the view is not enlarged, the mouse is captured or
    // the pointer is outside the window.
    double x = v.width / 2.0, y = v.height / 2.0;
    int zoom = viewer::zoom();
    if (zoom > 1 && v.window && !sdl_backend::mouse_captured() && SDL_GetMouseFocus() == v.window) {
        int wx = 0, wy = 0, px = 0, py = 0;
        SDL_GetMouseState(&wx, &wy);
        compositor::point_to_page(wx, wy, &px, &py);
        // The middle of the page pixel: pixel 10 gives 10.5.
        x = px + 0.5;
        y = py + 0.5;
    }
    return view::zoom_view(zoom, v.width, v.height, x, y);
}

overlay::sheet help(int out_w, int out_h)
{
    if (!viewer::help_shown())
        return {};
    if (out_w != v.help_w || out_h != v.help_h) {
        std::string error;
        if (!help_overlay::build(v.keys, out_w, out_h, &error)) {
            viewer::apply(viewer::action::help);
            viewer::note(error);
            return {};
        }
        // Stored only after a successful build, so a failed size is not mistaken for a drawn one.
        v.help_w = out_w;
        v.help_h = out_h;
    }
    return help_overlay::sheet();
}

} // namespace viewer_sdl
