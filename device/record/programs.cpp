// SPDX-License-Identifier: MIT
// The programs the recorder can run, by name.
#include "device/record/programs.h"

#include "device/record/recorder.h"

// Each program's entry point and the table `table` of them (device/record/CMakeLists.txt).
#include "program_table.h"

namespace record {

std::span<const program> programs() { return table; }

std::string program_names(const char *separator)
{
    std::string names;
    for (const program &p : table)
        names += (names.empty() ? "" : separator) + std::string(p.name);
    return names;
}

entry_point find_program(const std::string &name)
{
    for (const program &p : table)
        if (name == p.name)
            return p.entry;
    return {};
}

} // namespace record
