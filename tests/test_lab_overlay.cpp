// SPDX-License-Identifier: MIT
// F2's readout sheet as the compositor sees it: nothing while hidden; from frame to frame the
// same pixels, size and place, with the areas laid out anew named, since the compositor draws
// again only those: every pixel that changed lies in one, a steady frame's are a small part
// of the sheet, and none are named while no frame is read (a paused frame), also across F2.
// Laid out frame after frame, the sheet is the one laid out at once. An impact puts its tick
// under the charts, and a program's note lengthens the sheet.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/koule.h"
#include "core/lab.h"
#include "device/common/input_latch.h"
#include "device/common/viewer.h"
#include "device/sdl/lab_overlay.h"

namespace {

std::vector<uint32_t> copy(const overlay::sheet &s)
{
    std::vector<uint32_t> v;
    for (int y = 0; y < s.height; ++y)
        v.insert(v.end(), s.pixels + static_cast<size_t>(y) * s.pitch, s.pixels + static_cast<size_t>(y) * s.pitch + s.width);
    return v;
}

// A run begun anew, the readout's history with it, and shown.
void new_run()
{
    lab::unwatch();
    input::live().start_live(0);
    if (!viewer::lab_shown())
        viewer::apply(viewer::action::lab);
}

// The next frame read, and the sheet for it.
overlay::sheet next_frame()
{
    input::live().poll();
    lab_overlay::poll();
    return lab_overlay::sheet(1280, 960);
}

// Pixels that differ between two layouts of the same sheet and lie in none of the areas
// that the second names.
int unnamed_changes(const std::vector<uint32_t> &before, const overlay::sheet &s)
{
    std::vector<uint32_t> after = copy(s);
    int unnamed = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (before[y * s.width + x] == after[y * s.width + x])
                continue;
            bool named = false;
            for (int i = 0; i < s.changes; ++i) {
                const overlay::area &a = s.changed[i];
                named = named || (x >= a.left && x <= a.right && y >= a.top && y <= a.bottom);
            }
            unnamed += named ? 0 : 1;
        }
    return unnamed;
}

TEST(LabOverlay, AFrameReadChangesOnlyTheAreasItNamesAndNoneWhileNoneIs)
{
    if (viewer::lab_shown())
        viewer::apply(viewer::action::lab);
    EXPECT_EQ(lab_overlay::sheet(1280, 960).pixels, nullptr) << "hidden at start";
    new_run();
    overlay::sheet first = next_frame();
    ASSERT_NE(first.pixels, nullptr) << "no sheet with the font found at configure time";
    ASSERT_GT(first.width, 0);
    ASSERT_GT(first.height, 0);
    std::vector<uint32_t> first_pixels = copy(first);
    bool text = false;
    for (uint32_t p : first_pixels)
        text = text || p == 0xFFFFFFFF;
    EXPECT_TRUE(text) << "no line of the readout in opaque white";

    // No frame read since: the very same sheet with nothing changed, twice, and again after F2 twice.
    for (int pass = 0; pass < 2; ++pass) {
        overlay::sheet again = lab_overlay::sheet(1280, 960);
        EXPECT_EQ(again.pixels, first.pixels);
        EXPECT_EQ(again.changes, 0);
        EXPECT_EQ(copy(again), first_pixels);
    }
    viewer::apply(viewer::action::lab);
    overlay::sheet balls_view = lab_overlay::sheet(1280, 960);
    EXPECT_EQ(balls_view.pixels, first.pixels) << "F2 again: each ball's figures on the same sheet";
    EXPECT_GT(balls_view.changes, 0);
    viewer::apply(viewer::action::lab);
    EXPECT_EQ(lab_overlay::sheet(1280, 960).pixels, nullptr) << "a third time hides it";
    viewer::apply(viewer::action::lab);
    overlay::sheet back = lab_overlay::sheet(1280, 960);
    EXPECT_EQ(back.pixels, first.pixels);
    EXPECT_EQ(copy(back), first_pixels) << "the readout as it was";
    EXPECT_EQ(lab_overlay::sheet(1280, 960).changes, 0);

    // Frames of two balls at a steady pace, then one that speeds up, an impact, and the
    // sweep past the right edge: the same sheet in the same place, each change named.
    spatial::koule balls[2];
    balls[0].m = balls[1].m = 1;
    balls[0].vel.x = 3;
    lab::watch watching(balls);
    std::vector<uint32_t> before = first_pixels;
    for (int frame = 1; frame <= 700; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 300)
            balls[1].vel.y = 1; // kinetic energy and momentum up: both charts scaled anew
        if (frame == 400)
            lab::impact{&balls[0], &balls[1]};
        overlay::sheet s = next_frame();
        ASSERT_EQ(s.pixels, first.pixels);
        ASSERT_EQ(s.width, first.width);
        ASSERT_EQ(s.height, first.height) << "running: no card at the impact";
        ASSERT_TRUE(s.x == first.x && s.y == first.y && s.centred == first.centred);
        ASSERT_GT(s.changes, 0) << "the frame's number at least";
        if (before.size() == copy(s).size()) {
            ASSERT_EQ(unnamed_changes(before, s), 0);
        }
        long named = 0;
        for (int i = 0; i < s.changes; ++i) {
            const overlay::area &a = s.changed[i];
            ASSERT_TRUE(a.left >= 0 && a.top >= 0 && a.right < s.width && a.bottom < s.height && a.left <= a.right &&
                        a.top <= a.bottom);
            named += static_cast<long>(a.right - a.left + 1) * (a.bottom - a.top + 1);
        }
        // A steady frame changes its number, the sweep's columns and the gap ahead of them;
        // at frame 585 the first frames leave the sweep, and with them the span's least.
        if (frame > 2 && frame != 300 && frame != 301 && frame != 400 && frame != 585 && frame != 586) {
            ASSERT_LT(named, static_cast<long>(s.width) * s.height / 20);
        }
        before = copy(s);
    }
    lab_overlay::release();
}

// Frame after frame, through a sweep that wraps round, with changing values, impacts and a
// new run, the sheet is laid out exactly as it is laid out at once from the same readings.
TEST(LabOverlay, LaidOutFrameAfterFrameItIsTheSheetLaidOutAtOnce)
{
    new_run();
    spatial::koule balls[3];
    for (spatial::koule &b : balls)
        b.m = 2;
    lab::watch watching(balls, "a note of one line");
    for (int frame = 0; frame < 900; ++frame) {
        balls[frame % 3].vel.x = static_cast<float>(frame % 97) / 10;
        balls[1].vel.z = frame < 500 ? 1.0f : 0.25f;
        if (frame % 37 == 0 || frame % 53 == 0)
            lab::impact{&balls[0], &balls[1]};
        if (frame == 650)
            input::live().start_live(0);
        next_frame();
    }
    std::vector<uint32_t> frame_by_frame = copy(lab_overlay::sheet(1280, 960));
    lab_overlay::release();
    overlay::sheet at_once = lab_overlay::sheet(1280, 960);
    ASSERT_NE(at_once.pixels, nullptr);
    EXPECT_TRUE(copy(at_once) == frame_by_frame);
    lab_overlay::release();
}

// Pixels in the light red of the impact ticks.
int ticks(const overlay::sheet &s)
{
    int n = 0;
    for (uint32_t p : copy(s))
        n += p == 0xFFFF5555 ? 1 : 0;
    return n;
}

TEST(LabOverlay, ATickUnderEachChartForAnImpactAndTheNoteBelowThem)
{
    new_run();
    overlay::sheet plain = next_frame();
    ASSERT_NE(plain.pixels, nullptr);
    EXPECT_EQ(ticks(plain), 0) << "a tick with no impact";

    // A watch with a two-line note: the sheet grows by two lines and keeps its width.
    spatial::koule balls[2];
    balls[0].m = balls[1].m = 1;
    balls[1].pos.x = 2;
    lab::watch watching(balls, "first line of the note\nsecond line");
    overlay::sheet noted = next_frame();
    EXPECT_EQ(noted.width, plain.width);
    EXPECT_GT(noted.height, plain.height);
    EXPECT_EQ((noted.height - plain.height) % 2, 0);

    // An impact while paused: its ticks, and its card above the note.
    viewer::apply(viewer::action::pause);
    ASSERT_TRUE(viewer::paused());
    lab::impact{&balls[0], &balls[1]};
    overlay::sheet carded = next_frame();
    viewer::apply(viewer::action::pause);
    int struck = ticks(carded);
    EXPECT_GT(struck, 0) << "no tick for the impact";
    EXPECT_EQ(struck % 2, 0) << "a tick under one chart only";
    EXPECT_GT(carded.height, noted.height) << "no card";
    lab_overlay::release();
}

} // namespace
