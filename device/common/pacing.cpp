// SPDX-License-Identifier: MIT
#include "device/common/pacing.h"

#include <algorithm>
#include <cstdio>

namespace pacing {

// Turns a speed exponent into frame and refresh counts, and lets a program's frames through at
// that pace. A release counts one frame and answers for how many refreshes to show it, from the
// pause, steps and speed set before.
int frames_per_refresh(int speed) { return speed > 0 ? 1 << std::min(speed, fastest) : 1; }

int refreshes_per_frame(int speed) { return speed < 0 ? 1 << -std::max(speed, slowest) : 1; }

double pause_ms(int speed, unsigned ms) { return static_cast<double>(ms) / frames_per_refresh(speed); }

bool click_heard(int speed) { return speed <= 2; }

std::string speed_label(int speed)
{
    char text[8];
    if (speed < 0)
        std::snprintf(text, sizeof text, "x1/%d", refreshes_per_frame(speed));
    else
        std::snprintf(text, sizeof text, "x%d", frames_per_refresh(speed));
    return text;
}

void pacer::toggle_pause()
{
    paused_ = !paused_;
    steps_ = 0;
}

void pacer::step()
{
    if (paused_)
        ++steps_;
}

void pacer::slower() { speed_ = std::max(speed_ - 1, slowest); }

void pacer::faster() { speed_ = std::min(speed_ + 1, fastest); }

void pacer::normal_speed() { speed_ = 0; }

void pacer::go_to(int64_t frame)
{
    frame_ = frame;
    steps_ = 0;
    // Leaves the count one short of a showing: at speed 2 it is 3, so the next release reaches 4
    // and returns 1.
    since_shown_ = frames_per_refresh(speed_) - 1;
}

int pacer::release()
{
    ++frame_;
    if (paused_) {
        if (steps_ > 0)
            --steps_;
        since_shown_ = 0;
        return 1;
    }
    if (speed_ < 0) {
        since_shown_ = 0;
        return refreshes_per_frame(speed_);
    }
    // A count carried over from a faster speed may already be past the new limit; this frame is
    // then shown.
    if (++since_shown_ < frames_per_refresh(speed_))
        return 0;
    since_shown_ = 0;
    return 1;
}

} // namespace pacing
