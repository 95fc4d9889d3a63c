// SPDX-License-Identifier: MIT
// The safe output's fault seam, linked into the tests alone: it defines the hooks of
// device/common/saving/safe_output_seam.h from what a test set through
// testing/safe_output_testing.h.
#include "testing/safe_output_testing.h"

#include <utility>

namespace output {

namespace {

bool unnamed_allowed = true;
testing::fault injected;

} // namespace

namespace testing {
void unnamed_temporaries(bool allowed) { unnamed_allowed = allowed; }
void inject(fault f) { injected = std::move(f); }
} // namespace testing

namespace seam {
int fault(commit_step s, const std::string &target) { return injected ? injected(s, target) : 0; }
bool named_temporaries_only() { return !unnamed_allowed; }
} // namespace seam

} // namespace output
