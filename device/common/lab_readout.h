// SPDX-License-Identifier: MIT
// The lab readout as the window and the page show it: the readings of the last 600
// frames, their strip charts scaled to a rectangle, and the lines of text beside them.
// Frames are numbered as the recorder numbers its --lab rows: the n-th keyboard poll is frame n.
#pragma once

#include <cstdint>

#include "core/lab.h"

namespace lab_readout {

constexpr int frames = 600; // the span of the charts

struct sample {
    int64_t frame;
    lab::reading reading;
};

// The newest readings, up to `frames` of them, in a ring that never allocates.
class history {
public:
    // Called once a frame, at its keyboard poll. A frame that does not follow the newest
    // one (a run started anew) first empties the history.
    void record(int64_t frame, const lab::reading &r);
    void clear() { count_ = 0; }

    int size() const { return count_; }
    const sample &at(int i) const; // 0 is the oldest kept, size() - 1 the newest
    const sample &newest() const { return at(count_ - 1); } // only when size() > 0

private:
    sample ring_[frames] = {};
    int head_ = 0; // where the oldest is
    int count_ = 0;
};

enum class series { kinetic, momentum };

// One column of a chart: the rows that its line covers there, 0 at the top; top > bottom
// where no frame falls in the column.
struct column {
    int top, bottom;
    bool empty() const { return top > bottom; }
};

// The chart of one series in `width` columns of `height` rows: the whole span of `frames`
// frames across, the newest at the right edge, 0 on the bottom row and the largest value
// of the span on the top row. Each column joins its first frame to the frame before, so
// that a jump between two frames (an impact) stands as a vertical step. A value that is
// not finite is left out. Returns the value of the top row (0 when nothing was plotted).
double chart(const history &h, series s, int width, int height, column *out);

// The readout's text for one sample.
struct text {
    static constexpr int count = 5;
    char line[count][64];
};
// "frame N", "balls N", "kinetic E", "momentum P", "px X  py Y  pz Z"; six significant digits.
text describe(const sample &s);

} // namespace lab_readout
