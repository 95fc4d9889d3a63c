// SPDX-License-Identifier: MIT
// F2's lab readout over the picture: the frame, the balls' kinetic energy and momentum, the
// impacts, and strip charts over the last 600 frames with a tick at each impact, read at
// every answered keyboard poll and drawn as an overlay sheet, never into the program's pages.
#pragma once

#include <cstdint>

#include "device/common/lab_readout.h"
#include "device/sdl/overlay.h"

namespace lab_overlay {

// Layouts for which the sheet keeps the room of lines under its charts that it no longer
// needs (an impact's card, in the frames after it), so that its height does not change at
// every frame of a swarm.
constexpr uint64_t hold_room = 60;

void poll(); // at each keyboard poll before it is answered: the reading of the frame it holds

// The readout for an output of out_w x out_h pixels, beside the picture where the output has
// room, else in the corner the user picked (compositor::set_readout), with its type a
// thirtieth of the output's height in fullscreen; or an empty sheet while it is hidden
// (device/common/viewer.h) or cannot be drawn (no font: one line on standard error, once).
overlay::sheet sheet(int out_w, int out_h);

// The frame of the chart's column at output pixel x, y, where the readout is up and the
// pixel is on one of its charts' columns that shows a frame.
bool chart_frame(int x, int y, int64_t *frame);

// A press at output pixel x, y that falls on the readout's sheet (off its charts' columns,
// which chart_frame() answers first): the sheet moves on to the next corner, true.
bool press(int x, int y);

// The ball whose figures the balls' view marks, -1 for none.
void choose(int ball);

void release(); // the sheet and the glyphs are given back; the readings stay

// The readings the readout holds now: those of the frames its charts span.
const lab_readout::history &readings();

} // namespace lab_overlay
