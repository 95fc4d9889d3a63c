// SPDX-License-Identifier: MIT
#include "device/common/lab_readout.h"

#include "device/common/lab_card.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lab_readout {

namespace {

constexpr int gap_rows = 3;  // above the largest value, under the label
constexpr int tick_rows = 5; // at the chart's foot, one clear row under the zero row
constexpr double min_span = 50; // the chart spans a fiftieth of its largest value at least

double value(const sample &s, series which) { return which == series::kinetic ? s.reading.kinetic : s.reading.momentum; }

} // namespace

void history::record(int64_t frame, const lab::reading &r)
{
    // The count of the run so far, less that of the frame before: a new run's first frame
    // has every impact since its start.
    int64_t impacts = r.impacts;
    if (count_ > 0 && frame == newest().frame + 1 && r.impacts >= newest().reading.impacts)
        impacts -= newest().reading.impacts;
    if (count_ > 0 && frame != newest().frame + 1)
        count_ = 0;
    if (count_ == 0)
        head_ = 0;
    if (count_ < frames) {
        ring_[(head_ + count_) % frames] = sample{frame, r, impacts};
        ++count_;
    } else {
        ring_[head_] = sample{frame, r, impacts};
        head_ = (head_ + 1) % frames;
    }
}

const sample &history::at(int i) const { return ring_[(head_ + i) % frames]; }

rows layout(int height)
{
    rows r{gap_rows, height - tick_rows - 2, height - tick_rows};
    if (r.zero <= r.top)
        return rows{-1, -1, -1};
    return r;
}

namespace {

// The frames from first on into their slots, slot_of giving each its slot.
template <class slots>
double plot(const history &h, int first, series which, int width, int height, column *out, double *bottom,
            slots slot_of)
{
    if (bottom)
        *bottom = 0;
    if (width <= 0)
        return 0;
    for (int c = 0; c < width; ++c)
        out[c] = column{height, -1, 0};
    rows at = layout(height);
    if (at.top < 0)
        return 0;

    double top = 0, low = 0;
    bool any = false;
    for (int i = first; i < h.size(); ++i) {
        double v = value(h.at(i), which);
        if (!std::isfinite(v))
            continue;
        top = any ? std::max(top, v) : v;
        low = any ? std::min(low, v) : v;
        any = true;
    }
    // The chart spans the values it shows, and at least a fiftieth of the largest, so that
    // what is conserved but for a float's rounding stays a line on the top row.
    top = std::max(top, 0.0);
    low = std::clamp(low, 0.0, top - top / min_span);
    if (bottom)
        *bottom = low;

    // The readings are never negative; a negative one would sit below the zero row and
    // is drawn on it.
    auto row = [&](double v) {
        if (top <= low)
            return at.zero;
        double r = at.top + std::round((at.zero - at.top) * ((top - v) / (top - low)));
        return static_cast<int>(std::clamp(r, static_cast<double>(at.top), static_cast<double>(at.zero)));
    };

    bool joined = false; // whether the previous frame gave a row to join to
    int previous = 0;
    for (int i = first; i < h.size(); ++i) {
        int64_t slot = slot_of(i);
        int begin = static_cast<int>(slot * width / frames);
        int end = std::max(begin + 1, static_cast<int>((slot + 1) * width / frames));
        // An impact is marked even where the values are not finite; a frame has at most a
        // few hundred, and a column no more frames than the span.
        for (int c = begin; c < end && c < width; ++c)
            out[c].impacts += static_cast<int>(h.at(i).impacts);
        double v = value(h.at(i), which);
        if (!std::isfinite(v)) {
            joined = false;
            continue;
        }
        int r = row(v);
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

} // namespace

double chart(const history &h, series which, int width, int height, column *out, double *bottom)
{
    int first_slot = frames - h.size();
    return plot(h, 0, which, width, height, out, bottom, [&](int i) { return static_cast<int64_t>(first_slot + i); });
}

double sweep(const history &h, series which, int width, int height, column *out, double *bottom)
{
    int first = std::max(h.size() - (frames - sweep_gap), 0);
    return plot(h, first, which, width, height, out, bottom,
                [&](int i) { return (h.at(i).frame % frames + frames) % frames; });
}

bool swept_frame(const history &h, int width, int c, int64_t *frame)
{
    if (width <= 0 || c < 0 || c >= width || h.size() == 0)
        return false;
    // The frames the sweep shows are consecutive and fewer than its slots, so each slot
    // holds one at most: of the slots the column shows, the one of the newest frame.
    int64_t newest = h.newest().frame, oldest = h.at(std::max(h.size() - (frames - sweep_gap), 0)).frame;
    bool found = false;
    for (int64_t slot = 0; slot < frames; ++slot) {
        int begin = static_cast<int>(slot * width / frames);
        int end = std::max(begin + 1, static_cast<int>((slot + 1) * width / frames));
        if (c < begin || c >= end)
            continue;
        int64_t f = newest - ((newest % frames + frames - slot) % frames);
        if (f >= oldest && (!found || f > *frame)) {
            *frame = f;
            found = true;
        }
    }
    return found;
}

text describe(const sample &s, const char *note)
{
    const lab::reading &r = s.reading;
    text t{};
    std::snprintf(t.line[0], sizeof t.line[0], "frame %" PRId64, s.frame);
    std::snprintf(t.line[1], sizeof t.line[1], "balls %d", r.balls);
    std::snprintf(t.line[2], sizeof t.line[2], "kinetic %.6g", r.kinetic);
    std::snprintf(t.line[3], sizeof t.line[3], "momentum %.6g", r.momentum);
    // One scale for the three, that of the largest: a part far below it, a float's rounding
    // in a total that should be 0, prints as 0.
    const double parts[3] = {r.px, r.py, r.pz};
    char part[3][24];
    lab_card::figures(parts, 3, part);
    char line[96];
    std::snprintf(line, sizeof line, "px %s  py %s  pz %s", part[0], part[1], part[2]);
    std::snprintf(t.line[4], sizeof t.line[4], "%.63s", line);
    std::snprintf(t.line[5], sizeof t.line[5], "impacts %" PRId64 " in this frame, %" PRId64 " in the run", s.impacts,
                  r.impacts);
    t.lines = text::figures;
    for (const char *p = note ? note : ""; *p && t.lines < text::most; ++t.lines) {
        size_t length = std::strcspn(p, "\n");
        std::snprintf(t.line[t.lines], sizeof t.line[0], "%.*s", static_cast<int>(std::min<size_t>(length, text::width)), p);
        p += length;
        if (*p == '\n')
            ++p;
    }
    return t;
}

} // namespace lab_readout
