// SPDX-License-Identifier: MIT
// The web page's runs keep no checkpoints: its program waits by unwinding its stack to the
// browser, which a stack of its own would not survive. A run going back starts again.
#include "device/common/checkpoints.h"

#include "core/run.h"

namespace checkpoints {

int64_t spacing(int64_t) { return apart; }
int64_t from(int64_t) { return 0; }
void begin(int64_t) {}
int run(int (*entry)()) { return core::run(entry); }
void at_poll(int64_t) {}
void drop_after(int64_t) {}
int count() { return 0; }
size_t bytes() { return 0; }
int64_t began_at() { return 0; }
void set_enabled(bool) {}

} // namespace checkpoints
