// SPDX-License-Identifier: MIT
// The lab readout shared by the window and the page: the history of the last frames, the
// strip charts scaled to a rectangle, and the text lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "device/common/lab_readout.h"

namespace {

using lab_readout::column;
using lab_readout::frames;
using lab_readout::series;

lab::reading with_kinetic(double kinetic) { return lab::reading{2, kinetic, 0, 0, 0, kinetic / 2}; }

// A history of frames first..last whose kinetic energy is f(frame).
template <class function> lab_readout::history run(int64_t first, int64_t last, function f)
{
    lab_readout::history h;
    for (int64_t frame = first; frame <= last; ++frame)
        h.record(frame, with_kinetic(f(frame)));
    return h;
}

std::vector<column> plotted(const lab_readout::history &h, int width, int height, double *top = nullptr,
                            series s = series::kinetic)
{
    std::vector<column> out(width);
    double t = lab_readout::chart(h, s, width, height, out.data());
    if (top)
        *top = t;
    return out;
}

TEST(LabReadoutHistory, KeepsTheNewestFramesInOrderAndStartsAnewWhenTheFramesDoNotFollow)
{
    lab_readout::history h = run(1, 1000, [](int64_t f) { return f * 0.5; });
    ASSERT_EQ(h.size(), frames);
    for (int i = 0; i < h.size(); ++i) {
        ASSERT_EQ(h.at(i).frame, 401 + i);
        ASSERT_EQ(h.at(i).reading.kinetic, (401 + i) * 0.5);
    }
    EXPECT_EQ(h.newest().frame, 1000);

    // A run started again (the page reloaded, the core reset) counts from 1 again; a
    // frame seen twice or skipped is no continuation either.
    for (int64_t next : {1, 1000, 1002}) {
        lab_readout::history again = h;
        again.record(next, with_kinetic(7));
        EXPECT_EQ(again.size(), 1) << next;
        EXPECT_EQ(again.newest().frame, next);
        EXPECT_EQ(again.at(0).reading.kinetic, 7);
    }
    h.clear();
    EXPECT_EQ(h.size(), 0);
}

// A full history whose kinetic energy halves at frame 301 (an impact that loses half of it),
// at widths narrower than, equal to and wider than the span: left of the step the line is
// on the top row, right of it on the middle row, and the one column where the step falls
// covers both rows. Every column holds a frame, each other column is one row thick.
TEST(LabReadoutChart, AnImpactIsAVerticalStepAtAnyWidth)
{
    const int height = 101; // value 10 on row 0, 5 on row 50
    lab_readout::history h = run(1, frames, [](int64_t f) { return f <= 300 ? 10.0 : 5.0; });
    for (int width : {7, 300, 599, 600, 1200, 1799}) {
        SCOPED_TRACE(width);
        double top = 0;
        std::vector<column> c = plotted(h, width, height, &top);
        EXPECT_EQ(top, 10);
        // frame 301 is the 301st of the span: its slot 300 starts this column
        int step = static_cast<int>(300L * width / frames);
        for (int x = 0; x < width; ++x) {
            if (x < step)
                ASSERT_TRUE(c[x].top == 0 && c[x].bottom == 0) << x;
            else if (x == step)
                ASSERT_TRUE(c[x].top == 0 && c[x].bottom == 50) << x;
            else
                ASSERT_TRUE(c[x].top == 50 && c[x].bottom == 50) << x;
        }
    }
}

// What is conserved reads as conserved: a line on the top row, whatever the rounding of
// the stored floats adds to the sums (a scale from the span's least to its largest value
// would blow that noise up to the full height).
TEST(LabReadoutChart, AConservedValueIsAFlatLineWhateverItsRoundingNoise)
{
    lab_readout::history h = run(1, 2 * frames, [](int64_t f) { return f % 2 ? 812.5 : 812.5 * (1 - 3e-16); });
    for (series s : {series::kinetic, series::momentum}) {
        double top = 0;
        for (const column &c : plotted(h, 240, 64, &top, s))
            ASSERT_TRUE(c.top == 0 && c.bottom == 0);
        EXPECT_DOUBLE_EQ(top, s == series::kinetic ? 812.5 : 406.25);
    }
}

TEST(LabReadoutChart, AShortHistoryEndsAtTheRightEdgeAndNothingIsScaledByZero)
{
    // 150 frames of a rising line: the right quarter of a 600-column chart, the newest last.
    lab_readout::history h = run(1, 150, [](int64_t f) { return static_cast<double>(f); });
    std::vector<column> c = plotted(h, 600, 151);
    for (int x = 0; x < 450; ++x)
        ASSERT_TRUE(c[x].empty()) << x;
    EXPECT_EQ(c[450].bottom, 149); // frame 1 of 150
    EXPECT_EQ(c[599].top, 0);      // frame 150, the largest
    for (int x = 451; x < 600; ++x)
        ASSERT_EQ(c[x].bottom, c[x - 1].top) << "a gap in the line at " << x;

    // At rest (all zero): the bottom row; empty: nothing at all.
    double top = -1;
    for (const column &col : plotted(run(1, frames, [](int64_t) { return 0.0; }), 50, 20, &top))
        ASSERT_TRUE(col.top == 19 && col.bottom == 19);
    EXPECT_EQ(top, 0);
    for (const column &col : plotted(lab_readout::history{}, 50, 20, &top))
        ASSERT_TRUE(col.empty());
    EXPECT_EQ(top, 0);
}

// A program whose velocities became NaN or infinite (coinciding centres in an impact)
// leaves a gap and does not spoil the scale; the sanitizer build traps a NaN cast to a row.
TEST(LabReadoutChart, ValuesThatAreNotFiniteAreLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    lab_readout::history h = run(1, frames, [&](int64_t f) {
        if (f > 200 && f <= 300)
            return nan;
        if (f > 300 && f <= 400)
            return inf;
        return 4.0;
    });
    double top = 0;
    std::vector<column> c = plotted(h, 600, 9, &top);
    EXPECT_EQ(top, 4);
    for (int x = 0; x < 600; ++x) {
        bool gap = x >= 200 && x < 400;
        ASSERT_EQ(c[x].empty(), gap) << x;
        if (!gap) {
            ASSERT_TRUE(c[x].top == 0 && c[x].bottom == 0) << x;
        }
    }
}

TEST(LabReadoutText, LinesOfASampleWithSixDigitsThatHideTheRounding)
{
    struct text_case {
        lab_readout::sample s;
        const char *lines[lab_readout::text::count];
    };
    const double big = -1.2345678e308;
    const text_case cases[] = {
        {{417, {2, 12.499999999999998, 3, -4, 0, 5.000000000000001}},
         {"frame 417", "balls 2", "kinetic 12.5", "momentum 5", "px 3  py -4  pz 0"}},
        {{1, {0, 0, 0, 0, 0, 0}}, {"frame 1", "balls 0", "kinetic 0", "momentum 0", "px 0  py 0  pz 0"}},
        {{9000000000, {30, 1e308, big, big, big, std::numeric_limits<double>::quiet_NaN()}},
         {"frame 9000000000", "balls 30", "kinetic 1e+308", "momentum nan",
          "px -1.23457e+308  py -1.23457e+308  pz -1.23457e+308"}},
    };
    for (const text_case &c : cases) {
        lab_readout::text t = lab_readout::describe(c.s);
        for (int i = 0; i < lab_readout::text::count; ++i)
            EXPECT_EQ(std::string(t.line[i]), c.lines[i]);
    }
}

} // namespace
