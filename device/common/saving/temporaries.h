// SPDX-License-Identifier: MIT
// The low half of the safe output: named temporaries that a signal does not leave behind,
// unnamed ones linked in under a name, and a stream that remembers why a write failed.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

namespace output::temporaries {

// While one lives, the signals that end a process wait: a handler never sees a list of
// temporaries half changed, and a file taking its name takes it whole or not at all.
class signals_held {
public:
    signals_held();
    ~signals_held();
    signals_held(const signals_held &) = delete;
    signals_held &operator=(const signals_held &) = delete;

private:
    sigset_t old_;
};

// A named temporary that is removed should a signal end the process while it is there
// (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, where nobody else handles or ignores them).
// Called with the signals held.
void track(const std::string &path);
void untrack(const std::string &path);

// A hidden name in the folder of path, made from its last part, different at each call.
std::string name_beside(const std::string &path);

// Calls make with fresh hidden names beside path for as long as it fails with EEXIST: the
// name it took, or empty with errno where it failed otherwise.
template <class maker> std::string on_free_name(const std::string &path, maker make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = name_beside(path);
        if (make(name))
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// An unnamed temporary in folder, -1 where the filesystem or the system has none that
// could later be linked in.
int open_unnamed(const std::string &folder);
// Links an unnamed temporary in under path; false with errno (EEXIST where path is taken).
bool link_unnamed(int fd, const std::string &path);

// A stream writing to fd, which it leaves open when closed; the errno of its first
// failed write goes to *error.
std::FILE *stream_over(int fd, int *error);

} // namespace output::temporaries
