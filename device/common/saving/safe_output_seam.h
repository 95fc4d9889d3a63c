// SPDX-License-Identifier: MIT
// Where a test reaches into the safe output: the steps of a commit that touch the
// filesystem, and three hooks that only the tests' seam defines (tests/seams/). The hooks are
// weak: in the programs, the recorder and the tools nothing defines them, so they are null,
// every step makes its system call, regular outputs start as unnamed temporaries where
// the system has them and a folder's attributes are the system's.
#pragma once

#include <string>

namespace output {

// The steps of a commit that touch the filesystem, as commit_all takes them.
enum class commit_step {
    stage, // an unnamed temporary linked in under its hidden name
    keep,  // an old target linked under its hidden name
    aside, // an old target renamed to it instead, where the filesystem has no hard links
    place, // a new file renamed over its target (linked, where it must not overwrite)
};

namespace seam {

// Asked before each step with the target's path: a nonzero errno fails the step as the
// system would have, 0 lets it go on.
[[gnu::weak]] int fault(commit_step s, const std::string &target);
// true: every regular output is written under a named temporary, removed on a signal.
[[gnu::weak]] bool named_temporaries_only();
// Asked for a folder or a file whose attributes are looked at: 1 where it is to keep its
// names (append-only), 0 where not, -1 to ask the system.
[[gnu::weak]] int keeps_names(const std::string &path);

} // namespace seam

} // namespace output
