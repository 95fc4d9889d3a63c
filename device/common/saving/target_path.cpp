// SPDX-License-Identifier: MIT
#include "device/common/saving/target_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

#include "device/common/saving/safe_output_seam.h"

namespace output::target_path {

namespace {

// The last part of path as a descriptor's number, -1 where it is not one.
int number_of(const std::string &path)
{
    // A path without a slash is taken whole, so a bare "3" gives 3 and "/dev/fd/12" gives 12.
    const std::string last = path.substr(path.rfind('/') + 1); // npos + 1 is 0
    // Nine digits at most, the largest being 999999999, so that atoi below cannot overflow an int;
    // a sign, a letter or an empty last part is no number either.
    if (last.empty() || last.size() > 9 || last.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(last.c_str());
}

bool same_folder(const std::string &a, const char *b)
{
    // Both sides are resolved before they are compared, because /proc/self is itself a link and
    // /dev/fd usually leads to the same folder. A folder that cannot be resolved matches nothing.
    char one[PATH_MAX], other[PATH_MAX];
    return realpath(a.c_str(), one) && realpath(b, other) && std::string(one) == other;
}

// The next step of a chain of symbolic links from path: false where path is no link.
bool next_link(std::string *path)
{
    struct stat st {};
    if (lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    char link[PATH_MAX];
    ssize_t n = readlink(path->c_str(), link, sizeof link - 1);
    if (n <= 0)
        return false;
    // readlink writes no ending zero, so the length comes from n. A relative link counts from the
    // folder the link is in: "/a/b" pointing to "c" becomes "/a/c".
    std::string to(link, static_cast<size_t>(n));
    *path = to[0] == '/' ? to : folder_of(*path) + "/" + to;
    return true;
}

} // namespace

std::string folder_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool follow_links(std::string *path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        // A name that does not exist is a good end: it is a file yet to be made, or the place a
        // dangling link points to, which path already holds by then.
        if (lstat(path->c_str(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        if (!next_link(path))
            return false;
    }
    // Forty hops without an end are taken for a circle; no call has failed here, so errno is set
    // by hand for the caller.
    errno = ELOOP;
    return false;
}

int descriptor_named(const std::string &path)
{
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        // Every name in that folder is a link to what the descriptor holds.
        int fd = number_of(at);
        // Asked before the link is followed, since one hop further the name would be lost:
        // /dev/stdout leads to /proc/self/fd/1, where the walk stops with 1 instead of going on to
        // "pipe:[N]".
        if (fd >= 0 && same_folder(folder_of(at), "/proc/self/fd"))
            return fd;
        if (!next_link(&at))
            return -1;
    }
    return -1;
}

bool keeps_names(const std::string &path)
{
    if (int said = seam::keeps_names ? seam::keeps_names(path) : -1; said >= 0)
        return said == 1;
#ifdef FS_IOC_GETFLAGS
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool kept = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
    close(fd);
    return kept;
#else
    return false;
#endif
}

bool holds(const std::string &path, uint64_t device, uint64_t inode)
{
    struct stat st {};
    // lstat, so that a symbolic link put under the name since is not mistaken for the file it
    // leads to. Inode numbers are unique only within one device, hence both are compared.
    return lstat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == device &&
           static_cast<uint64_t>(st.st_ino) == inode;
}

} // namespace output::target_path
