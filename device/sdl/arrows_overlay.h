// SPDX-License-Identifier: MIT
// The arrows over the picture (device/common/arrows.h) as an overlay sheet, never drawn into
// the program's pages: its action's first press shows each ball's velocity and the centre of
// mass with its path, the second adds each ball's trail, the third hides them.
#pragma once

#include "device/sdl/overlay.h"

namespace arrows_overlay {

void open();    // with the window: the lab's impacts are heard from here on
void poll();    // at each keyboard poll before it is answered, seen or unseen: the balls now
// The arrows for an output of out_w x out_h pixels while they are shown, else an empty sheet.
overlay::sheet sheet(int out_w, int out_h);
void release(); // the sheet is given back and the lab's impacts no longer heard

} // namespace arrows_overlay
