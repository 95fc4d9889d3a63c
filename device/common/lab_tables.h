// SPDX-License-Identifier: MIT
// The lab's three tables as CSV: the totals of a frame (--lab), each watched ball in it
// (--balls) and each impact of two balls (--impacts), every figure with 17 significant
// digits, so that a float reads back whole. A frame is numbered as the recorder numbers
// its rows: by the keyboard poll that ends it, from 1. Written straight to the stream, one
// row at a time, with nothing allocated.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/lab.h"

namespace lab_tables {

// The header lines, each with its newline.
extern const char *const totals_header;
extern const char *const balls_header;
extern const char *const impacts_header;

// The frame's totals, with the impacts counted in that frame.
void write_totals(std::FILE *out, int64_t frame, const lab::reading &r, int64_t impacts);
// Ball `index` of the watched ones as it stands in the frame.
void write_ball(std::FILE *out, int64_t frame, int index, const lab::ball_state &b);
// An impact of the frame whose row counts it.
void write_impact(std::FILE *out, int64_t frame, const lab::hit &h);

} // namespace lab_tables
