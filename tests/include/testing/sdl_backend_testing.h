// SPDX-License-Identifier: MIT
// What the tests that drive a window under SDL's dummy video driver put into the window
// backend's event pump (device/sdl/events_sdl.cpp).
#pragma once

namespace sdl_backend {

// Called at every pump, after the display was looked at and before the events are
// handled, to put in events; null for none.
void set_pump_hook(void (*hook)());

} // namespace sdl_backend
