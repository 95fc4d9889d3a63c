// SPDX-License-Identifier: MIT
// The ball chosen for the readout's figures (device/common/lab_card.h), by a click on the
// picture while they are shown, marked by a ring over the picture and never in the page.
// A ball's place on the picture is its x and y, as the programs seen from above draw it.
#pragma once

#include "device/sdl/overlay.h"

namespace ball_mark {

// A press at output pixel x, y of an output of out_w x out_h while each ball's figures are
// shown: the ball under it, or the nearest within a few pixels of its edge, is chosen; a
// press on no ball leaves the choice as it was. True when a ball was chosen.
bool press(int x, int y, int out_w, int out_h);

int chosen(); // -1 for none

// The ring round the chosen ball while its figures are shown.
overlay::sheet sheet(int out_w, int out_h);

} // namespace ball_mark
