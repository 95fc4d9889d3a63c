// SPDX-License-Identifier: MIT
// What the tests that drive a window under SDL's dummy video driver put into the window
// backend's event pump (device/sdl/events_sdl.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdl_backend {

// Called at every pump, after the display was looked at and before the events are
// handled, to put in events; null for none.
void set_pump_hook(void (*hook)());

// A press and a release of a key, with the modifiers held (KMOD_*), for the next pump.
inline void key(SDL_Keycode sym, uint16_t mod = 0)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

} // namespace sdl_backend
