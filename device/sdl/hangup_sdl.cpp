// SPDX-License-Identifier: MIT
// A hangup ends the program as a closed window does, its session and recording kept; SDL
// takes SIGINT and SIGTERM the same way, as a request to quit.
#include <csignal>

#include "device/sdl/sdl_backend.h"

namespace {

volatile std::sig_atomic_t hangup = 0;

void on_hangup(int) { hangup = 1; }

} // namespace

namespace sdl_backend {

void take_hangup()
{
    struct sigaction now {};
    if (sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO))
        return;
    struct sigaction ours {};
    ours.sa_handler = on_hangup;
    sigemptyset(&ours.sa_mask);
    sigaction(SIGHUP, &ours, nullptr);
}

bool hung_up() { return hangup != 0; }

} // namespace sdl_backend
