// SPDX-License-Identifier: MIT
// The chosen program, run as a child process from the launcher's own folder.
#pragma once

#include <string>

namespace child {

// Runs the program NAME that lies beside the launcher's executable and waits for it to
// end. Returns a line for standard error when it could not start or did not end with
// status 0, and nothing when it did.
std::string run_sibling(const char *name);

} // namespace child
