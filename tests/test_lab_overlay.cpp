// SPDX-License-Identifier: MIT
// F2's readout sheet as the compositor sees it: nothing while hidden, and a sheet whose
// pixels are others exactly when a new frame was read, since the compositor draws a sheet
// anew only when it is another; a paused frame's sheet stays the same, also across F2. An
// impact puts its tick under the charts, and a program's note lengthens the sheet.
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

TEST(LabOverlay, AnotherSheetForEveryFrameReadAndTheSameOneWhileNoneIs)
{
    EXPECT_EQ(lab_overlay::sheet(1280, 960).pixels, nullptr) << "hidden at start";
    lab_overlay::poll();
    viewer::apply(viewer::action::lab);
    overlay::sheet first = lab_overlay::sheet(1280, 960);
    ASSERT_NE(first.pixels, nullptr) << "no sheet with the font found at configure time";
    ASSERT_GT(first.width, 0);
    ASSERT_GT(first.height, 0);
    std::vector<uint32_t> first_pixels = copy(first);
    bool text = false;
    for (uint32_t p : first_pixels)
        text = text || p == 0xFFFFFFFF;
    EXPECT_TRUE(text) << "no line of the readout in opaque white";

    // No frame read since: the very same sheet, twice, and again after F2 twice.
    for (int pass = 0; pass < 2; ++pass) {
        overlay::sheet again = lab_overlay::sheet(1280, 960);
        EXPECT_EQ(again.pixels, first.pixels);
        EXPECT_EQ(copy(again), first_pixels);
    }
    viewer::apply(viewer::action::lab);
    EXPECT_EQ(lab_overlay::sheet(1280, 960).pixels, nullptr) << "F2 again hides it";
    viewer::apply(viewer::action::lab);
    EXPECT_EQ(lab_overlay::sheet(1280, 960).pixels, first.pixels);

    // A new frame: other pixels, showing another frame number.
    input::live().poll();
    lab_overlay::poll();
    overlay::sheet next = lab_overlay::sheet(1280, 960);
    ASSERT_NE(next.pixels, nullptr);
    EXPECT_NE(next.pixels, first.pixels);
    EXPECT_NE(copy(next), first_pixels);
    input::live().poll();
    lab_overlay::poll();
    EXPECT_NE(lab_overlay::sheet(1280, 960).pixels, next.pixels);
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
    if (!viewer::lab_shown())
        viewer::apply(viewer::action::lab);
    input::live().poll();
    lab_overlay::poll();
    overlay::sheet plain = lab_overlay::sheet(1280, 960);
    ASSERT_NE(plain.pixels, nullptr);
    EXPECT_EQ(ticks(plain), 0) << "a tick with no impact";

    lab::impact();
    input::live().poll();
    lab_overlay::poll();
    int struck = ticks(lab_overlay::sheet(1280, 960));
    EXPECT_GT(struck, 0) << "no tick for the impact";
    EXPECT_EQ(struck % 2, 0) << "a tick under one chart only";

    // A watch with a two-line note: the sheet grows by two lines and keeps its width.
    spatial::koule balls[2];
    lab::watch watching(balls, "first line of the note\nsecond line");
    input::live().poll();
    lab_overlay::poll();
    overlay::sheet noted = lab_overlay::sheet(1280, 960);
    EXPECT_EQ(noted.width, plain.width);
    EXPECT_GT(noted.height, plain.height);
    EXPECT_EQ((noted.height - plain.height) % 2, 0);
    lab_overlay::release();
}

} // namespace
