// SPDX-License-Identifier: MIT
// The commit of a set of outputs: each step taken by every output before the next, and
// undone for all where one fails.
#include "device/common/saving/safe_output.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "device/common/saving/safe_output_seam.h"
#include "device/common/saving/target_path.h"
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

} // namespace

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
    bool replace = how_ != placing::new_file;
    struct stat st {};
    if (how_ == placing::reserve && lstat(target_.c_str(), &st) == 0 && !target_path::holds(target_, device_, inode_)) {
        errno = EEXIST; // another file took the name since: it is not written over
        return fail(error, errno);
    }
    if (!allowed(commit_step::place, target_) ||
        (replace ? rename(temp_.c_str(), target_.c_str()) : link(temp_.c_str(), target_.c_str())) != 0)
        return fail(error, errno);
    placed_ = true;
    if (replace) {
        temporaries::untrack(temp_);
        temp_.clear();
    }
    if (reserved_) {
        temporaries::untrack(target_);
        reserved_ = false;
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

} // namespace output
