// SPDX-License-Identifier: MIT
// The mouse driver on the window's pointer: position in page pixels, three buttons,
// and motion counters in the driver's units, one per pixel across and two per pixel down,
// which the input latch fills at the program's polls. A hidden pointer is captured;
// Ctrl+F10 lets it go until a click in the window.
#include "core/platform.h"

#include "device/common/input_latch.h"
#include "device/common/runs.h"
#include "device/sdl/compositor.h"
#include "device/sdl/sdl_backend.h"

namespace {

bool hidden = false;
bool let_go = false; // a hidden pointer given back to the desktop until a click

bool focused()
{
    SDL_Window *w = sdl_backend::window();
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS);
}

} // namespace

namespace sdl_backend {

void mouse_event(const SDL_Event &event)
{
    if (event.type == SDL_MOUSEBUTTONDOWN && hidden && let_go) {
        let_go = false;
        SDL_ShowCursor(SDL_DISABLE);
        SDL_SetRelativeMouseMode(SDL_TRUE);
        return;
    }
    // The motion of a pointer let go is the desktop's, not the program's; so is that of the
    // desktop's pointer while the run plays frames ahead, where it would cut them.
    if (event.type != SDL_MOUSEMOTION || (hidden && let_go) || (!hidden && input::live().playing()))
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
