// SPDX-License-Identifier: MIT
#include "device/common/saving/temporaries.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace output::temporaries {

namespace {

// Only signals whose default action ends the process, and only where nobody else has
// taken them: a program with handlers of its own ends normally and discards its outputs.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

struct slot {
    volatile sig_atomic_t used;
    char path[PATH_MAX];
};
slot tracked[16];

void remove_tracked(int signal)
{
    for (slot &s : tracked)
        if (s.used)
            unlink(s.path);
    std::signal(signal, SIG_DFL);
    std::raise(signal); // delivered on return, with the default action
}

// Asked again at each temporary: a program may have changed its signals since.
void install_handlers()
{
    for (int s : ending_signals) {
        struct sigaction now {};
        if (sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction ours {};
        ours.sa_handler = remove_tracked;
        sigemptyset(&ours.sa_mask);
        sigaction(s, &ours, nullptr);
    }
}

struct sink {
    int fd;
    int *error;
};

ssize_t sink_write(void *cookie, const char *bytes, size_t size)
{
    auto *s = static_cast<sink *>(cookie);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(s->fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (*s->error == 0)
                *s->error = n < 0 ? errno : EIO;
            return 0; // a short count marks the stream as failed
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int sink_close(void *cookie)
{
    delete static_cast<sink *>(cookie);
    return 0; // an unnamed temporary must outlive its stream until it is linked in
}

// An unnamed file is linked in through its descriptor's name in /proc.
std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

} // namespace

signals_held::signals_held()
{
    sigset_t all;
    sigemptyset(&all);
    for (int s : ending_signals)
        sigaddset(&all, s);
    pthread_sigmask(SIG_BLOCK, &all, &old_);
}

signals_held::~signals_held() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

void track(const std::string &path)
{
    install_handlers();
    for (slot &s : tracked)
        if (!s.used && path.size() < sizeof s.path) {
            std::memcpy(s.path, path.c_str(), path.size() + 1);
            s.used = 1;
            return;
        }
}

void untrack(const std::string &path)
{
    for (slot &s : tracked)
        if (s.used && path == s.path) {
            s.used = 0;
            return;
        }
}

std::string name_beside(const std::string &path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    static unsigned counter = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20) ^
                        (++counter * 2654435761UL);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08lx", mix & 0xFFFFFFFFUL);
    return folder + "/." + path.substr(slash + 1) + suffix; // npos + 1 is 0: all of path
}

int open_unnamed(const std::string &folder)
{
    int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 && access(descriptor_path(fd).c_str(), F_OK) != 0) { // no /proc: it could never be named
        close(fd);
        fd = -1;
    }
    return fd;
}

bool link_unnamed(int fd, const std::string &path)
{
    return linkat(AT_FDCWD, descriptor_path(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::FILE *stream_over(int fd, int *error)
{
    static const cookie_io_functions_t calls = {nullptr, sink_write, nullptr, sink_close};
    auto *s = new sink{fd, error};
    std::FILE *f = fopencookie(s, "w", calls);
    if (!f)
        delete s;
    return f;
}

} // namespace output::temporaries
