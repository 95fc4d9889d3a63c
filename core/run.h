// SPDX-License-Identifier: MIT
// A program run that a backend can end where it stands: from inside a device call it
// throws stop, and the run returns that status. Only automatic objects lie between the
// device call and run(), so unwinding through program code leaves nothing behind but the
// core's own state, which core::reset() puts back before the next run.
#pragma once

namespace core {

// Thrown by a backend from a device call: the run ends with this status.
struct stop {
    int status;
};

// The program's own status when it returns, or that of the stop that ended it. In the
// header, so that it is built where it is called: in the browser build only the callers
// are built to catch exceptions, the programs are not.
template <class entry_point> int run(const entry_point &entry)
{
    try {
        return entry();
    } catch (const stop &s) {
        return s.status;
    }
}

} // namespace core
