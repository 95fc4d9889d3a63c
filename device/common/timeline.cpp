// SPDX-License-Identifier: MIT
#include "device/common/timeline.h"

#include <algorithm>

namespace timeline {

void model::clear()
{
    std::fill_n(first_, buckets, -1);
    std::fill_n(last_, buckets, -1);
    span_ = 1;
    reached_ = 0;
    known_ = -1;
    frame_ = -1;
    impacts_ = 0;
    ++version_;
}

void model::tick(int64_t frame)
{
    // A run longer than the buckets hold: each bucket takes two spans, the first of each
    // pair and the last of it.
    while (frame / span_ >= buckets) {
        for (int i = 0; i < buckets / 2; ++i) {
            int64_t a = first_[2 * i], b = first_[2 * i + 1];
            first_[i] = a >= 0 ? a : b;
            last_[i] = last_[2 * i + 1] >= 0 ? last_[2 * i + 1] : last_[2 * i];
        }
        std::fill_n(first_ + buckets / 2, buckets / 2, -1);
        std::fill_n(last_ + buckets / 2, buckets / 2, -1);
        span_ *= 2;
    }
    int64_t b = frame / span_;
    if (first_[b] < 0 || frame < first_[b])
        first_[b] = frame;
    last_[b] = std::max(last_[b], frame);
    ++version_;
}

void model::reach(int64_t reached)
{
    if (reached < reached_) {
        // The frames after the cut are no longer the run's, nor their impacts.
        for (int64_t b = std::max<int64_t>(reached / span_, 0); b < buckets; ++b) {
            if (first_[b] > reached || first_[b] < 0) {
                first_[b] = last_[b] = -1;
                continue;
            }
            last_[b] = std::min(last_[b], reached);
        }
        known_ = std::min(known_, reached);
    }
    if (reached != reached_)
        ++version_;
    reached_ = reached;
}

void model::poll(int64_t frame, int64_t impacts, int64_t reached)
{
    // A new run from its start, nothing of the one before kept.
    if (frame == 0 && reached == 0)
        clear();
    reach(reached);
    // A run counts its impacts from its start; one that does not follow the frame before
    // (made again, or restored at a later frame) has nothing to compare with but its start.
    int64_t before = frame == frame_ + 1 ? impacts_ : frame == 0 ? 0 : impacts;
    if (frame > known_) {
        if (impacts > before)
            tick(frame);
        known_ = frame;
    }
    frame_ = frame;
    impacts_ = impacts;
}

bool model::impact_between(int64_t first, int64_t last) const
{
    if (last < first || last < 0)
        return false;
    int64_t from = std::max<int64_t>(first, 0) / span_, to = std::min<int64_t>(last / span_, buckets - 1);
    for (int64_t b = from; b <= to; ++b)
        if (first_[b] >= 0 && first_[b] <= last && last_[b] >= first)
            return true;
    return false;
}

int x_of(int64_t frame, int width, int64_t reached)
{
    if (width <= 1 || reached <= 0)
        return 0;
    frame = std::clamp<int64_t>(frame, 0, reached);
    return static_cast<int>((2 * frame * (width - 1) + reached) / (2 * reached));
}

int64_t frame_at(int x, int width, int64_t reached)
{
    if (width <= 1 || reached <= 0)
        return 0;
    x = std::clamp(x, 0, width - 1);
    return (2 * static_cast<int64_t>(x) * reached + (width - 1)) / (2 * static_cast<int64_t>(width - 1));
}

void frames_of(int x, int width, int64_t reached, int64_t *first, int64_t *last)
{
    if (width <= 1 || reached <= 0) {
        *first = 0;
        *last = x == 0 && reached >= 0 ? std::max<int64_t>(reached, 0) : -1;
        return;
    }
    // From a guess near each end, moved to the frames whose pixel is x.
    int64_t w = width - 1;
    int64_t lo = std::clamp<int64_t>((2 * static_cast<int64_t>(x) - 1) * reached / (2 * w), 0, reached);
    while (lo > 0 && x_of(lo - 1, width, reached) >= x)
        --lo;
    while (lo <= reached && x_of(lo, width, reached) < x)
        ++lo;
    int64_t hi = std::clamp<int64_t>((2 * static_cast<int64_t>(x) + 1) * reached / (2 * w), 0, reached);
    while (hi < reached && x_of(hi + 1, width, reached) <= x)
        ++hi;
    while (hi >= 0 && x_of(hi, width, reached) > x)
        --hi;
    *first = lo;
    *last = hi;
}

} // namespace timeline
