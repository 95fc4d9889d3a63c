// SPDX-License-Identifier: MIT
// F2's readout sheet as the compositor sees it: nothing while hidden, and a sheet whose
// pixels are others exactly when a new frame was read, since the compositor draws a sheet
// anew only when it is another; a paused frame's sheet stays the same, also across F2.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

} // namespace
