// SPDX-License-Identifier: MIT
// The timeline over the foot of the picture, while paused and on its action at any time
// (device/common/viewer.h): the frames the run has reached as a bar, the part up to the frame
// on view lighter, a light red tick over each frame with an impact, and a mark at the frame
// on view; drawn as an overlay sheet, never into the program's pages. A click or a drag on
// it goes to the frame under the pointer, Home and End to the first and the last reached.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "device/sdl/overlay.h"

namespace timeline_overlay {

void poll(); // at each keyboard poll before it is answered, seen or unseen: the run's impacts

// The timeline for an output of out_w x out_h pixels while it is up, else an empty sheet.
overlay::sheet sheet(int out_w, int out_h);

// A press of the left button at output pixel x, y: true, and the run goes to the frame under
// it, where the timeline is up and the press is on it; a drag then goes on with drag().
bool press(int x, int y);
void drag(int x); // the button held since a press on the timeline, the pointer at x

// Home and End without Ctrl, Alt or the logo key, while the timeline is up: true, and the
// run goes to its first or its last frame reached; every other key is the program's.
bool key(const SDL_Keysym &pressed);

void release(); // the sheet is given back; the ticks stay

} // namespace timeline_overlay
