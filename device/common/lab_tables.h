// SPDX-License-Identifier: MIT
// The lab's three tables as CSV: the totals of a frame (--lab), each watched ball in it
// (--balls) and each impact of two balls (--impacts), every figure with 17 significant
// digits, so that a float reads back whole. A frame is numbered as the recorder numbers
// its rows: by the keyboard poll that ends it, from 1. Each row is made in a buffer of the
// caller's, one at a time, with nothing allocated.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/lab.h"

namespace lab_tables {

constexpr int row_size = 512; // more than the longest row, its newline and its 0

// The header lines, each with its newline.
extern const char *const totals_header;
extern const char *const balls_header;
extern const char *const impacts_header;

// Each puts one row and its newline in out, row_size bytes, and returns its length.
// The frame's totals, with the impacts counted in that frame:
int totals(char *out, int64_t frame, const lab::reading &r, int64_t impacts);
// ball `index` of the watched ones as it stands in the frame:
int ball(char *out, int64_t frame, int index, const lab::ball_state &b);
// an impact of the frame whose row counts it:
int impact(char *out, int64_t frame, const lab::hit &h);

// The row of one of them to a stream.
inline void put(std::FILE *to, const char *row, int length)
{
    std::fwrite(row, 1, static_cast<size_t>(length), to);
}

} // namespace lab_tables
