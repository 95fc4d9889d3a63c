// SPDX-License-Identifier: MIT
// The six programs the recorder can run, by name.
#include "device/record/recorder.h"

namespace duo2d { int main(); }
namespace swarm2d { int main(); }
namespace duo3d { int main(); }
namespace swarm3d { int main(); }
namespace crowd3d { int main(); }
namespace table3d { int main(); }

namespace record {

namespace {

struct program {
    const char *name;
    int (*entry)();
};

constexpr program programs[] = {
    {"duo2d", duo2d::main},     {"swarm2d", swarm2d::main}, {"duo3d", duo3d::main},
    {"swarm3d", swarm3d::main}, {"crowd3d", crowd3d::main}, {"table3d", table3d::main},
};

} // namespace

entry_point find_program(const std::string &name)
{
    // The std::string operand makes this compare characters, not pointers, and case counts:
    // "Duo2D" matches nothing.
    for (const program &p : programs)
        if (name == p.name)
            return p.entry;
    // An empty std::function converts to false, which is how run and trace_run recognise an
    // unknown name and give status 2 without starting anything.
    return {};
}

} // namespace record
