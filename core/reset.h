// SPDX-License-Identifier: MIT
// The whole process state of the core and its backend back to how a program finds it at
// start, so that a new run inherits nothing of the last one.
#pragma once

namespace core {

// Graphics closed with black pages, the generator at state 1, no trace, no balls watched,
// no key waiting and no mouse motion counted. Called before every recorded run and after a
// program was stopped in the middle, before it starts again.
void reset();

} // namespace core
