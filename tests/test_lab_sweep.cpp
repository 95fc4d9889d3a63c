// SPDX-License-Identifier: MIT
// The window's readout charts sweep as an oscilloscope draws: each frame keeps its place in
// the span, so that a new frame changes few columns, and a gap ahead of the newest marks
// where the sweep stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "device/common/lab_readout.h"
#include "tests/lab_history.h"

namespace {

using lab_history::plotted;
using lab_history::with_kinetic;
using lab_readout::column;
using lab_readout::frames;
using lab_readout::series;

// The columns that show a slot of the span (frame f's slot is f mod frames).
std::pair<int, int> slot_columns(int64_t slot, int width)
{
    int begin = static_cast<int>(slot * width / frames);
    return {begin, std::max(begin + 1, static_cast<int>((slot + 1) * width / frames))};
}

// A sweep keeps each frame in its slot: the newest frame's columns, then a gap of empty
// columns, then the oldest shown; and a new frame changes only the columns of its own slot,
// of the slot the gap moves on to, and of the one after, whose frame is now the first shown
// and so joined to none. The values vary, but their largest stays, and with it the scale.
TEST(LabReadoutSweep, FramesKeepTheirPlaceAndANewOneChangesFewColumns)
{
    auto value = [](int64_t f) { return f % 7 == 3 ? 1.5 : 1.0 + 0.01 * static_cast<double>(f % 5); };
    for (int width : {7, 300, 440, 599, 600, 1200}) {
        SCOPED_TRACE(width);
        lab_readout::history h;
        h.record(0, with_kinetic(value(0)));
        std::vector<column> before = plotted(h, width, 56, nullptr, series::kinetic, lab_readout::sweep);
        for (int64_t f = 1; f <= 3 * frames; ++f) {
            h.record(f, with_kinetic(value(f)));
            std::vector<column> now = plotted(h, width, 56, nullptr, series::kinetic, lab_readout::sweep);
            std::vector<bool> may(width, false);
            for (int64_t slot : {f, f + lab_readout::sweep_gap, f + lab_readout::sweep_gap + 1}) {
                auto [begin, end] = slot_columns(slot % frames, width);
                for (int x = begin; x < std::min(end, width); ++x)
                    may[x] = true;
            }
            for (int x = 0; x < width; ++x) {
                bool changed = now[x].top != before[x].top || now[x].bottom != before[x].bottom;
                ASSERT_TRUE(!changed || may[x] || f <= 3) << "frame " << f << " changed column " << x; // 3: the largest
            }
            // The gap: columns whose slots all follow the newest frame within sweep_gap.
            if (f >= frames) {
                for (int x = 0; x < width; ++x) {
                    bool in_gap = true;
                    for (int64_t slot = 0; slot < frames; ++slot) {
                        auto [begin, end] = slot_columns(slot, width);
                        int64_t after = (slot - f % frames + frames) % frames; // slots past the newest
                        if (x >= begin && x < end && (after == 0 || after > lab_readout::sweep_gap))
                            in_gap = false;
                    }
                    ASSERT_EQ(now[x].empty(), in_gap) << "frame " << f << ", column " << x;
                }
            }
            before = now;
        }
    }
}

// A swept tick stands in the columns of its frame's slot, and goes with the frame when the
// gap reaches it.
TEST(LabReadoutSweep, TicksStayWithTheirFramesSlots)
{
    const int width = 440;
    lab_readout::history h;
    int64_t so_far = 0;
    for (int64_t f = 0; f <= 1400; ++f) {
        so_far += f == 700 ? 1 : 0;
        h.record(f, with_kinetic(2, so_far));
        std::vector<column> c = plotted(h, width, 56, nullptr, series::momentum, lab_readout::sweep);
        auto [begin, end] = slot_columns(700 % frames, width);
        bool shown = f >= 700 && f < 700 + frames - lab_readout::sweep_gap;
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(c[x].impacts, shown && x >= begin && x < end ? 1 : 0) << "frame " << f << ", column " << x;
    }
}

// A click on a chart's column goes to the frame shown there: the newest of the column's
// slots, none in the gap ahead of the newest or in a column no frame has reached.
TEST(LabReadoutSweep, EachColumnGivesTheNewestFrameItShowsAndTheGapNone)
{
    for (int width : {150, 416, 600, 1000}) {
        for (int64_t last : {int64_t{200}, int64_t{1333}}) {
            lab_readout::history h;
            for (int64_t f = 0; f <= last; ++f)
                h.record(f, with_kinetic(1));
            int64_t oldest = std::max<int64_t>(last - (frames - lab_readout::sweep_gap) + 1, 0);
            for (int c = 0; c < width; ++c) {
                int64_t newest_here = -1;
                for (int64_t f = oldest; f <= last; ++f) {
                    auto [begin, end] = slot_columns(f % frames, width);
                    if (c >= begin && c < end)
                        newest_here = std::max(newest_here, f);
                }
                int64_t frame = -1;
                bool found = lab_readout::swept_frame(h, width, c, &frame);
                ASSERT_EQ(found, newest_here >= 0) << width << " columns, to frame " << last << ", column " << c;
                if (found) {
                    ASSERT_EQ(frame, newest_here) << width << " columns, to frame " << last << ", column " << c;
                }
            }
        }
    }
    int64_t frame = 0;
    EXPECT_FALSE(lab_readout::swept_frame(lab_readout::history{}, 300, 10, &frame)) << "nothing read yet";
}

} // namespace
