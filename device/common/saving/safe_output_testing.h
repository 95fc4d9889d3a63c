// SPDX-License-Identifier: MIT
// For tests only: the safe output on a filesystem without unnamed temporaries, and the
// system calls of a commit failing where a test says.
#pragma once

#include <functional>
#include <string>

namespace output::testing {

// false: every regular output is written under a named temporary, removed on a signal
void unnamed_temporaries(bool allowed);

// The steps of a commit that touch the filesystem, as commit_all takes them.
enum class step {
    stage, // an unnamed temporary linked in under its hidden name
    keep,  // an old target linked under its hidden name
    aside, // an old target renamed to it instead, where the filesystem has no hard links
    place, // a new file renamed over its target (linked, where it must not overwrite)
};

// Asked before each step with the target's path: a nonzero errno fails the step as the
// system would have, 0 lets it go on. An empty function lets every step go on.
using fault = std::function<int(step, const std::string &target)>;
void inject(fault f);

} // namespace output::testing
