// SPDX-License-Identifier: MIT
// The lab readout as the window and the web page show it: the readings of the last 600
// frames with the impacts of each, their strip charts scaled to a rectangle, and the lines
// of text beside them. A frame is numbered as the title numbers it, by the polls answered
// before the one that holds it: frame N carries the reading of the recorder's --lab row N + 1.
#pragma once

#include <cstdint>

#include "core/lab.h"

namespace lab_readout {

constexpr int frames = 600; // the span of the charts

struct sample {
    int64_t frame;
    lab::reading reading;
    int64_t impacts; // in this frame: since the reading before, or in the first, since the run began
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

// The rows of a chart `height` rows high, 0 at the top: its line runs from row `top`, the
// largest value of the span, down to row `zero`, 0, so that the rows above `top` keep it
// clear of a label just above the chart; below it, rows `ticks` to height - 1 hold a tick
// in every column that shows an impact, drawn as a caret that widens by a column on each
// side every second row, so that a lone impact's tick stands out where a frame is narrower
// than a pixel. All -1 when `height` is too low for a chart.
struct rows {
    int top, zero, ticks;
};
rows layout(int height);

// One column of a chart: the rows that its line covers there; top > bottom where no frame
// falls in the column. impacts: those of the frames the column shows.
struct column {
    int top, bottom;
    int impacts;
    bool empty() const { return top > bottom; }
};

// The chart of one series in `width` columns of `height` rows, laid out as layout(height)
// says: the whole span of `frames` frames across, the newest at the right edge, the
// smallest value of the span on the zero row (*bottom, where given; 0 where nothing is
// below it, and never more than the largest less a fiftieth of it, so that a constant lies
// on the top row) and the largest on the top row. Each column joins its first
// frame to the frame before, so that a jump between two frames (an impact) stands as a
// vertical step, in the column of the impact's tick. A value that is not finite is left
// out. Returns the value of the top row (0 when nothing was plotted).
double chart(const history &h, series s, int width, int height, column *out, double *bottom = nullptr);

// The same chart as a sweep, as an oscilloscope draws one: each frame keeps its place, frame
// f in slot f mod `frames` of the width, the newest followed by a gap of `sweep_gap` slots
// that shows no frame, so that a new frame changes only its own columns and those the gap
// moves on to, unless the largest or smallest value, and with it the scale, changes. Scaled
// over the frames it shows and joined as chart() does; returns the value of the top row.
constexpr int sweep_gap = frames / 40;
double sweep(const history &h, series s, int width, int height, column *out, double *bottom = nullptr);

// The frame that column c of a sweep of `width` columns shows, false where it shows none
// (the gap, or a column no frame has reached yet): the newest of those in the column.
bool swept_frame(const history &h, int width, int c, int64_t *frame);

// The readout's text for one sample and the watching program's note (lab::note()).
struct text {
    static constexpr int figures = 6;        // the lines of figures, first
    static constexpr int most = figures + 3; // with the note's lines
    static constexpr int width = 52;         // characters across: the widest figure line
    int lines;
    char line[most][64];
};
// "frame N", "balls N", "kinetic E", "momentum P", six significant digits, "px X  py Y  pz Z"
// to the last digit of the largest's six (lab_card::figures), "impacts I in this frame, T in the run", then the note's lines, each cut to
// text::width characters, as many as there is room for.
text describe(const sample &s, const char *note = "");

} // namespace lab_readout
