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
testing::attributes kept_names;

} // namespace

namespace testing {
void unnamed_temporaries(bool allowed) { unnamed_allowed = allowed; }
void inject(fault f) { injected = std::move(f); }
void attributes_are(attributes a) { kept_names = std::move(a); }
} // namespace testing

namespace seam {
int fault(commit_step s, const std::string &target) { return injected ? injected(s, target) : 0; }
bool named_temporaries_only() { return !unnamed_allowed; }
int keeps_names(const std::string &path) { return kept_names ? kept_names(path) : -1; }
} // namespace seam

} // namespace output
