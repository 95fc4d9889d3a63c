// SPDX-License-Identifier: MIT
#include "device/common/runs.h"

namespace runs {

void schedule::restart()
{
    restart_ = true;
    replay_ = false;
    target_ = -1;
    rerun_due_ = false;
}

void schedule::replay(int64_t frame)
{
    restart();
    replay_ = true;
    replay_frame_ = frame;
}

void schedule::seek(int64_t frame)
{
    target_ = frame > 0 ? frame : -1;
    rerun_due_ = false;
}

bool schedule::step_back(int64_t frame)
{
    if (restart_)
        return false;
    if (target_ < 0) {
        if (frame <= 0)
            return false;
        target_ = frame - 1;
        rerun_due_ = true;
        return true;
    }
    // Presses that come while a step back runs move its frame: still one run.
    if (target_ == 0)
        return false;
    --target_;
    return true;
}

bool schedule::go_to(int64_t frame, int64_t polls)
{
    if (restart_ || frame < 0)
        return false;
    target_ = frame;
    // Behind the run's position, a run from the start; ahead of it, the run goes on unseen.
    rerun_due_ = frame < polls;
    return true;
}

bool schedule::again(int64_t frame)
{
    if (restart_)
        return false;
    target_ = frame;
    rerun_due_ = true;
    return true;
}

bool schedule::stop_here(int64_t polls)
{
    // An unseen run that went past its frame, when presses moved it back, starts again.
    if (restart_ || rerun_due_ || (target_ >= 0 && polls > target_))
        stopped_ = true;
    return stopped_;
}

schedule::next_run schedule::next()
{
    stopped_ = false;
    rerun_due_ = false;
    if (restart_) {
        restart_ = false;
        pause_at_ = -1;
        if (!replay_)
            return next_run::live;
        replay_ = false;
        seek(replay_frame_);
        return next_run::replay;
    }
    return next_run::again;
}

bool schedule::reached(int64_t polls)
{
    if (target_ < 0 || rerun_due_ || polls != target_)
        return false;
    target_ = -1;
    return true;
}

bool schedule::replay_ends(int64_t polls)
{
    if (pause_at_ < 0 || polls != pause_at_)
        return false;
    pause_at_ = -1;
    return true;
}

} // namespace runs
