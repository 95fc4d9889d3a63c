// SPDX-License-Identifier: MIT
// The program on a stack of its own, so that its state at a keyboard poll can be copied
// and put back: its stack's used part and the registers it stopped with. The stack is
// taken once and kept for the process; the switches tell AddressSanitizer of each change
// of stack. A core::stop thrown at a poll unwinds the program within its own stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fiber {

// Runs entry on the fiber's stack from its start and returns its status, once it returns
// or a core::stop ends it; another exception is thrown on here.
int run(int (*entry)());
// The same, but from a state that keep() wrote: the fiber goes on from where keep() was
// called, which returns true there.
int resume(int (*entry)(), const uint8_t *state, size_t size);

// On the fiber: its state appended to out (the stack from where it stands, some kilobytes,
// and its registers). False when kept; true when it returns again by resume().
bool keep(std::vector<uint8_t> *out);

bool inside(); // the caller runs on the fiber
// False where the copied stack could not be put back as it was: the sanitizer keeps frames
// off the stack (its detection of use after return is on).
bool can_keep();

} // namespace fiber
