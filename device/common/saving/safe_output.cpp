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
#include "device/common/saving/temporaries.h"

namespace output {

namespace {

// Whether a step of a commit may make its system call: false with errno where a test
// fails it instead (through the seam, which only the tests link).
bool allowed(commit_step s, const std::string &target)
{
    int code = seam::fault ? seam::fault(s, target) : 0;
    errno = code;
    return code == 0;
}

// Whether a regular output may start as an unnamed temporary: always, but in a test that
// forbids it.
bool unnamed_allowed() { return !seam::named_temporaries_only || !seam::named_temporaries_only(); }

std::string folder_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links, those that lead nowhere included, to the path a write would reach.
bool follow_links(std::string *path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(path->c_str(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        char link[PATH_MAX];
        ssize_t n = readlink(path->c_str(), link, sizeof link - 1);
        if (n < 0)
            return false;
        std::string to(link, static_cast<size_t>(n));
        *path = to[0] == '/' ? to : folder_of(*path) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

} // namespace

file::file(std::string label, std::string name, placing how) : label_(std::move(label)), name_(std::move(name)), how_(how) {}

file::~file() { discard(); }

bool file::fail(std::string *error, int code)
{
    *error = "cannot write " + (name_ == "-" ? std::string("standard output") : message::quoted(name_)) +
             (code ? std::string(": ") + std::strerror(code) : std::string());
    return false;
}

bool file::check(std::string *error)
{
    struct stat st {};
    if (name_ == "-") {
        // Only a closed standard output is an error; where an open one cannot be looked
        // at (emscripten's file system under node), it is written as it is.
        if (fstat(STDOUT_FILENO, &st) != 0 && errno == EBADF)
            return fail(error, errno);
        kind_ = kind::standard;
        exists_ = true;
    } else {
        std::string path = name_;
        if (path.empty())
            return fail(error, ENOENT);
        if (path.back() == '/')
            return fail(error, EISDIR);
        if (!follow_links(&path))
            return fail(error, errno);
        exists_ = stat(path.c_str(), &st) == 0;
        if (exists_ && S_ISDIR(st.st_mode))
            return fail(error, EISDIR);
        if (exists_ && !S_ISREG(st.st_mode)) {
            kind_ = kind::device;
            target_ = path;
        } else {
            char folder[PATH_MAX];
            if (!realpath(folder_of(path).c_str(), folder))
                return fail(error, errno);
            target_ = std::string(folder) + (folder[1] ? "/" : "") + path.substr(path.rfind('/') + 1); // npos + 1 is 0
            if (access(folder, W_OK | X_OK) != 0 || (exists_ && access(target_.c_str(), W_OK) != 0))
                return fail(error, errno);
            kind_ = kind::regular;
            mode_ = exists_ ? static_cast<int>(st.st_mode & 0777) : -1;
        }
    }
    device_ = exists_ ? static_cast<uint64_t>(st.st_dev) : 0;
    inode_ = exists_ ? static_cast<uint64_t>(st.st_ino) : 0;
    return true;
}

bool file::same_as(const file &other) const
{
    if (kind_ == kind::standard && other.kind_ == kind::standard)
        return true;
    if (exists_ != other.exists_)
        return false;
    return exists_ ? device_ == other.device_ && inode_ == other.inode_ : target_ == other.target_;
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
    if (kind_ == kind::device) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
        fd_ = unnamed_allowed() ? temporaries::open_unnamed(folder_of(target_)) : -1;
        if (fd_ < 0) { // a folder that cannot be written fails here again, and says why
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
            int code = errno;
            discard();
            return fail(error, code);
        }
    }
    if (fd_ >= 0)
        stream_ = temporaries::stream_over(fd_, &write_error_);
    if (!stream_) {
        int code = errno;
        discard();
        return fail(error, code);
    }
    return true;
}

bool file::flush(std::string *error)
{
    if (!stream_)
        return fail(error, EBADF);
    if (flushed_)
        return true;
    errno = 0;
    bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
    int code = write_error_ ? write_error_ : errno;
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

bool file::commit(std::string *error)
{
    file *self[] = {this};
    return commit_all(self, error);
}

bool file::stage(std::string *error)
{
    if (kind_ == kind::regular && temp_.empty()) {
        // An unnamed file cannot be renamed over another: it takes a hidden name first.
        temp_ = temporaries::on_free_name(target_, [this](const std::string &name) {
            return allowed(commit_step::stage, target_) && temporaries::link_unnamed(fd_, name);
        });
        if (temp_.empty())
            return fail(error, errno);
    }
    if (kind_ == kind::standard) {
        stream_ = nullptr;
        return true;
    }
    std::fclose(stream_);
    stream_ = nullptr;
    int closed = close(fd_);
    int code = errno;
    fd_ = -1;
    return closed == 0 || fail(error, code);
}

bool file::keep_old(std::string *error)
{
    struct stat st {};
    if (kind_ != kind::regular || how_ != placing::replace || lstat(target_.c_str(), &st) != 0)
        return true; // nothing there to keep, or nothing that would be replaced
    kept_ = temporaries::on_free_name(target_, [&](const std::string &name) {
        if (allowed(commit_step::keep, target_) && link(target_.c_str(), name.c_str()) == 0)
            return true;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
            return false;
        // A filesystem without hard links (or a file with all it may have, or emscripten's
        // files): the old target is renamed aside just before the new file takes its name,
        // under a name that is free now.
        aside_ = true;
        if (lstat(name.c_str(), &st) == 0)
            errno = EEXIST;
        return errno == ENOENT;
    });
    if (kept_.empty()) {
        aside_ = false;
        return fail(error, errno);
    }
    return true;
}

bool file::put_in_place(std::string *error)
{
    if (kind_ != kind::regular)
        return true;
    if (aside_ && !kept_.empty()) {
        if (allowed(commit_step::aside, target_) && rename(target_.c_str(), kept_.c_str()) == 0)
            moved_ = true;
        else if (errno == ENOENT)
            kept_.clear(); // gone since: there is nothing to keep
        else
            return fail(error, errno);
    }
    bool replace = how_ == placing::replace;
    if (!allowed(commit_step::place, target_) ||
        (replace ? rename(temp_.c_str(), target_.c_str()) : link(temp_.c_str(), target_.c_str())) != 0)
        return fail(error, errno);
    placed_ = true;
    if (replace) {
        temporaries::untrack(temp_);
        temp_.clear();
    }
    return true;
}

void file::put_back()
{
    const bool had_old = !kept_.empty() && (!aside_ || moved_);
    if (placed_ && !had_old)
        unlink(target_.c_str()); // the new file where there was none
    if (had_old && (placed_ || moved_))
        rename(kept_.c_str(), target_.c_str()); // should this fail, the old bytes stay under kept_
    else if (had_old)
        unlink(kept_.c_str()); // a second name of the old target, which never lost its own
    kept_.clear();
    placed_ = moved_ = aside_ = false;
}

void file::settle()
{
    if (!kept_.empty())
        unlink(kept_.c_str());
    if (placed_ && !temp_.empty()) { // linked in, where the file must not overwrite: a second name
        unlink(temp_.c_str());
        temporaries::untrack(temp_);
        temp_.clear();
    }
    kept_.clear();
    placed_ = moved_ = aside_ = false;
}

bool file::failed(std::string *error)
{
    int code = write_error_;
    discard();
    return fail(error, code);
}

void file::discard()
{
    if (stream_ && stream_ != stdout)
        std::fclose(stream_);
    stream_ = nullptr;
    flushed_ = false;
    if (fd_ >= 0)
        close(fd_); // an unnamed temporary goes with its last descriptor
    fd_ = -1;
    if (!temp_.empty()) {
        temporaries::signals_held held;
        unlink(temp_.c_str());
        temporaries::untrack(temp_);
        temp_.clear();
    }
}

bool open_all(std::span<file *const> files, std::string *error)
{
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->check(error))
            return false;
        for (size_t j = 0; j < i; ++j) {
            if (!files[i]->same_as(*files[j]))
                continue;
            *error = files[j]->name() == "-" && files[i]->name() == "-"
                         ? files[j]->label() + " and " + files[i]->label() + " both write to standard output"
                         : files[j]->label() + " " + message::quoted(files[j]->name()) + " and " + files[i]->label() +
                               " " + message::quoted(files[i]->name()) + " are one file";
            return false;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->open(error)) {
            for (size_t j = 0; j < i; ++j)
                files[j]->discard();
            return false;
        }
    }
    return true;
}

bool commit_all(std::span<file *const> files, std::string *error)
{
    auto discard_all = [files] {
        for (file *f : files)
            f->discard();
        return false;
    };
    for (file *f : files)
        if (!f->flush(error))
            return discard_all();
    // Held once for the whole set: a signal that arrives now ends the process after the
    // last rename, or after the last undo, never between two of them.
    temporaries::signals_held held;
    bool ok = true;
    for (file *f : files)
        ok = ok && f->stage(error);
    for (file *f : files)
        ok = ok && f->keep_old(error);
    for (file *f : files)
        ok = ok && f->put_in_place(error);
    if (!ok) {
        for (file *f : files)
            f->put_back();
        return discard_all();
    }
    for (file *f : files)
        f->settle();
    return true;
}

std::string next_free_name(const std::string &folder, const std::string &program, const std::string &ext)
{
    long highest = 0;
    const std::string prefix = program + "-", suffix = "." + ext;
    if (DIR *d = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
            if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            highest = std::max(highest, std::strtol(digits.c_str(), nullptr, 10));
        }
        closedir(d);
    }
    char number[24];
    std::snprintf(number, sizeof number, "%04ld", highest + 1);
    return (folder.empty() ? "" : folder + "/") + prefix + number + suffix;
}

} // namespace output
