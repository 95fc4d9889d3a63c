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

// The signal to handler, where nobody else took it: its action is still the default.
void take_where_default(int signal, void (*handler)(int))
{
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO))
        return;
    struct sigaction ours {};
    ours.sa_handler = handler;
    sigemptyset(&ours.sa_mask);
    sigaction(signal, &ours, nullptr);
}

} // namespace

namespace sdl_backend {

void take_hangup()
{
    take_where_default(SIGPIPE, SIG_IGN);
    take_where_default(SIGHUP, on_hangup);
}

bool hung_up() { return hangup != 0; }

} // namespace sdl_backend
