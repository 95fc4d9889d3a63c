// SPDX-License-Identifier: MIT
#include "device/common/gif_times.h"

#include <algorithm>
#include <cmath>

namespace gif_times {

// The pending picture ends at seconds: its hundredths, or 0 where it is too short to be
// shown on its own and not the last, and gives its time to the next.
long pace::end_pending(double seconds, bool last)
{
    if (!have_pending_)
        return 0;
    have_pending_ = false;
    ended_ += std::max(pending_time_ + (held_ ? 0 : seconds - pending_since_), 0.0);
    const long delay = static_cast<long>(std::floor(ended_ * 100 + 0.5)) - given_;
    if (delay < shortest && !last)
        return 0;
    const long given = std::max(delay, shortest);
    given_ += given;
    return given;
}

long pace::shown(double seconds)
{
    long given = end_pending(seconds, false);
    have_pending_ = true;
    pending_since_ = seconds;
    pending_time_ = 0;
    return given;
}

void pace::hold(bool paused, double seconds)
{
    if (paused == held_)
        return;
    if (paused)
        pending_time_ += seconds - pending_since_;
    else
        pending_since_ = seconds;
    held_ = paused;
}

long pace::stop(double seconds) { return end_pending(seconds, true); }

} // namespace gif_times
