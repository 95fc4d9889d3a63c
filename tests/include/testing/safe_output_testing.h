// SPDX-License-Identifier: MIT
// For tests only: the safe output on a filesystem without unnamed temporaries, the system
// calls of a commit failing where a test says, and folders and files that keep their names. tests/seams/safe_output_seam.cpp
// holds them and answers the safe output's hooks (device/common/saving/safe_output_seam.h);
// only the tests link it.
#pragma once

#include <functional>
#include <string>

#include "device/common/saving/safe_output_seam.h"

namespace output::testing {

// false: every regular output is written under a named temporary, removed on a signal
void unnamed_temporaries(bool allowed);

// The steps of a commit that touch the filesystem, as commit_all takes them.
using step = commit_step;

// Asked before each step with the target's path: a nonzero errno fails the step as the
// system would have, 0 lets it go on. An empty function lets every step go on.
using fault = std::function<int(step, const std::string &target)>;
void inject(fault f);

// Asked for each folder and file whose attributes the safe output looks at: 1 where it is
// to be append-only, 0 where not, -1 for what the system says. An empty function is the system.
using attributes = std::function<int(const std::string &path)>;
void attributes_are(attributes a);

} // namespace output::testing
