// SPDX-License-Identifier: MIT
// The programs the recorder can run: the fixed table of their names and entry points,
// made by CMake from the list in data/programs.cmake.
#pragma once

#include <span>
#include <string>

namespace record {

struct program {
    const char *name; // the executable's name and the namespace of entry
    int (*entry)();   // NAME::main
};

// Every program, in the order of data/programs.cmake.
std::span<const program> programs();

// Their names in that order, SEPARATOR between two.
std::string program_names(const char *separator);

} // namespace record
