// SPDX-License-Identifier: MIT
// The chosen program, run as a child process from the launcher's own folder.
#include "child.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace child {

namespace {

// The folder of this executable, with its slash; empty when /proc cannot say, and the
// program is then looked for on PATH.
std::string own_folder()
{
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "";
    std::string path(self, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace

std::string run_sibling(const char *name)
{
    const std::string folder = own_folder();
    const std::string path = folder + name;
    char *argv[] = {const_cast<char *>(path.c_str()), nullptr};
    pid_t pid;
    int failed = folder.empty() ? posix_spawnp(&pid, name, nullptr, nullptr, argv, environ)
                                : posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0)
        return "cannot start " + path + ": " + std::strerror(failed);

    int status;
    // SDL turns an interrupt into a quit event; the wait itself is taken up again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return "lost " + path + ": " + std::strerror(errno);
    if (WIFSIGNALED(status))
        return std::string(name) + " was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    if (WEXITSTATUS(status) != 0)
        return std::string(name) + " ended with status " + std::to_string(WEXITSTATUS(status));
    return "";
}

} // namespace child
