// SPDX-License-Identifier: MIT
// The lab readout shared by the window and the web page: the history of the last frames and
// their impacts, the strip charts scaled to a rectangle with a tick at each impact, and the
// text lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "device/common/lab_readout.h"
#include "tests/allocation_counter.h"
#include "tests/lab_history.h"

namespace {

using lab_history::plot;
using lab_history::plotted;
using lab_history::run;
using lab_history::with_kinetic;
using lab_readout::column;
using lab_readout::frames;
using lab_readout::layout;
using lab_readout::series;

TEST(LabReadoutHistory, KeepsTheNewestFramesInOrderAndStartsAnewWhenTheFramesDoNotFollow)
{
    lab_readout::history h = run(1, 1000, [](int64_t f) { return f * 0.5; });
    ASSERT_EQ(h.size(), frames);
    for (int i = 0; i < h.size(); ++i) {
        ASSERT_EQ(h.at(i).frame, 401 + i);
        ASSERT_EQ(h.at(i).reading.kinetic, (401 + i) * 0.5);
    }
    EXPECT_EQ(h.newest().frame, 1000);

    // A run started again (the web page reloaded, the core reset) counts from 1 again; a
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

// Each frame holds the impacts since the reading before; the first of a run, all since the
// run began, as the recorder's first --lab row has them.
TEST(LabReadoutHistory, EachFrameHoldsItsOwnImpactsAndTheFirstThoseSinceTheStart)
{
    struct step {
        int64_t frame, run_so_far, in_frame;
    };
    const step steps[] = {
        {0, 2, 2},  // two before the first poll
        {1, 2, 0},  {2, 5, 3}, {3, 5, 0},
        {0, 1, 1},  // a run started again: its count starts again
        {1, 1, 0},
        {7, 4, 4},  // no continuation: all of the run so far
        {8, 40, 36},
    };
    lab_readout::history h;
    for (const step &s : steps) {
        h.record(s.frame, with_kinetic(1, s.run_so_far));
        EXPECT_EQ(h.newest().impacts, s.in_frame) << "frame " << s.frame;
        EXPECT_EQ(h.newest().reading.impacts, s.run_so_far) << "frame " << s.frame;
    }
}

// The rows of a chart: a gap of clear rows between the label above it and the largest
// value, then the line down to the zero row, one clear row, and the ticks at the foot.
TEST(LabReadoutChart, TheLayoutLeavesAGapUnderTheLabelAndKeepsTheTicksOffTheLine)
{
    for (int height : {11, 20, 48, 56, 300}) {
        lab_readout::rows at = layout(height);
        EXPECT_GE(at.top, 2) << height;
        EXPECT_GT(at.zero, at.top) << height;
        EXPECT_GT(at.ticks, at.zero + 1) << height;
        EXPECT_LT(at.ticks, height) << height;
    }
    // Too low for a gap, a line and ticks: no rows, and nothing is drawn.
    for (int height : {0, 1, 5, 8, 10}) {
        lab_readout::rows at = layout(height);
        EXPECT_TRUE(at.top == -1 && at.zero == -1 && at.ticks == -1) << height;
        std::vector<column> c(30);
        lab_readout::chart(run(1, 10, [](int64_t) { return 1.0; }), series::kinetic, 30, height, c.data());
        for (const column &col : c)
            ASSERT_TRUE(col.empty() && col.impacts == 0) << height;
    }
}

// Whatever the values, the line keeps to its rows: never in the gap under the label (a
// constant, drawn on the top row, used to touch it) nor down among the ticks; scrolled or swept.
TEST(LabReadoutChart, TheLineNeverEntersTheGapUnderTheLabel)
{
    struct shape {
        const char *what;
        double (*value)(int64_t);
    };
    const shape shapes[] = {
        {"constant", [](int64_t) { return 3.0; }},
        {"rising", [](int64_t f) { return static_cast<double>(f); }},
        {"a halving step", [](int64_t f) { return f < 300 ? 8.0 : 4.0; }},
        {"zero", [](int64_t) { return 0.0; }},
        {"negative and not finite",
         [](int64_t f) { return f % 3 ? -1.0 : f % 2 ? std::numeric_limits<double>::quiet_NaN() : 5.0; }},
    };
    for (const shape &s : shapes) {
        for (plot how : {lab_readout::chart, lab_readout::sweep}) {
        for (int height : {12, 48, 56}) {
            for (int width : {7, 300, 1200}) {
                lab_readout::rows at = layout(height);
                std::vector<column> c = plotted(run(1, frames, s.value), width, height, nullptr, series::kinetic, how);
                for (int x = 0; x < width; ++x) {
                    if (!c[x].empty()) {
                        ASSERT_TRUE(c[x].top >= at.top && c[x].bottom <= at.zero)
                            << s.what << ", " << width << " x " << height << ", column " << x;
                    }
                }
                if (s.value == shapes[0].value) {
                    EXPECT_EQ(c[width - 1].top, at.top) << "a constant is drawn on the top row";
                }
            }
        }
        }
    }
}

// A tick in exactly the columns of the frames with impacts: at the first and last frame of
// the span, in neighbouring frames, several in one frame, and where the value is not finite.
TEST(LabReadoutChart, TicksStandInExactlyTheColumnsOfTheFramesWithImpacts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // the span's frames are 1..600, in slots 0..599
    const int64_t struck[] = {1, 57, 58, 300, 301, 450, 600};
    auto is_struck = [&](int64_t f) { return std::find(std::begin(struck), std::end(struck), f) != std::end(struck); };
    lab_readout::history h;
    int64_t so_far = 0;
    for (int64_t f = 1; f <= frames; ++f) {
        so_far += is_struck(f) ? (f == 450 ? 3 : 1) : 0;
        h.record(f, with_kinetic(f == 301 ? nan : 2.0, so_far));
    }
    for (int width : {7, 150, 300, 599, 600, 1200, 1799}) {
        SCOPED_TRACE(width);
        std::vector<int> want(width, 0);
        for (int64_t f = 1; f <= frames; ++f) {
            int64_t slot = f - 1;
            int begin = static_cast<int>(slot * width / frames);
            int end = std::max(begin + 1, static_cast<int>((slot + 1) * width / frames));
            for (int x = begin; x < end; ++x)
                want[x] += is_struck(f) ? (f == 450 ? 3 : 1) : 0;
        }
        for (series s : {series::kinetic, series::momentum}) {
            std::vector<column> c = plotted(h, width, 56, nullptr, s);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(c[x].impacts, want[x]) << "column " << x;
        }
    }
    // None in a run without impacts, and none where the history holds no frame.
    for (const column &col : plotted(run(1, 100, [](int64_t) { return 1.0; }), 600, 56))
        ASSERT_EQ(col.impacts, 0);
}

// A full history whose kinetic energy halves at frame 301 (an impact that loses half of it),
// at widths narrower than, equal to and wider than the span: the chart spans the values it
// shows, 5 to 10, so left of the step the line is on the top row, right of it on the zero
// row, and the one column where the step falls covers the whole height and holds the
// impact's tick. Every column holds a frame, each other column is one row thick.
TEST(LabReadoutChart, AnImpactIsAVerticalStepAtAnyWidth)
{
    const int height = 108;
    const lab_readout::rows at = layout(height);
    lab_readout::history h =
        run(1, frames, [](int64_t f) { return f <= 300 ? 10.0 : 5.0; }, [](int64_t f) { return f == 301; });
    for (int width : {7, 300, 599, 600, 1200, 1799}) {
        SCOPED_TRACE(width);
        double top = 0;
        std::vector<column> c = plotted(h, width, height, &top);
        EXPECT_EQ(top, 10);
        // frame 301 is the 301st of the span: its slot 300 starts this column
        int step = static_cast<int>(300L * width / frames);
        for (int x = 0; x < width; ++x) {
            if (x < step)
                ASSERT_TRUE(c[x].top == at.top && c[x].bottom == at.top) << x;
            else if (x == step)
                ASSERT_TRUE(c[x].top == at.top && c[x].bottom == at.zero) << x;
            else
                ASSERT_TRUE(c[x].top == at.zero && c[x].bottom == at.zero) << x;
            ASSERT_EQ(c[x].impacts > 0, x == step || (x > step && 301L * width / frames > x)) << x;
        }
    }
    // The zero row's value, for the chart's title: the span's least.
    std::vector<column> c(600);
    double bottom = -1;
    EXPECT_EQ(lab_readout::chart(h, series::kinetic, 600, height, c.data(), &bottom), 10);
    EXPECT_EQ(bottom, 5);
    EXPECT_EQ(lab_readout::sweep(h, series::kinetic, 600, height, c.data(), &bottom), 10);
    EXPECT_EQ(bottom, 5);
}

// A chart scaled by a peak it no longer shows would leave the later steps flat: once the
// first second's peak is out of the span, the small losses that follow fill the height.
TEST(LabReadoutChart, TheScaleFollowsTheSpanOnView)
{
    const int height = 64;
    const lab_readout::rows at = layout(height);
    // 1749.56 for the first 60 frames, then 100 losing 1 at every 100th frame.
    auto energy = [](int64_t f) { return f <= 60 ? 1749.56 : 100.0 - static_cast<double>(f / 100); };
    lab_readout::history early = run(1, frames, energy);
    std::vector<column> c(frames);
    double bottom = 0;
    EXPECT_EQ(lab_readout::chart(early, series::kinetic, frames, height, c.data(), &bottom), 1749.56);
    EXPECT_EQ(bottom, 94);
    lab_readout::history later = run(1, 2 * frames, energy);
    EXPECT_EQ(lab_readout::chart(later, series::kinetic, frames, height, c.data(), &bottom), 94);
    EXPECT_EQ(bottom, 88);
    EXPECT_EQ(c[0].top, at.top);              // frame 601, 94
    EXPECT_EQ(c[frames - 1].bottom, at.zero); // frame 1200, 88
    // each loss of 1 is a sixth of the height: frames 1101 (89) and 1001 (90)
    EXPECT_NEAR(c[frames - 100].bottom - c[frames - 200].bottom, (at.zero - at.top) / 6.0, 1);
}

// What is conserved reads as conserved: a line on the top row, whatever the rounding of
// the stored floats adds to the sums (a scale from the span's least to its largest value
// would blow that noise up to the full height).
TEST(LabReadoutChart, AConservedValueIsAFlatLineWhateverItsRoundingNoise)
{
    lab_readout::history h = run(1, 2 * frames, [](int64_t f) { return f % 2 ? 812.5 : 812.5 * (1 - 3e-16); });
    const int top_row = layout(64).top;
    for (series s : {series::kinetic, series::momentum}) {
        double top = 0;
        for (const column &c : plotted(h, 240, 64, &top, s))
            ASSERT_TRUE(c.top == top_row && c.bottom == top_row);
        EXPECT_DOUBLE_EQ(top, s == series::kinetic ? 812.5 : 406.25);
    }
}

TEST(LabReadoutChart, AShortHistoryEndsAtTheRightEdgeAndNothingIsScaledByZero)
{
    // 150 frames of a rising line: the right quarter of a 600-column chart, the newest last.
    // 150 rows from the top row to the zero row, one for each value from the least to the largest.
    const int height = 159;
    const lab_readout::rows at = layout(height);
    ASSERT_EQ(at.zero - at.top, 149);
    lab_readout::history h = run(1, 150, [](int64_t f) { return static_cast<double>(f); });
    std::vector<column> c = plotted(h, 600, height);
    for (int x = 0; x < 450; ++x)
        ASSERT_TRUE(c[x].empty()) << x;
    EXPECT_EQ(c[450].bottom, at.zero); // frame 1 of 150, the least
    EXPECT_EQ(c[599].top, at.top);         // frame 150, the largest
    for (int x = 451; x < 600; ++x)
        ASSERT_EQ(c[x].bottom, c[x - 1].top) << "a gap in the line at " << x;

    // At rest (all zero): the zero row; empty: nothing at all.
    double top = -1;
    for (const column &col : plotted(run(1, frames, [](int64_t) { return 0.0; }), 50, 20, &top))
        ASSERT_TRUE(col.top == layout(20).zero && col.bottom == layout(20).zero);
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
    std::vector<column> c = plotted(h, 600, 12, &top);
    EXPECT_EQ(top, 4);
    for (int x = 0; x < 600; ++x) {
        bool gap = x >= 200 && x < 400;
        ASSERT_EQ(c[x].empty(), gap) << x;
        if (!gap) {
            ASSERT_TRUE(c[x].top == layout(12).top && c[x].bottom == layout(12).top) << x;
        }
    }
}

TEST(LabReadoutText, LinesOfASampleWithSixDigitsThatHideTheRounding)
{
    struct text_case {
        lab_readout::sample s;
        const char *lines[lab_readout::text::figures];
    };
    const double big = -1.2345678e308;
    const text_case cases[] = {
        {{417, {2, 12.499999999999998, 3, -4, 0, 5.000000000000001, 1}, 1},
         {"frame 417", "balls 2", "kinetic 12.5", "momentum 5", "px 3  py -4  pz 0", "impacts 1 in this frame, 1 in the run"}},
        {{1, {0, 0, 0, 0, 0, 0, 0}, 0},
         {"frame 1", "balls 0", "kinetic 0", "momentum 0", "px 0  py 0  pz 0", "impacts 0 in this frame, 0 in the run"}},
        {{9000000000, {30, 1e308, big, big, big, std::numeric_limits<double>::quiet_NaN(), 123456789012}, 870},
         {"frame 9000000000", "balls 30", "kinetic 1e+308", "momentum nan",
          "px -1.23457e+308  py -1.23457e+308  pz -1.23457e+308", "impacts 870 in this frame, 123456789012 in the run"}},
        // a still rack: a float's rounding far below the downward momentum prints as 0
        {{20, {16, 0.0050000001, -1.4013e-41, -2.4000000001, 3e-9, 2.4, 0}, 0},
         {"frame 20", "balls 16", "kinetic 0.005", "momentum 2.4", "px 0  py -2.4  pz 0", "impacts 0 in this frame, 0 in the run"}},
    };
    for (const text_case &c : cases) {
        lab_readout::text t = lab_readout::describe(c.s);
        ASSERT_EQ(t.lines, lab_readout::text::figures);
        for (int i = 0; i < lab_readout::text::figures; ++i)
            EXPECT_EQ(std::string(t.line[i]), c.lines[i]);
    }
    // The widest figure line fits the readout's width.
    EXPECT_EQ(std::string(lab_readout::describe(cases[2].s).line[4]).size(), size_t{lab_readout::text::width});
}

// A program's note follows the figures a line for each '\n', each cut to the readout's
// width, as many lines as there is room for.
TEST(LabReadoutText, TheNoteFollowsTheFiguresLineByLine)
{
    const std::string wide(lab_readout::text::width, 'w');
    struct note_case {
        const char *note;
        std::vector<std::string> lines;
    };
    const note_case cases[] = {
        {"", {}},
        {nullptr, {}},
        {"one line", {"one line"}},
        {"first\nsecond\n", {"first", "second"}},
        {"a\n\nc", {"a", "", "c"}},
        {"1\n2\n3\n4\n5", {"1", "2", "3"}},
    };
    lab_readout::sample s{5, {2, 1, 0, 0, 0, 0, 0}, 0};
    for (const note_case &c : cases) {
        lab_readout::text t = lab_readout::describe(s, c.note);
        std::vector<std::string> got(t.line + lab_readout::text::figures, t.line + t.lines);
        EXPECT_EQ(got, c.lines) << (c.note ? c.note : "no note");
        EXPECT_EQ(std::string(t.line[0]), "frame 5");
    }
    std::string cut = wide + "cut off\nnext";
    lab_readout::text t = lab_readout::describe(s, cut.c_str());
    ASSERT_EQ(t.lines, lab_readout::text::figures + 2);
    EXPECT_EQ(std::string(t.line[lab_readout::text::figures]), wide);
    EXPECT_EQ(std::string(t.line[lab_readout::text::figures + 1]), "next");
}

// What a backend does at every poll and every showing, the ring wrapped round many times,
// allocates nothing: the window and the web page run it inside the programs' frame loops.
TEST(LabReadoutHistory, RecordingChartingAndDescribingAllocateNothing)
{
    static lab_readout::history h;
    static column columns[2][300];
    long before = allocation_counter::count();
    for (int64_t f = 0; f < 5 * frames; ++f) {
        h.record(f, with_kinetic(static_cast<double>(f % 7), f / 3));
        lab_readout::chart(h, series::kinetic, 300, 56, columns[0]);
        lab_readout::chart(h, series::momentum, 300, 56, columns[1]);
        lab_readout::sweep(h, series::kinetic, 300, 56, columns[0]);
        lab_readout::text t = lab_readout::describe(h.newest(), "a note\nof two lines");
        ASSERT_EQ(t.lines, lab_readout::text::figures + 2);
    }
    EXPECT_EQ(allocation_counter::count(), before);
    EXPECT_EQ(h.size(), frames);
}

} // namespace
