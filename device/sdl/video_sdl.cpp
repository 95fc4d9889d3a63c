// SPDX-License-Identifier: MIT
// SDL's video started on a display that a person can see, and one line saying why when
// there is none.
#include <SDL.h>

#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "device/sdl/sdl_backend.h"

namespace {

// Drivers that draw where nobody sees: used only when asked for by name.
bool invisible(const char *driver)
{
    for (const char *name : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, name) == 0)
            return true;
    return false;
}

// Without a runtime directory, or a socket given by its path, there is no compositor to
// find, and the Wayland library says so on standard error when asked to look.
bool wayland_findable()
{
    const char *socket = SDL_getenv("WAYLAND_DISPLAY");
    const char *runtime = SDL_getenv("XDG_RUNTIME_DIR");
    return (socket && socket[0] == '/') || (runtime && runtime[0] == '/');
}

void say_no_display(const char *reason)
{
    std::fprintf(stderr, "%s: no display: %s; run it from a desktop session or set DISPLAY\n",
                 program_invocation_short_name, reason);
}

} // namespace

namespace sdl_backend {

bool start_video()
{
    const char *asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!asked || !*asked) {
        char drivers[256] = "";
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char *name = SDL_GetVideoDriver(i);
            if (!name || invisible(name) || (std::strcmp(name, "wayland") == 0 && !wayland_findable()))
                continue;
            if (std::strlen(drivers) + std::strlen(name) + 2 > sizeof drivers)
                break;
            if (*drivers)
                std::strcat(drivers, ",");
            std::strcat(drivers, name);
        }
        if (!*drivers) {
            say_no_display("none of the video drivers can reach one");
            return false;
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_OVERRIDE); // over an empty variable too
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
    say_no_display(SDL_GetError());
    return false;
}

} // namespace sdl_backend
