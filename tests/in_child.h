// SPDX-License-Identifier: MIT
// A test body that must run in a process of its own: one that sets limits or raises signals.
#pragma once

#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

// Runs body in a child process and returns its wait status.
template <class function> int in_child(function body)
{
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}
