// SPDX-License-Identifier: MIT
// Output files that are whole or absent. Every output of a run is checked before any is
// touched; a regular file is written under a temporary in its own folder and takes its
// name only at commit, so a failed or interrupted run leaves what was there. The regular
// files of one run are committed as a set: all take their names, or none does. Standard
// output, devices and pipes are written directly and stand outside the set, also when a
// path names them (/dev/stdout, /dev/fd/N, a FIFO, a shell's >(...)); a write error there
// is still an error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace output {

// How a regular file takes its name at commit.
enum class placing {
    replace,  // over whatever file had the name
    new_file, // only where no file has the name: never overwrites, fails instead
    reserve,  // the name taken at open, by an empty file made where none had it (EEXIST
              // otherwise), and replaced at commit; discarded, the name is free again
};

class file {
public:
    // label names the output in messages ("--png"); name "-" is standard output
    file(std::string label, std::string name, placing how = placing::replace);
    ~file(); // an output not committed is discarded
    file(const file &) = delete;
    file &operator=(const file &) = delete;

    const std::string &label() const { return label_; }
    const std::string &name() const { return name_; }
    std::FILE *stream() const { return stream_; } // null until opened
    bool standard() const { return kind_ == kind::standard; } // after check: by "-" or any path to it

    // Finds where the output goes, touching nothing: false with *error where it cannot
    // be written (no such folder, a folder of that name, a read-only file, a closed
    // descriptor, a folder or file that keeps its names: append-only or immutable).
    bool check(std::string *error);
    // After check: two outputs that are one file (the same device and inode, or for files
    // yet to be made the same resolved path, symbolic links followed).
    bool same_as(const file &other) const;
    // After check: the output would write over the regular file at path.
    bool is_file(const std::string &path) const;
    // Opens the stream: a temporary beside a regular file (its name reserved first where
    // placing::reserve asks), the thing itself otherwise, a descriptor's path through a copy
    // of the descriptor.
    bool open(std::string *error);
    // Writes out what is buffered, to the disk for a regular file. False with *error on
    // any write error so far, and then the output is discarded.
    bool flush(std::string *error);
    // Flushes and puts a regular file in place: commit_all of this one file.
    bool commit(std::string *error);
    // Closes without putting anything in place: the target keeps what it had.
    void discard();
    // Discards the output after its writer gave up: false, with *error naming the output
    // and, where a write failed, why.
    bool failed(std::string *error);

private:
    enum class kind { unchecked, standard, descriptor, device, regular };
    bool fail(std::string *error, int code);
    bool reserve(std::string *error); // placing::reserve's empty file, removed by a signal until the commit

    // The steps of commit_all, each taken by every output of the set before the next.
    bool stage(std::string *error);    // the new bytes under a hidden name, the stream closed
    bool keep_old(std::string *error); // the target's old bytes under another hidden name
    bool put_in_place(std::string *error);
    void put_back(); // undoes put_in_place and keep_old, as far as they went
    void settle();   // drops the hidden name of the old bytes once the set is in place
    friend bool commit_all(std::span<file *const> files, std::string *error);

    std::string label_, name_;
    placing how_;
    kind kind_ = kind::unchecked;
    bool exists_ = false;
    uint64_t device_ = 0, inode_ = 0;
    int descriptor_ = -1;  // the descriptor a path in /proc/self/fd names
    int mode_ = -1;        // permissions of the file replaced, -1 for a new file
    bool reserved_ = false; // the empty file of placing::reserve is there, under the target's name
    std::string target_;   // the resolved path, symbolic links followed
    std::string temp_;     // a named temporary, where the folder takes no unnamed one
    std::string kept_;     // the old target's hidden name while a set is put in place
    bool aside_ = false;   // kept by renaming at put_in_place: the filesystem has no hard links
    bool moved_ = false;   // the old target is under kept_ only
    bool placed_ = false;  // the new bytes have the target's name
    std::FILE *stream_ = nullptr;
    int fd_ = -1;
    int write_error_ = 0; // errno of the first failed write
    bool flushed_ = false;
};

// Checks every output, and refuses two that are one file and any that would write over
// one of the session files read (their names as given after '@'), touching nothing.
bool check_all(std::span<file *const> files, std::span<const std::string> read, std::string *error);
// check_all, then opens them all. On failure none is left open and no target has been touched.
bool open_all(std::span<file *const> files, std::string *error, std::span<const std::string> read = {});
// Flushes all, then puts every regular file in place, or none: each new file takes a
// hidden name beside its target (an unnamed one is linked in) and each old target another,
// where any failure undoes them all; then each new file is renamed over its target, and
// should one rename fail those made are renamed back. The ending signals are held for all
// of it at once. False with *error naming the output at fault, every output discarded and
// every target as it was. Only a SIGKILL or a power loss during the renames parts the set.
bool commit_all(std::span<file *const> files, std::string *error);

// "folder/PROGRAM-NNNN.EXT" numbered one past the highest number found there, from 0001;
// an empty folder is the current one, and the name comes without it.
std::string next_free_name(const std::string &folder, const std::string &program, const std::string &ext);

} // namespace output
