// SPDX-License-Identifier: MIT
#include "device/common/saving/safe_output.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/common/message.h"
#include "device/common/saving/safe_output_seam.h"
#include "device/common/saving/target_path.h"
#include "device/common/saving/temporaries.h"

namespace output {

using target_path::folder_of;

namespace {

// Whether a regular output may start as an unnamed temporary: always, but in a test that
// forbids it.
bool unnamed_allowed() { return !seam::named_temporaries_only || !seam::named_temporaries_only(); }

} // namespace

file::file(std::string label, std::string name, placing how) : label_(std::move(label)), name_(std::move(name)), how_(how) {}

file::~file() { discard(); }

// Returns false in each case, so that callers can report and leave in one statement. A code of 0
// leaves the reason out of the message; error must not be null.
bool file::fail(std::string *error, int code)
{
    *error = "cannot write " + (name_ == "-" ? std::string("standard output") : message::quoted(name_)) +
             (code ? std::string(": ") + std::strerror(code) : std::string());
    return false;
}

// Settles what kind of output the name stands for and records its identity, without creating or
// changing a file. The other methods build on kind_, target_, device_ and inode_ as set here.
bool file::check(std::string *error)
{
    struct stat st {};
    const int fd = name_ == "-" ? STDOUT_FILENO : target_path::descriptor_named(name_);
    if (fd >= 0) {
        // Only a closed descriptor is an error; where an open standard output cannot be
        // looked at (emscripten's file system under node), it is written as it is.
        if (fstat(fd, &st) != 0 && (errno == EBADF || fd != STDOUT_FILENO))
            return fail(error, errno);
        // A name that leads to descriptor 1 is treated like "-", so same_as() sees the two as one
        // output.
        kind_ = fd == STDOUT_FILENO ? kind::standard : kind::descriptor;
        if (kind_ == kind::descriptor && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
            return fail(error, EBADF);
        descriptor_ = fd;
        exists_ = true;
    } else {
        std::string path = name_;
        if (path.empty())
            return fail(error, ENOENT);
        if (path.back() == '/')
            return fail(error, EISDIR);
        // The commit renames over target_. Were that the name of a symbolic link, the link itself
        // would be replaced and the file behind it left with its old bytes.
        if (!target_path::follow_links(&path))
            return fail(error, errno);
        exists_ = stat(path.c_str(), &st) == 0;
        if (exists_ && S_ISDIR(st.st_mode))
            return fail(error, EISDIR);
        if (exists_ && !S_ISREG(st.st_mode)) {
            kind_ = kind::device;
            target_ = path;
        } else {
            // Only the folder is resolved, since realpath would fail on a file that does not exist
            // yet.
            char folder[PATH_MAX];
            if (!realpath(folder_of(path).c_str(), folder))
                return fail(error, errno);
            // folder[1] is the terminator only when the folder is "/", which already ends in its
            // slash: "/" and "x" give "/x", not "//x".
            target_ = std::string(folder) + (folder[1] ? "/" : "") + path.substr(path.rfind('/') + 1); // npos + 1 is 0
            // The folder must be writable even for an existing file, because the temporary is made
            // and renamed there. The file's own permission is asked too, as rename alone would
            // replace a read-only file.
            if (access(folder, W_OK | X_OK) != 0 || (exists_ && access(target_.c_str(), W_OK) != 0))
                return fail(error, errno);
            if (exists_ && how_ == placing::reserve)
                return fail(error, EEXIST);
            // A temporary there could never be removed, nor renamed to the target.
            const bool folder_keeps = target_path::keeps_names(folder);
            if (folder_keeps || (exists_ && target_path::keeps_names(target_))) {
                fail(error, EPERM);
                *error += folder_keeps ? ": its folder is append-only" : ": it is append-only";
                return false;
            }
            kind_ = kind::regular;
            // Only the nine permission bits are carried over; -1 marks a new file, for which
            // open() does no fchmod.
            mode_ = exists_ ? static_cast<int>(st.st_mode & 0777) : -1;
        }
    }
    device_ = exists_ ? static_cast<uint64_t>(st.st_dev) : 0;
    inode_ = exists_ ? static_cast<uint64_t>(st.st_ino) : 0;
    return true;
}

// Both files must have been checked. Existing ones are compared by device and inode, so two hard
// links to one file count as the same; those still to be made are compared by resolved path.
bool file::same_as(const file &other) const
{
    if (kind_ == kind::standard && other.kind_ == kind::standard)
        return true;
    if (exists_ != other.exists_)
        return false;
    return exists_ ? device_ == other.device_ && inode_ == other.inode_ : target_ == other.target_;
}

bool file::is_file(const std::string &path) const
{
    struct stat st {};
    return exists_ && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<uint64_t>(st.st_dev) == device_ && static_cast<uint64_t>(st.st_ino) == inode_;
}

bool file::open(std::string *error)
{
    if (kind_ == kind::unchecked && !check(error))
        return false;
    write_error_ = 0;
    flushed_ = false;
    if (kind_ == kind::standard) {
        stream_ = stdout;
        return true;
    }
    if (kind_ == kind::descriptor) {
        // A duplicate, so that closing fd_ later leaves the caller's own descriptor open.
        fd_ = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0); // its offset and flags shared, as a shell's redirection means
    } else if (kind_ == kind::device) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
        // The name is claimed before anything is written, so a clash shows up now and not at the
        // commit.
        if (how_ == placing::reserve && !reserve(error))
            return false;
        // Made in the target's own folder, because link and rename work only within one
        // filesystem.
        fd_ = unnamed_allowed() ? temporaries::open_unnamed(folder_of(target_)) : -1;
        if (fd_ < 0) { // a folder that cannot be written fails here again, and says why
            // Signals wait from the creation of the named temporary until it is tracked; one
            // arriving in between would end the process with the temporary left in the folder.
            temporaries::signals_held held;
            temp_ = temporaries::on_free_name(target_, [this](const std::string &name) {
                fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                return fd_ >= 0;
            });
            if (fd_ >= 0)
                temporaries::track(temp_);
        }
        // a replaced file keeps its permissions
        if (fd_ >= 0 && mode_ >= 0 && fchmod(fd_, static_cast<mode_t>(mode_)) != 0) {
            // Saved first, since the closes and unlinks in discard() may change errno.
            int code = errno;
            discard();
            return fail(error, code);
        }
    }
    if (fd_ >= 0)
        stream_ = temporaries::stream_over(fd_, &write_error_);
    // Also taken when no descriptor could be opened, as stream_ is then still null.
    if (!stream_) {
        int code = errno;
        discard();
        return fail(error, code);
    }
    return true;
}

// Holds the target's name with an empty file until the commit renames the real one over it. O_EXCL
// makes the test for a free name and its creation one step.
bool file::reserve(std::string *error)
{
    temporaries::signals_held held;
    int made = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    struct stat st {};
    if (made < 0 || fstat(made, &st) != 0) {
        int code = errno;
        if (made >= 0) {
            close(made);
            unlink(target_.c_str());
        }
        return fail(error, code);
    }
    close(made);
    exists_ = true;
    // Kept so that discard() and put_in_place() can tell whether the name still belongs to this
    // placeholder or another file has taken it.
    device_ = static_cast<uint64_t>(st.st_dev);
    inode_ = static_cast<uint64_t>(st.st_ino);
    temporaries::track(target_);
    reserved_ = true;
    return true;
}

bool file::flush(std::string *error)
{
    if (!stream_)
        return fail(error, EBADF);
    // A repeated call does no work, so a caller may flush early and commit_all() may still flush
    // the whole set.
    if (flushed_)
        return true;
    errno = 0;
    bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
    // The error recorded by the stream comes first, because errno may have been overwritten since
    // the write that failed.
    int code = write_error_ ? write_error_ : errno;
    // The bytes must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file. EINVAL means the file does not support syncing and is let pass.
    if (ok && kind_ == kind::regular && fsync(fd_) != 0 && errno != EINVAL) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        discard();
        return fail(error, code);
    }
    flushed_ = true;
    return true;
}

bool file::failed(std::string *error)
{
    // Read before discard(), whose fclose may write out what is still buffered and record a
    // different error.
    int code = write_error_;
    discard();
    return fail(error, code);
}

// Each resource is cleared once released, so a second call does nothing. The destructor and
// commit_all() rely on that, as a file whose flush failed has already discarded itself.
void file::discard()
{
    if (stream_ && stream_ != stdout)
        std::fclose(stream_);
    stream_ = nullptr;
    flushed_ = false;
    // Closing the stream does not close fd_; stage() closes the two separately as well.
    if (fd_ >= 0)
        close(fd_); // an unnamed temporary goes with its last descriptor
    fd_ = -1;
    if (!temp_.empty()) {
        temporaries::signals_held held;
        unlink(temp_.c_str());
        temporaries::untrack(temp_);
        temp_.clear();
    }
    if (reserved_) { // the name is given back, unless another file has it now
        temporaries::signals_held held;
        if (target_path::holds(target_, device_, inode_))
            unlink(target_.c_str());
        temporaries::untrack(target_);
        reserved_ = false;
    }
}

bool check_all(std::span<file *const> files, std::span<const std::string> read, std::string *error)
{
    for (size_t i = 0; i < files.size(); ++i) {
        const file &f = *files[i];
        // Has to come before the comparisons below, which use the identity it records.
        if (!files[i]->check(error))
            return false;
        for (const std::string &name : read)
            if (f.is_file(name)) {
                *error = f.label() + " " + (f.name() == "-" ? "(standard output)" : message::quoted(f.name())) +
                         " is the session file read by " +
                         message::quoted("@" + name);
                return false;
            }
        // Only earlier files are compared: they have been checked by now, and each pair comes up
        // once.
        for (size_t j = 0; j < i; ++j) {
            const file &g = *files[j];
            if (!f.same_as(g))
                continue;
            *error = f.standard() && g.standard() ? g.label() + " and " + f.label() + " both write to standard output"
                                  : g.label() + " " + message::quoted(g.name()) + " and " + f.label() + " " +
                                        message::quoted(f.name()) + " are one file";
            return false;
        }
    }
    return true;
}

// Opens the whole set or leaves none open. Every name is checked before the first temporary or
// reservation is made, so a clash between outputs touches nothing on disk.
bool open_all(std::span<file *const> files, std::string *error, std::span<const std::string> read)
{
    if (!check_all(files, read, error))
        return false;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->open(error)) {
            // Only the files before i need this; the one that failed has cleaned up inside open().
            for (size_t j = 0; j < i; ++j)
                files[j]->discard();
            return false;
        }
    }
    return true;
}

// One past the highest number with this extension: P-0002.csv and P-0005.csv give P-0006.csv. A
// folder that cannot be read counts as empty and gives 0001.
std::string next_free_name(const std::string &folder, const std::string &program, const std::string &ext)
{
    long highest = 0;
    const std::string prefix = program + "-", suffix = "." + ext;
    if (DIR *d = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent *e = readdir(d)) {
            std::string name = e->d_name;
            // The length is tested first: it guarantees at least one character between prefix and
            // suffix, and keeps the subtraction for the suffix from wrapping below zero.
            if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
            // Nine digits at most, so that strtol and the + 1 below fit even a 32-bit long.
            if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            highest = std::max(highest, std::strtol(digits.c_str(), nullptr, 10));
        }
        closedir(d);
    }
    char number[24];
    // Four digits is a minimum width: 7 becomes 0007, while 10000 is written in full.
    std::snprintf(number, sizeof number, "%04ld", highest + 1);
    return (folder.empty() ? "" : folder + "/") + prefix + number + suffix;
}

} // namespace output
