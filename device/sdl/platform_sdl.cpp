// SPDX-License-Identifier: MIT
// The window backend: one SDL window that shows the visual page at 4:3 in the 16-colour
// palette through the compositor, and the program's keyboard polls paced to the display by
// the viewer (held while paused, several frames a refresh when faster); events_sdl.cpp pumps
// the events.
#include "core/platform.h"

#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/canvas.h"
#include "device/sdl/ball_mark.h"
#include "device/sdl/compositor.h"
#include "device/common/input_latch.h"
#include "device/common/runs.h"
#include "device/common/saving/viewer_desk.h"
#include "device/common/viewer.h"
#include "device/sdl/hint_overlay.h"
#include "device/sdl/lab_overlay.h"
#include "device/sdl/sdl_backend.h"
#include "device/sdl/timeline_overlay.h"
#include "device/sdl/viewer_sdl.h"
#include "device/sdl/window_size_sdl.h"

namespace {

constexpr double title_period = 0.25; // while held, the title follows at least this often

struct screen {
    SDL_Window *window = nullptr;
    int width = 0, height = 0;         // the page
    int shown_height = 0;              // the page's height on a 4:3 monitor
    uint64_t last_shown = 0;           // when the last refresh was put on the display
    const uint8_t *page = nullptr;     // the visual page last presented
    bool fresh = false;                // presented, not yet shown
    bool held = false;                 // the program is held at its keyboard poll
    uint64_t delay_until = 0;          // the end of the program's last delay, waited out later
};

screen g;


uint64_t now() { return SDL_GetPerformanceCounter(); }


void shut_down()
{
    viewer_desk::finish();
    viewer::finish();
    viewer_sdl::close();
    hint_overlay::release();
    sdl_backend::audio_close();
    if (g.window)
        SDL_StopTextInput();
    compositor::close();
    lab_overlay::release();
    timeline_overlay::release();
    if (g.window)
        SDL_DestroyWindow(g.window);
    sdl_backend::x11_unwatch();
    g.window = nullptr;
    window_size_sdl::reset();
    sdl_backend::mouse_reset();
    sdl_backend::events_closed();
    SDL_Quit();
}

// The events are pumped whenever the display may have brought some: a keyboard poll has
// just pumped them, and a wait that nothing interrupts looks at the display no more.
void wait_until(uint64_t deadline)
{
    for (;;) {
        uint64_t t = now();
        if (t >= deadline)
            return;
        double left = static_cast<double>(deadline - t) / static_cast<double>(SDL_GetPerformanceFrequency());
        if (sdl_backend::await_events(left))
            sdl_backend::pump();
    }
}

// When a picture goes up: one per display period at most, at the end of the period after
// the last one and not before the program's delay is over, waited for with the events
// pumped; a late picture goes up at once.
void pace(uint64_t delayed)
{
    uint64_t due = g.last_shown + window_size_sdl::period();
    if (now() < due && delayed <= due) {
        wait_until(due);
        g.last_shown = due;
    } else {
        wait_until(delayed);
        g.last_shown = now();
    }
}

// The page last presented goes on view, once.
void show_fresh()
{
    if (!g.fresh || !g.page)
        return;
    g.fresh = false;
    int index = g.page == canvas::page(1) ? 1 : 0;
    compositor::show_page(g.page, canvas::drawn_rows(index));
    canvas::forget_drawn(index);
    viewer_desk::shown(g.page);
}

void wait_periods(int periods)
{
    for (int i = 0; i < periods; ++i) {
        g.last_shown += window_size_sdl::period();
        wait_until(g.last_shown);
    }
}

// F1's list, as the compositor asks for it at each picture.
overlay::sheet help_sheet(int out_w, int out_h) { return viewer_sdl::help(out_w, out_h); }

void fullscreen()
{
    if (g.window)
        window_size_sdl::ask_fullscreen(g.window);
}

viewer::backend viewer_hooks()
{
    viewer::backend b = viewer_desk::hooks(viewer_sdl::program(), g.width, g.height, sdl_backend::page_on_view);
    b.compose_again = sdl_backend::compose_again;
    b.fullscreen = fullscreen;
    b.release_mouse = sdl_backend::mouse_release;
    return b;
}

} // namespace

namespace sdl_backend {

// The run ends where it stands and the program with it, its session written.
void window_closed()
{
    runs::end_run(0);
    std::fflush(stdout);
    shut_down();
    std::exit(0);
}

void measure_display() { window_size_sdl::measure(g.window, g.width, g.shown_height); }

// At each keyboard poll, before it is answered: held there while paused, with the page the
// program stands at on view and the window live; then the page goes up on the display's
// beat, or waits while more frames are due before the next refresh, or stays up for
// several refreshes when slower.
void poll()
{
    // A run going again unseen looks at the events now and then, and is held only once it
    // has reached the frame asked for; a restart or a step back stops the run here.
    uint64_t delayed = std::exchange(g.delay_until, 0);
    if (runs::unseen())
        runs::while_unseen();
    else
        pump();
    runs::at_poll();
    if (!g.window || runs::unseen())
        return;
    viewer::poll_begins();
    if (viewer::holding()) {
        show_fresh();
        struct holding_here {
            holding_here() { g.held = true; }
            ~holding_here() { g.held = false; } // also when a restart unwinds the run from here
        } here;
        while (viewer::holding() && !runs::unseen()) {
            viewer_sdl::tick();
            await_events(title_period);
            pump();
            runs::at_poll();
        }
        g.last_shown = now();
        if (runs::unseen()) // on to an impact: from this poll, unseen
            return;
    }
    int refreshes = viewer::release();
    if (refreshes > 0) {
        pace(delayed);
        show_fresh();
        wait_periods(refreshes - 1);
    } else {
        wait_until(delayed);
    }
    viewer_sdl::tick();
}

const uint8_t *page_on_view() { return g.window ? compositor::page() : nullptr; }

void show_visual_page()
{
    if (!g.window || !canvas::is_open())
        return;
    g.page = canvas::page(canvas::visual_page());
    g.fresh = true;
    show_fresh();
    g.last_shown = now();
}

void catch_up() { wait_until(std::exchange(g.delay_until, 0)); }

SDL_Window *window() { return g.window; }

bool program_held() { return g.held; }

} // namespace sdl_backend

namespace platform {

bool open_screen(int width, int height)
{
    // A run after a restart or a step back finds the window of the one before.
    if (g.window && width == g.width && height == g.height)
        return true;
    if (g.window || width <= 0 || height <= 0 || width > canvas::max_width || height > canvas::max_height)
        return false;
    SDL_SetHint(SDL_HINT_APP_NAME, program_invocation_short_name);
    if (!sdl_backend::start_video())
        return false;
    g = screen{};
    g.width = width;
    g.height = height;
    g.shown_height = width * 3 / 4;
    view::extent first = window_size_sdl::first_window(width, g.shown_height);
    // Hidden until the compositor has chosen its path: a probe renderer may re-create it.
    g.window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                first.w, first.h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!g.window || !compositor::open(g.window, width, height, g.shown_height)) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name, SDL_GetError());
        shut_down();
        return false;
    }
    compositor::add_overlay(ball_mark::sheet);
    compositor::add_overlay(lab_overlay::sheet);
    compositor::add_overlay(timeline_overlay::sheet);
    sdl_backend::x11_watch(g.window);
    compositor::add_overlay(help_sheet);
    compositor::add_overlay(hint_overlay::sheet);
    viewer::start(viewer_sdl::program(), viewer_hooks());
    viewer_sdl::open(g.window, width, height);
    viewer::show_hint();
    SDL_SetWindowMinimumSize(g.window, width / 4, g.shown_height / 4);
    sdl_backend::measure_display();
    sdl_backend::take_hangup();
    SDL_StartTextInput();
    SDL_ShowWindow(g.window);
    g.last_shown = now() - window_size_sdl::period();
    runs::screen_opened();
    return true;
}

void close_screen()
{
    if (g.window)
        shut_down();
}

void present(const uint8_t *pixels, int width, int height)
{
    if (!g.window || width != g.width || height != g.height)
        return;
    if (runs::unseen()) {
        runs::while_unseen();
        return;
    }
    g.page = pixels;
    g.fresh = true;
}

void fail(int status)
{
    std::fflush(stdout);
    shut_down();
    runs::end_run(status);
    std::exit(status);
}

void pause(unsigned ms)
{
    if (runs::unseen()) {
        runs::while_unseen();
        return;
    }
    auto ticks = static_cast<uint64_t>(static_cast<double>(SDL_GetPerformanceFrequency()) * viewer::pause_ms(ms) / 1000);
    // The programs delay just after their keyboard poll: the delay is waited out with the
    // wait for the next refresh, in one sleep, unless a tone or another delay comes first.
    sdl_backend::catch_up();
    g.delay_until = now() + ticks;
}

// The run's clock reading, taken when it began or kept in the session it plays.
uint32_t clock_seconds() { return input::live().time(); }

} // namespace platform
