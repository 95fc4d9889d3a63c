// SPDX-License-Identifier: MIT
// The viewer's window as numbers: the title and when it is set, the zoomed view, the
// first window's size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "device/common/view.h"

namespace {

using view::view_state;

std::string title(const view_state &s, const char *note = "", int size = 256)
{
    char text[256];
    view::title_text(text, size, "duo2d", s, note);
    return text;
}

TEST(Title, SaysFrameAndEveryStateThatApplies)
{
    static const struct {
        view_state state;
        const char *note;
        const char *text;
    } cases[] = {
        {{0, false, 0, 1, false}, "", "duo2d — frame 0 — F1: keys"},
        {{120, true, 0, 1, false}, "", "duo2d — frame 120 — F1: keys — paused"},
        {{5, false, 2, 1, false}, "", "duo2d — frame 5 — F1: keys — x4"},
        {{5, false, -3, 1, false}, "", "duo2d — frame 5 — F1: keys — x1/8"},
        {{5, false, 0, 1, false, true}, "", "duo2d — frame 5 — F1: keys — muted"},
        {{7, true, 1, 1, false, false, 900}, "", "duo2d — frame 7 — F1: keys — paused — replay to frame 900 — x2"},
        {{36000, true, 6, 8, true}, "saved duo2d-0002.png",
         "duo2d — frame 36000 — F1: keys — paused — x64 — zoom 8x — recording — saved duo2d-0002.png"},
        {{9, false, 0, 2, false}, "cannot save 'duo2d-0001.png': Read-only file system",
         "duo2d — frame 9 — F1: keys — zoom 2x — cannot save 'duo2d-0001.png': Read-only file system"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(title(c.state, c.note), c.text);
}

TEST(Title, CutToFitWithoutSplittingACharacter)
{
    view_state s{};
    s.paused = true;
    std::string whole = title(s);
    // "duo2d — frame 0" is 17 bytes, the dash 3 of them: cuts in the middle of a dash drop it whole
    for (int size = 1; size <= static_cast<int>(whole.size()) + 1; ++size) {
        std::string cut = title(s, "", size);
        SCOPED_TRACE(size);
        ASSERT_LE(cut.size(), static_cast<size_t>(size - 1));
        EXPECT_EQ(whole.compare(0, cut.size(), cut), 0);
        if (!cut.empty()) {
            EXPECT_NE(static_cast<unsigned char>(cut.back()) & 0xC0, 0xC0) << "ends in a lead byte";
        }
        size_t dash = whole.find("—", cut.size() > 3 ? cut.size() - 3 : 0);
        EXPECT_FALSE(dash < cut.size() && dash + 3 > cut.size()) << "a dash cut in two";
    }
}

TEST(Title, RunningFrameCountAtMostFourTimesASecondAndStateAtOnce)
{
    view::title_clock clock;
    view_state s{};
    ASSERT_NE(clock.update("duo2d", s, 0.0), nullptr); // the first is always set
    s.frame = 10;
    EXPECT_EQ(clock.update("duo2d", s, 0.1), nullptr);
    EXPECT_EQ(clock.update("duo2d", s, 0.2), nullptr);
    const char *t = clock.update("duo2d", s, 0.26);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "duo2d — frame 10 — F1: keys");
    s.frame = 11;
    EXPECT_EQ(clock.update("duo2d", s, 0.27), nullptr);
    s.paused = true; // pausing shows at once, and the frame it stopped at
    t = clock.update("duo2d", s, 0.28);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "duo2d — frame 11 — F1: keys — paused");
    EXPECT_EQ(clock.update("duo2d", s, 5.0), nullptr) << "nothing changed, nothing to set";
    s.frame = 12; // a single step while paused shows at once
    EXPECT_NE(clock.update("duo2d", s, 5.01), nullptr);
    s.paused = false;
    s.speed = 1;
    EXPECT_NE(clock.update("duo2d", s, 5.02), nullptr);
}

TEST(Title, NoteShowsAtOnceAndGoesAfterAFewSeconds)
{
    view::title_clock clock;
    view_state s{};
    clock.update("duo2d", s, 0.0);
    clock.note("saved duo2d-0001.png", 1.0);
    const char *t = clock.update("duo2d", s, 1.0);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "duo2d — frame 0 — F1: keys — saved duo2d-0001.png");
    EXPECT_EQ(clock.update("duo2d", s, 1.0 + view::title_clock::note_seconds - 0.01), nullptr);
    t = clock.update("duo2d", s, 1.0 + view::title_clock::note_seconds);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "duo2d — frame 0 — F1: keys");
}

TEST(Zoom, StepsThroughOneTwoFourEight)
{
    int z = 1;
    const int in[] = {2, 4, 8, 8};
    for (int want : in)
        EXPECT_EQ(z = view::zoom_in(z), want);
    const int out[] = {4, 2, 1, 1};
    for (int want : out)
        EXPECT_EQ(z = view::zoom_out(z), want);
}

TEST(Zoom, ViewCentredOnThePointAndKeptInsideThePage)
{
    static const struct {
        int zoom, width, height;
        double x, y;
        int left, top;
    } cases[] = {
        {1, 640, 480, 10, 10, 0, 0},      // the whole page
        {2, 640, 480, 320, 240, 160, 120}, // the centre
        {8, 640, 480, 320, 240, 280, 210},
        {4, 640, 480, 0, 0, 0, 0},         // a corner: against the edges
        {8, 640, 480, 639, 479, 560, 420},
        {8, 640, 350, 320, 349, 280, 306}, // 350 / 8 rows is not whole: the last row still shows
        {2, 640, 350, 100.6, 100.4, 0, 12},
    };
    for (const auto &c : cases) {
        view::zoomed v = view::zoom_view(c.zoom, c.width, c.height, c.x, c.y);
        SCOPED_TRACE(testing::Message() << c.zoom << "x at " << c.x << "," << c.y);
        EXPECT_EQ(v.zoom, c.zoom);
        EXPECT_EQ(v.left, c.left);
        EXPECT_EQ(v.top, c.top);
    }
}

// Nearest pixels: along an output box of any size, each page pixel of the view takes a run
// of box * zoom / size output pixels (give or take one where that is not whole, exactly
// that where it is), the runs go in order, and the view's last pixel is the last one shown,
// never one past the page.
TEST(Zoom, OutputRunsCoverTheViewInOrder)
{
    static const struct {
        int size, box;
    } axes[] = {{640, 640}, {640, 1280}, {480, 960}, {350, 960}, {640, 1000}, {350, 480}};
    for (const auto &a : axes) {
        for (int zoom = 1; zoom <= view::largest_zoom; zoom *= 2) {
            SCOPED_TRACE(testing::Message() << a.size << " in " << a.box << " at " << zoom << "x");
            view::zoomed v = view::zoom_view(zoom, a.size, a.size, a.size - 1, a.size - 1);
            double run = static_cast<double>(a.box) * zoom / a.size;
            int previous = view::shown_pixel(v.left, a.size, zoom, 0, a.box), length = 0;
            EXPECT_EQ(previous, v.left);
            for (int at = 0; at < a.box; ++at) {
                int p = view::shown_pixel(v.left, a.size, zoom, at, a.box);
                if (p == previous) {
                    ++length;
                    continue;
                }
                ASSERT_EQ(p, previous + 1);
                EXPECT_GE(length, static_cast<int>(run)) << "pixel " << previous;
                EXPECT_LE(length, static_cast<int>(std::ceil(run))) << "pixel " << previous;
                previous = p;
                length = 1;
            }
            EXPECT_EQ(previous, a.size - 1);
        }
    }
}

TEST(FirstWindow, LargestWholeMultipleOrTheLargestShapeThatFits)
{
    static const struct {
        int desk_w, desk_h, w, h;
    } cases[] = {
        {1280, 984, 1280, 960},  // twice the page
        {1920, 1040, 1280, 960},
        {3840, 2120, 2560, 1920},
        {1366, 728, 640, 480},   // once, and that is more than half the height
        {1200, 1000, 1200, 900}, // once would be under half: as large as fits, 4:3
        {1000, 1200, 1000, 750},
        {600, 400, 533, 400},    // the page does not fit at all
        {640, 480, 640, 480},
    };
    for (const auto &c : cases) {
        view::extent e = view::first_window(640, 480, c.desk_w, c.desk_h);
        SCOPED_TRACE(testing::Message() << c.desk_w << " x " << c.desk_h);
        EXPECT_EQ(e.w, c.w);
        EXPECT_EQ(e.h, c.h);
    }
}

} // namespace
