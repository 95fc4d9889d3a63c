// SPDX-License-Identifier: MIT
// Where an output's name leads, looked at before anything is written: the path a write
// would reach, the descriptor a name in /proc/self/fd stands for, and whether a folder or
// a file keeps the names made in it.
#pragma once

#include <cstdint>
#include <string>

namespace output::target_path {

// The folder of path: "." for a bare name, "/" for one at the root.
std::string folder_of(const std::string &path);

// Follows symbolic links, those that lead nowhere included, to the path a write would
// reach; false with errno where one cannot be read or they go round.
bool follow_links(std::string *path);

// The descriptor of this process that path names through /proc/self/fd, as /dev/stdout,
// /dev/fd/N, /proc/self/fd/N and a shell's >(...) do, whether it is open or not; -1 for a
// path that names none. Such a link's target ("pipe:[N]", or a file's name at the time it
// was opened) is no path to write to: the descriptor is.
int descriptor_named(const std::string &path);

// A folder or a file whose attributes keep its names (append-only or immutable): in it,
// or of it, no name can be removed nor renamed, so that a temporary would stay behind.
// False where the attributes cannot be read.
bool keeps_names(const std::string &path);

// Whether the file at path still is the one of device and inode.
bool holds(const std::string &path, uint64_t device, uint64_t inode);

} // namespace output::target_path
