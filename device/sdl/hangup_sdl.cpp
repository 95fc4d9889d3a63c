// SPDX-License-Identifier: MIT
// A hangup ends the program as a closed window does, its session and recording kept; SDL
// takes SIGINT and SIGTERM the same way, as a request to quit. A write to a display whose
// connection was closed fails with EPIPE, which Xlib reports as the connection lost (one
// line, the session kept), where SIGPIPE would end the program without a word.
#include <csignal>

#include "device/sdl/sdl_backend.h"

namespace {

volatile std::sig_atomic_t hangup = 0;

void on_hangup(int) { hangup = 1; }

} // namespace

namespace sdl_backend {

void take_hangup()
{
    struct sigaction pipe {};
    if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL && !(pipe.sa_flags & SA_SIGINFO)) {
        pipe.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &pipe, nullptr);
    }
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
