// SPDX-License-Identifier: MIT
// What a backend supplies under the device services. The graphics state and the
// pages live in the core; a backend only shows pages, feeds keys and the mouse,
// keeps time and makes sound. Exactly one backend is linked into an executable.
#pragma once

#include <cstdint>

namespace platform {

// called by initgraph; false when no screen can be had
bool open_screen(int width, int height);
// called by closegraph
void close_screen();
// called when the visual page changed since it was last shown; paces to the display
void present(const uint8_t *pixels, int width, int height);
// called after the closed-screen message; ends the program with that status
[[noreturn]] void fail(int status);

int key_waiting();      // non-zero when a key code waits; never blocks
int read_key();         // the next key code, 0..255; waits for one
// called by core::reset: no key code waits and the mouse's motion counters are empty
void reset_input();

void pause(unsigned ms);
uint32_t clock_seconds(); // calendar time in whole seconds
void tone(unsigned hz);
void tone_off();

// The mouse driver behind interrupt 33h.
bool mouse_installed();
int mouse_buttons();                          // number of buttons
void mouse_show(bool shown);
void mouse_state(int *x, int *y, int *buttons); // pointer in screen pixels; bit 0 left, 1 right, 2 middle
void mouse_motion(int *dx, int *dy);          // counts since the last call, then cleared

} // namespace platform
