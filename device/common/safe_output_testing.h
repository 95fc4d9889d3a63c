// SPDX-License-Identifier: MIT
// For tests only: the safe output as it behaves on a filesystem without unnamed temporaries.
#pragma once

namespace output::testing {

// false: every regular output is written under a named temporary, removed on a signal
void unnamed_temporaries(bool allowed);

} // namespace output::testing
