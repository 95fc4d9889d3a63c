// SPDX-License-Identifier: MIT
// The mouse driver on the window's pointer: position in page pixels, three buttons,
// and motion counters in the driver's units, one per pixel across and two per pixel down,
// which the input latch fills at the program's polls. A hidden pointer is captured;
// Ctrl+F10 lets it go until a click in the window. A pointer the window does not hold is
// the viewer's while paused: its clicks go to the timeline, the readout's charts and, while each ball's figures are
// shown, the balls, and
// neither they nor its motion reach the program; at any time a press on the timeline or a
// chart, and the drag that follows it, are the viewer's.
#include "core/platform.h"

#include <algorithm>
#include <cstdint>

#include "device/common/input_latch.h"
#include "device/common/runs.h"
#include "device/common/viewer.h"
#include "device/sdl/ball_mark.h"
#include "device/sdl/compositor.h"
#include "device/sdl/lab_overlay.h"
#include "device/sdl/sdl_backend.h"
#include "device/sdl/timeline_overlay.h"

namespace {

bool hidden = false;
bool let_go = false;   // a hidden pointer given back to the desktop until a click
bool dragging = false; // the left button held since a press on the timeline

bool focused()
{
    SDL_Window *w = sdl_backend::window();
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS);
}

// A window position in points as a pixel of the output, where the overlays lie.
void to_output(int wx, int wy, int *x, int *y)
{
    int w = 1, h = 1, pw = 1, ph = 1;
    SDL_Window *window = sdl_backend::window();
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    *x = static_cast<int>(static_cast<int64_t>(wx) * pw / std::max(w, 1));
    *y = static_cast<int>(static_cast<int64_t>(wy) * ph / std::max(h, 1));
}

// A press of the left button for the viewer: on the timeline, on a chart of the readout, or
// elsewhere on the readout, which moves it to its next corner.
bool viewer_press(const SDL_MouseButtonEvent &press)
{
    int x = 0, y = 0;
    to_output(press.x, press.y, &x, &y);
    if (timeline_overlay::press(x, y)) {
        dragging = true;
        return true;
    }
    int64_t frame = 0;
    if (lab_overlay::chart_frame(x, y, &frame)) {
        runs::go_to(frame);
        return true;
    }
    if (lab_overlay::press(x, y)) {
        sdl_backend::compose_again();
        return true;
    }
    int out_w = 1, out_h = 1;
    SDL_GetWindowSizeInPixels(sdl_backend::window(), &out_w, &out_h);
    if (ball_mark::press(x, y, out_w, out_h)) {
        lab_overlay::choose(ball_mark::chosen());
        sdl_backend::compose_again(); // the ring and the marked row, while paused too
        return true;
    }
    return false;
}

} // namespace

namespace sdl_backend {

void mouse_event(const SDL_Event &event)
{
    bool held = hidden && !let_go; // the window holds the pointer: it is the program's
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT)
        dragging = false;
    if (event.type == SDL_MOUSEBUTTONDOWN && !held && sdl_backend::window()) {
        if (event.button.button == SDL_BUTTON_LEFT && viewer_press(event.button))
            return;
        if (viewer::paused())
            return;
    }
    if (event.type == SDL_MOUSEMOTION && !(event.motion.state & SDL_BUTTON_LMASK))
        dragging = false; // let go where no release came
    if (event.type == SDL_MOUSEMOTION && dragging) {
        int x = 0, y = 0;
        to_output(event.motion.x, event.motion.y, &x, &y);
        timeline_overlay::drag(x);
        return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && hidden && let_go) {
        let_go = false;
        SDL_ShowCursor(SDL_DISABLE);
        SDL_SetRelativeMouseMode(SDL_TRUE);
        return;
    }
    // The motion of a pointer let go is the desktop's, not the program's; so is that of the
    // desktop's pointer while the run plays frames ahead, where it would cut them, and while
    // paused, when it is the viewer's.
    if (event.type != SDL_MOUSEMOTION || (hidden && let_go) || (!hidden && input::live().playing()) ||
        (!held && viewer::paused()))
        return;
    double across = 1, down = 1;
    compositor::page_per_point(&across, &down);
    input::live().move(event.motion.xrel * across, event.motion.yrel * down * 2);
}

// A hidden pointer holds the mouse in relative mode, so that motion keeps counting at
// the window's edge; the mouse goes back to the desktop while the window has no focus.
void mouse_focus(bool gained)
{
    if (hidden && !let_go)
        SDL_SetRelativeMouseMode(gained ? SDL_TRUE : SDL_FALSE);
}

void mouse_release()
{
    if (!hidden || let_go)
        return;
    let_go = true;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
}

bool mouse_captured() { return hidden && !let_go && SDL_GetRelativeMouseMode(); }

void mouse_reset()
{
    hidden = false;
    let_go = false;
    dragging = false;
}

} // namespace sdl_backend

namespace platform {

// A session kept without a driver plays without one.
bool mouse_installed() { return sdl_backend::window() != nullptr && !input::live().no_mouse(); }

int mouse_buttons() { return 3; }

void mouse_show(bool shown)
{
    hidden = !shown;
    if (shown)
        let_go = false;
    SDL_ShowCursor(shown || let_go ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetRelativeMouseMode(!shown && !let_go && focused() ? SDL_TRUE : SDL_FALSE);
}

void mouse_state(int *x, int *y, int *buttons)
{
    if (!runs::unseen())
        sdl_backend::pump();
    int wx = 0, wy = 0;
    uint32_t held = SDL_GetMouseState(&wx, &wy);
    compositor::point_to_page(wx, wy, x, y);
    *buttons = ((held & SDL_BUTTON_LMASK) ? 1 : 0) | ((held & SDL_BUTTON_RMASK) ? 2 : 0) |
               ((held & SDL_BUTTON_MMASK) ? 4 : 0);
}

void mouse_motion(int *dx, int *dy)
{
    if (!runs::unseen())
        sdl_backend::pump();
    input::live().motion(dx, dy);
}

} // namespace platform
