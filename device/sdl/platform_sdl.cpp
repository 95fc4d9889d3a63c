// SPDX-License-Identifier: MIT
// The window backend: one SDL window that shows the visual page at 4:3 in the
// 16-colour palette, paced to the display, with the pause and the event pump.
#include "core/platform.h"

#include <algorithm>
#include <cerrno> // program_invocation_short_name
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "core/canvas.h"
#include "device/sdl/sdl_backend.h"

namespace {

constexpr double slice = 0.004; // longest sleep between two event pumps, in seconds

struct screen {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    int width = 0, height = 0;      // the page
    int shown_height = 0;           // the page's height on a 4:3 monitor
    uint64_t period = 0;            // one display period, in counter ticks
    uint64_t last_shown = 0;        // when the last refresh was put on the display
    uint32_t rgb[canvas::max_width * canvas::max_height];
};

screen g;

uint64_t now() { return SDL_GetPerformanceCounter(); }

// The largest rectangle of the page's 4:3 shape inside W x H, centred.
SDL_Rect letterbox(int outer_w, int outer_h)
{
    long lw = g.width, lh = g.shown_height;
    long w = outer_w, h = outer_h;
    if (w * lh <= h * lw)
        h = (2 * w * lh + lw) / (2 * lw);
    else
        w = (2 * h * lw + lh) / (2 * lh);
    return SDL_Rect{static_cast<int>((outer_w - w) / 2), static_cast<int>((outer_h - h) / 2), static_cast<int>(w),
                    static_cast<int>(h)};
}

SDL_Rect window_letterbox()
{
    int w = 1, h = 1;
    SDL_GetWindowSize(g.window, &w, &h);
    return letterbox(std::max(w, 1), std::max(h, 1));
}

// Draws the texture as it stands: after a refresh, and when the window was uncovered or resized.
void show()
{
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(g.renderer, &w, &h);
    SDL_Rect target = letterbox(std::max(w, 1), std::max(h, 1));
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    SDL_RenderCopy(g.renderer, g.texture, nullptr, &target);
    SDL_RenderPresent(g.renderer);
}

void measure_display()
{
    SDL_DisplayMode mode{};
    int index = SDL_GetWindowDisplayIndex(g.window);
    int hz = (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) ? mode.refresh_rate : 0;
    g.period = SDL_GetPerformanceFrequency() / static_cast<uint64_t>(hz > 0 ? hz : 60);
}

void shut_down()
{
    sdl_backend::audio_close();
    if (g.window)
        SDL_StopTextInput();
    if (g.texture)
        SDL_DestroyTexture(g.texture);
    if (g.renderer)
        SDL_DestroyRenderer(g.renderer);
    if (g.window)
        SDL_DestroyWindow(g.window);
    g.texture = nullptr;
    g.renderer = nullptr;
    g.window = nullptr;
    sdl_backend::mouse_reset();
    SDL_Quit();
}

[[noreturn]] void window_closed()
{
    std::fflush(stdout);
    shut_down();
    std::exit(0);
}

void toggle_fullscreen()
{
    bool full = SDL_GetWindowFlags(g.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(g.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    show();
}

// Alt+Enter and F11 belong to the window, not to the program.
bool fullscreen_key(const SDL_KeyboardEvent &key)
{
    SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_F11)
        return true;
    return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
}

void window_event(const SDL_WindowEvent &event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        window_closed();
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        show();
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        measure_display();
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

void wait_until(uint64_t deadline)
{
    for (;;) {
        sdl_backend::pump();
        uint64_t t = now();
        if (t >= deadline)
            return;
        double left = static_cast<double>(deadline - t) / static_cast<double>(SDL_GetPerformanceFrequency());
        sdl_backend::nap(std::min(left, slice));
    }
}

// Debian's SDL falls back to an invisible screen when it finds no display; that is
// no screen, unless the user asked for that driver by name.
bool real_display()
{
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked)
        return true;
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The largest whole factor at which the page fits the desktop, with room for a title bar.
int whole_factor()
{
    SDL_Rect desk{0, 0, g.width, g.shown_height};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0)
        return 1;
    int factor = std::min(desk.w / g.width, (desk.h - 40) / g.shown_height);
    return std::max(factor, 1);
}

} // namespace

namespace sdl_backend {

void pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            window_closed();
        case SDL_WINDOWEVENT:
            if (g.window && event.window.windowID == SDL_GetWindowID(g.window))
                window_event(event.window);
            break;
        case SDL_KEYDOWN:
            if (fullscreen_key(event.key)) {
                if (!event.key.repeat && g.window)
                    toggle_fullscreen();
                break;
            }
            key_event(event);
            break;
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            key_event(event);
            break;
        case SDL_MOUSEMOTION:
            mouse_event(event);
            break;
        default:
            break;
        }
    }
}

void nap(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

SDL_Window *window() { return g.window; }

void page_per_point(double *across, double *down)
{
    *across = *down = 1;
    if (!g.window)
        return;
    SDL_Rect box = window_letterbox();
    *across = static_cast<double>(g.width) / std::max(box.w, 1);
    *down = static_cast<double>(g.height) / std::max(box.h, 1);
}

void point_to_page(int wx, int wy, int *px, int *py)
{
    *px = *py = 0;
    if (!g.window)
        return;
    SDL_Rect box = window_letterbox();
    long x = (static_cast<long>(wx) - box.x) * g.width / std::max(box.w, 1);
    long y = (static_cast<long>(wy) - box.y) * g.height / std::max(box.h, 1);
    *px = static_cast<int>(std::clamp(x, 0L, static_cast<long>(g.width - 1)));
    *py = static_cast<int>(std::clamp(y, 0L, static_cast<long>(g.height - 1)));
}

} // namespace sdl_backend

namespace platform {

bool open_screen(int width, int height)
{
    if (g.window || width <= 0 || height <= 0 || width > canvas::max_width || height > canvas::max_height)
        return false;
    SDL_SetHint(SDL_HINT_APP_NAME, program_invocation_short_name);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    if (!real_display()) {
        SDL_Quit();
        return false;
    }
    g.width = width;
    g.height = height;
    g.shown_height = width * 3 / 4;
    int factor = whole_factor();
    g.window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width * factor, g.shown_height * factor,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (g.window)
        g.renderer = SDL_CreateRenderer(g.window, -1, 0);
    if (g.renderer)
        g.texture = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!g.texture) {
        shut_down();
        return false;
    }
    SDL_SetWindowMinimumSize(g.window, width / 4, g.shown_height / 4);
    std::memset(g.rgb, 0, sizeof g.rgb);
    SDL_UpdateTexture(g.texture, nullptr, g.rgb, width * 4);
    SDL_StartTextInput();
    measure_display();
    g.last_shown = now() - g.period;
    show();
    return true;
}

void close_screen()
{
    if (g.window)
        shut_down();
}

void present(const uint8_t *pixels, int width, int height)
{
    if (!g.texture || width != g.width || height != g.height)
        return;
    for (int i = 0; i < width * height; ++i)
        g.rgb[i] = canvas::palette[pixels[i] & 15];
    uint64_t due = g.last_shown + g.period;
    if (now() < due) {
        wait_until(due);
        g.last_shown = due;
    } else {
        g.last_shown = now();
    }
    SDL_UpdateTexture(g.texture, nullptr, g.rgb, width * 4);
    show();
    sdl_backend::pump();
}

void fail(int status)
{
    std::fflush(stdout);
    shut_down();
    std::exit(status);
}

void pause(unsigned ms)
{
    uint64_t ticks = SDL_GetPerformanceFrequency() * ms / 1000;
    wait_until(now() + ticks);
}

uint32_t clock_seconds() { return static_cast<uint32_t>(std::time(nullptr)); }

} // namespace platform
