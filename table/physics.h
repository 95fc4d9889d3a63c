// SPDX-License-Identifier: MIT
// The table's motion rules: gravity and floor friction, cushions and floor, the
// look-ahead contact test and the damped impact that clicks on the speaker.
#pragma once

#include "core/koule.h"

namespace table3d {

// 1 when the centres one frame ahead lie between half the radius sum and the radius sum.
int inarea(koule *a, koule *b);
// Damped impact along the line of the current centres, then the click.
void odraz(koule *a, koule *b);
// Puts a ball that left the table back onto its floor or inside its cushions.
void omez(koule *b);
// Once per frame, before the balls move: every ordered pair of the count balls is
// tested and struck, and after each pair the first ball falls or rolls and is bounded.
void physics_pass(koule *balls, int count);

} // namespace table3d
