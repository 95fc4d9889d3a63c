// SPDX-License-Identifier: MIT
// The window's event pump: the display looked at once and its queue drained, the viewer's
// keys taken before the program's, the window's own events, and what they asked of the
// window done once they are all in; the waits for the display to bring events.
#include <algorithm>
#include <chrono>
#include <thread>

#include "device/common/runs.h"
#include "device/common/viewer.h"
#include "device/sdl/compositor.h"
#include "device/sdl/sdl_backend.h"
#include "device/sdl/viewer_keys_sdl.h"
#include "device/sdl/viewer_sdl.h"
#include "device/sdl/window_size_sdl.h"

namespace {

constexpr double slice = 0.004; // longest sleep between two pumps where events cannot be awaited

struct events {
    bool redraw = false;           // the events want the window composed again
    void (*pump_hook)() = nullptr; // the tests' events, put in at each pump
};

events e;

// What the events asked of the window, done once they are all in.
void settle(SDL_Window *window)
{
    if (window_size_sdl::settle(window))
        e.redraw = true;
    if (e.redraw) {
        e.redraw = false;
        compositor::redraw();
    }
}

void window_event(const SDL_WindowEvent &event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        sdl_backend::window_closed();
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        e.redraw = true;
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        sdl_backend::measure_display();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        sdl_backend::mouse_focus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        sdl_backend::mouse_focus(false);
        sdl_backend::keys_focus_lost();
        break;
    default:
        break;
    }
}

} // namespace

namespace sdl_backend {

void pump()
{
    // One look at the display, then the queue drained: each poll would look again.
    SDL_Event event;
    SDL_PumpEvents();
    if (e.pump_hook)
        e.pump_hook();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (event.type) {
        case SDL_QUIT:
            window_closed();
        case SDL_WINDOWEVENT:
            if (window() && event.window.windowID == SDL_GetWindowID(window()))
                window_event(event.window);
            break;
        case SDL_DISPLAYEVENT:
            if (window())
                measure_display();
            break;
        case SDL_SYSWMEVENT:
            x11_event(*event.syswm.msg);
            break;
        case SDL_KEYDOWN: {
            // The viewer's keys first: the program never sees them.
            if (!event.key.repeat)
                viewer::key_pressed();
            viewer::action a;
            if (window() && viewer_keys_sdl::action_of(event.key.keysym, viewer::help_shown(), &a)) {
                if (!event.key.repeat || viewer::repeats(a))
                    viewer::apply(a);
                break;
            }
            // Behind, the Esc cuts the frames ahead and ends the run as it would at the front.
            if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat)
                viewer::escape_while_paused(runs::unseen());
            key_event(event);
            break;
        }
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            key_event(event);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
            mouse_event(event);
            break;
        case SDL_MOUSEWHEEL:
            // The wheel zooms as Ctrl+= and Ctrl+- do, on the pointer.
            if (int y = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y; window() && y)
                viewer::apply(y > 0 ? viewer::action::zoom_in : viewer::action::zoom_out);
            break;
        default:
            break;
        }
    }
    if (hung_up())
        window_closed();
    if (!window())
        return;
    if (x11_window_gone())
        window_closed();
    if (compositor::set_view(viewer_sdl::zoom()))
        e.redraw = true;
    settle(window());
}

void compose_again() { e.redraw = true; }

void events_closed() { e.redraw = false; }

bool await_events(double seconds)
{
    SDL_Event ahead;
    if (seconds <= 0 || SDL_PeepEvents(&ahead, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return true;
    int brought = x11_await(seconds);
    if (brought < 0)
        nap(std::min(seconds, slice));
    return brought != 0;
}

void nap(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Declared for the tests alone in tests/include/testing/sdl_backend_testing.h.
void set_pump_hook(void (*hook)()) { e.pump_hook = hook; }

} // namespace sdl_backend
