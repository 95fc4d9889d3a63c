// SPDX-License-Identifier: MIT
#include "device/common/lab_readout.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace lab_readout {

void history::record(int64_t frame, const lab::reading &r)
{
    if (count_ > 0 && frame != newest().frame + 1)
        count_ = 0;
    if (count_ == 0)
        head_ = 0;
    if (count_ < frames) {
        ring_[(head_ + count_) % frames] = sample{frame, r};
        ++count_;
    } else {
        ring_[head_] = sample{frame, r};
        head_ = (head_ + 1) % frames;
    }
}

const sample &history::at(int i) const { return ring_[(head_ + i) % frames]; }

namespace {

double value(const sample &s, series which) { return which == series::kinetic ? s.reading.kinetic : s.reading.momentum; }

} // namespace

double chart(const history &h, series which, int width, int height, column *out)
{
    if (width <= 0 || height <= 0)
        return 0;
    for (int c = 0; c < width; ++c)
        out[c] = column{height, -1};

    double top = 0;
    for (int i = 0; i < h.size(); ++i) {
        double v = value(h.at(i), which);
        if (std::isfinite(v))
            top = std::max(top, v);
    }

    // The readings are never negative; a negative one would sit below the bottom row and
    // is drawn on it.
    auto row = [&](double v) {
        if (top <= 0)
            return height - 1;
        double r = std::round((height - 1) * (1 - v / top));
        return static_cast<int>(std::clamp(r, 0.0, static_cast<double>(height - 1)));
    };

    int first_slot = frames - h.size();
    bool joined = false; // whether the previous frame gave a row to join to
    int previous = 0;
    for (int i = 0; i < h.size(); ++i) {
        double v = value(h.at(i), which);
        if (!std::isfinite(v)) {
            joined = false;
            continue;
        }
        int r = row(v);
        int64_t slot = first_slot + i;
        int begin = static_cast<int>(slot * width / frames);
        int end = std::max(begin + 1, static_cast<int>((slot + 1) * width / frames));
        for (int c = begin; c < end && c < width; ++c) {
            column &col = out[c];
            col.top = std::min(col.top, r);
            col.bottom = std::max(col.bottom, r);
            if (c == begin && joined) {
                col.top = std::min(col.top, previous);
                col.bottom = std::max(col.bottom, previous);
            }
        }
        previous = r;
        joined = true;
    }
    return top;
}

text describe(const sample &s)
{
    const lab::reading &r = s.reading;
    text t{};
    std::snprintf(t.line[0], sizeof t.line[0], "frame %" PRId64, s.frame);
    std::snprintf(t.line[1], sizeof t.line[1], "balls %d", r.balls);
    std::snprintf(t.line[2], sizeof t.line[2], "kinetic %.6g", r.kinetic);
    std::snprintf(t.line[3], sizeof t.line[3], "momentum %.6g", r.momentum);
    std::snprintf(t.line[4], sizeof t.line[4], "px %.6g  py %.6g  pz %.6g", r.px, r.py, r.pz);
    return t;
}

} // namespace lab_readout
