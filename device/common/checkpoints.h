// SPDX-License-Identifier: MIT
// Checkpoints of a live run, so that a step back or a jump costs a few hundred frames run
// again and not the whole run. The program runs on a fiber (fiber.h); at its keyboard polls
// the run keeps a checkpoint at most every 1,000 frames up to frame 1,000,000, and beyond
// that twice as far apart for each doubling of the frame, so that their memory grows with
// the logarithm of the run. Each holds only the program's state: the used part of its
// stack, the core's state (core/snapshot.h) and the latch's (input::latch::mark). A run
// that goes back restores the latest checkpoint at least the readout's span before its
// frame, so that the readout's chart refills as it runs on, and leaves checkpoints every
// 100 frames over the last 1,000 on its way, so that the next step back is short.
#pragma once

#include <cstddef>
#include <cstdint>

namespace checkpoints {

constexpr int64_t apart = 1000;        // up to frame `far`
constexpr int64_t far = 1000000;
constexpr int64_t dense_apart = 100;   // on the way to a frame gone back to
constexpr int64_t dense_span = 1000;   // before that frame
constexpr int dense_most = 40;         // kept at once

// The frames between checkpoints kept on the way at frame.
int64_t spacing(int64_t frame);

// How the next run of the program begins: from its start (frame < 0: a new run, which
// forgets the checkpoints), or on unseen to frame, from the checkpoint before it where
// there is one.
void begin(int64_t frame);
// The frame a run going to frame would begin from: a checkpoint's, or 0 for the start.
int64_t from(int64_t frame);
// Runs the program as begin() said, on the fiber: its status, as core::run gives it.
int run(int (*entry)());
// At each keyboard poll of the program, polls answered: a checkpoint where one is due.
void at_poll(int64_t polls);
// The frames after frame are no longer the run's: their checkpoints go.
void drop_after(int64_t frame);

// What is kept: the checkpoints and the bytes they hold.
int count();
size_t bytes();
// The frame the last run began from: 0 for its start.
int64_t began_at();
// Off, runs begin from their start as without checkpoints (for measuring them).
void set_enabled(bool on);

} // namespace checkpoints
