// SPDX-License-Identifier: MIT
#include "device/sdl/window_size_sdl.h"

#include <algorithm>

#include "device/sdl/compositor.h"

namespace window_size_sdl {

namespace {

constexpr int unknown_display = 4096; // the largest window where the display tells no size
constexpr int title_bar = 40;         // room left above a first window

// The limits and period stay 0 until measure() has run, which has to come before settle(): against
// a limit of 0 any window counts as too large.
struct sizes {
    int largest_w = 0, largest_h = 0; // the displays' size: the window never gets larger
    uint64_t period = 0;
    bool fullscreen_asked = false;    // the keys asked for want_fullscreen, not applied yet
    bool want_fullscreen = false;
    uint64_t last_toggle = 0;         // when a fullscreen state was last applied
};

sizes s;

uint64_t now() { return SDL_GetPerformanceCounter(); }

} // namespace

view::extent first_window(int width, int shown_height)
{
    // If the desktop's usable area can't be read, the page's own size is the answer.
    SDL_Rect desk{0, 0, width, shown_height};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0)
        return view::extent{width, shown_height};
    return view::first_window(width, shown_height, desk.w, desk.h - title_bar);
}

void measure(SDL_Window *window, int width, int shown_height)
{
    SDL_DisplayMode mode{};
    int index = SDL_GetWindowDisplayIndex(window);
    int hz = (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) ? mode.refresh_rate : 0;
    // A rate that is unknown or reported as 0 counts as 60 Hz, which also keeps the division from
    // failing; a counter of 1,000,000 ticks a second then gives 16,666.
    s.period = SDL_GetPerformanceFrequency() / static_cast<uint64_t>(hz > 0 ? hz : 60);
    SDL_Rect all{0, 0, 0, 0};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        // The union spans the displays: two of 1920x1080 side by side give 3840x1080. The empty
        // rectangle it starts from adds nothing.
        if (SDL_GetDisplayBounds(i, &bounds) == 0)
            SDL_UnionRect(&all, &bounds, &all);
    }
    if (SDL_RectEmpty(&all))
        all = SDL_Rect{0, 0, unknown_display, unknown_display};
    // The limit is never below the page's own size, even on a smaller display.
    s.largest_w = std::max(all.w, width);
    s.largest_h = std::max(all.h, shown_height);
    SDL_SetWindowMaximumSize(window, s.largest_w, s.largest_h);
    compositor::set_largest(s.largest_w, s.largest_h);
}

uint64_t period() { return s.period; }

void ask_fullscreen(SDL_Window *window)
{
    // A request still waiting counts before the window's real state, so two toggles between
    // settles cancel out: windowed, then fullscreen wanted, then windowed wanted.
    bool full = s.fullscreen_asked ? s.want_fullscreen : (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    s.want_fullscreen = !full;
    s.fullscreen_asked = true;
}

bool settle(SDL_Window *window)
{
    bool redraw = false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > s.largest_w || h > s.largest_h) {
        SDL_SetWindowSize(window, std::min(w, s.largest_w), std::min(h, s.largest_h));
        redraw = true;
    }
    // A request that comes too soon stays pending, and a later settle() applies it.
    if (s.fullscreen_asked && now() - s.last_toggle >= s.period) {
        s.fullscreen_asked = false;
        SDL_SetWindowFullscreen(window, s.want_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Read again after the switch, so that the time it took doesn't count towards the period.
        s.last_toggle = now();
        redraw = true;
    }
    return redraw;
}

void reset() { s = sizes{}; }

} // namespace window_size_sdl
