// SPDX-License-Identifier: MIT
// The one-line hint laid over the foot of the picture for the first seconds of a run (as
// the viewer says, device/common/viewer.h): the window's most useful keys, and a program's
// own where it has any, drawn with SDL2_ttf as an overlay sheet.
#pragma once

#include "device/sdl/overlay.h"

namespace hint_overlay {

// The window's part of the hint, shown for every program.
extern const char *const window_keys;

// Called once, before the program runs: its own part of the hint ("" for none).
void start(const char *program_keys);
// The hint for an output of out_w x out_h pixels while it is up, else an empty sheet.
overlay::sheet sheet(int out_w, int out_h);
void release(); // the sheet and the font are given back

} // namespace hint_overlay
