// SPDX-License-Identifier: MIT
// Where the lab readout goes: beside the picture in an output with room for both, the
// picture no smaller than its page, else in the corner the user picked; and the least
// size of its type in fullscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "device/common/readout_place.h"

namespace {

using readout_place::corner;
using readout_place::rect;

// The right and bottom bounds are exclusive, so a rectangle that ends exactly at the output's
// edge, with x + w equal to w, still counts as inside.
bool inside(const rect &r, int w, int h) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h; }

TEST(ReadoutPlace, BesideThePictureWhereThereIsRoomElseInACorner)
{
    // 428 x 323: the readout at its own type; 1016 x 700: at a thirtieth of 1080 rows.
    static const struct {
        // The first four fields go to arrange() in pixels: the output's size, then the readout's.
        // With shrink the picture may go down to its 640 x 480 page to make room. The rows at 1084
        // and 1083 pin that limit: 640 + 428 + 16 of margins is 1084, so one column less sends the
        // readout to a corner.
        int out_w, out_h, sheet_w, sheet_h;
        bool shrink, beside;
    } cases[] = {
        {640, 480, 428, 323, false, false},    {1280, 800, 428, 323, false, false}, {1280, 800, 428, 323, true, true},
        {1280, 960, 428, 323, false, false},   {1920, 1080, 428, 323, false, true}, {1920, 1080, 1016, 700, true, true},
        {1920, 1080, 1016, 700, false, false}, {800, 1000, 428, 323, true, false},  {1080, 1920, 428, 323, true, false},
        {1084, 480, 428, 323, true, true},     {1083, 480, 428, 323, true, false},  {1920, 300, 428, 323, true, false},
        {1920, 500, 428, 600, true, true},     {1884, 1080, 428, 323, false, true}, {1920, 1080, 500, 600, false, true},
        {1280, 960, 500, 600, false, false},  {1700, 1080, 500, 600, false, false},
    };
    // Each size runs with all four corners against one expected beside, so the choice between
    // beside and corner must not depend on the corner picked.
    for (const auto &c : cases)
        for (corner k : {corner::top_left, corner::top_right, corner::bottom_right, corner::bottom_left}) {
            const std::string name = std::to_string(c.out_w) + "x" + std::to_string(c.out_h) + ", sheet " +
                                     std::to_string(c.sheet_w) + "x" + std::to_string(c.sheet_h) + ", corner " +
                                     std::to_string(static_cast<int>(k)) + (c.shrink ? ", may shrink" : "");
            readout_place::layout l = readout_place::arrange(c.out_w, c.out_h, 640, 480, c.sheet_w, c.sheet_h, k, c.shrink);
            EXPECT_EQ(l.beside, c.beside) << name;
            EXPECT_EQ(l.sheet.w, c.sheet_w) << name;
            EXPECT_EQ(l.sheet.h, c.sheet_h) << name;
            EXPECT_TRUE(inside(l.picture, c.out_w, c.out_h)) << name;
            // The ratio is compared by cross-multiplying, which avoids division. One row of height
            // shifts the difference by 640, so a height rounded to a whole row still passes.
            EXPECT_LE(std::abs(l.picture.w * 480 - l.picture.h * 640), 640) << name << ": the picture's shape is kept";
            const bool on_left = k == corner::top_left || k == corner::bottom_left;
            const bool on_top = k == corner::top_left || k == corner::top_right;
            if (c.beside) {
                // The layout keeps the sheet's full height even when the output is lower, so only
                // the rows that can show are tested: for 600 rows in an output of 500, the first
                // 484.
                EXPECT_TRUE(inside(rect{l.sheet.x, l.sheet.y, l.sheet.w, std::min(l.sheet.h, c.out_h - 16)}, c.out_w, c.out_h))
                    << name << ": a sheet taller than the output is cut at its foot";
                EXPECT_FALSE(readout_place::overlaps(l.sheet, l.picture)) << name;
                EXPECT_GE(l.picture.w, 640) << name << ": the picture is never made smaller than its page";
                if (!c.shrink) {
                    // Seven eighths in whole numbers. At 1920 x 1080 the picture alone is 1440
                    // wide and may go down to 1260: a sheet of 500 leaves 1404 and stands beside
                    // it, while at 1700 only 1184 would be left.
                    EXPECT_GE(l.picture.w * 8, readout_place::fit(c.out_w, c.out_h, 640, 480).w * 7)
                        << name << ": nor by more than an eighth in a window";
                }
                EXPECT_EQ(l.sheet.x < l.picture.x, on_left) << name;
                    if (c.sheet_h + 16 <= c.out_h) {
                    // The sheet lines up with the picture's top or bottom edge to within the 8
                    // pixel margin. This is asked only of sheets that fit with a margin above and
                    // below.
                    EXPECT_EQ(on_top ? l.sheet.y <= l.picture.y + 8 : l.sheet.y + l.sheet.h >= l.picture.y + l.picture.h - 8,
                              true)
                        << name;
                }
            } else {
                // In a corner the sheet may cover part of the picture, which stays where it would
                // be without a sheet.
                EXPECT_EQ(l.picture.x, readout_place::fit(c.out_w, c.out_h, 640, 480).x) << name;
                // For the bottom right corner of 640 x 480 and a sheet of 428 x 323 this gives x =
                // 640 - 8 - 428 = 204 and, below, y = 480 - 8 - 323 = 149.
                EXPECT_EQ(l.sheet.x, on_left ? 8 : c.out_w - 8 - c.sheet_w) << name;
                EXPECT_EQ(l.sheet.y, on_top ? 8 : c.out_h - 8 - c.sheet_h) << name;
            }
        }
    // Where the picture fits whole beside the sheet it keeps the size it has without it.
    readout_place::layout wide = readout_place::arrange(1920, 1080, 640, 480, 428, 323, corner::top_right, true);
    // The full-height picture leaves 1920 - 1440 = 480 columns, more than the 444 that sheet and
    // margins take, so leave to shrink must not be used.
    EXPECT_EQ(wide.picture.w, 1440);
    EXPECT_EQ(wide.picture.h, 1080);
    // No sheet: the letterbox, centred.
    readout_place::layout none = readout_place::arrange(1920, 1080, 640, 480, 0, 0, corner::top_left, true);
    EXPECT_EQ(none.picture.x, 240);
    EXPECT_EQ(none.picture.w, 1440);
}

TEST(ReadoutPlace, AClickCyclesTheFourCorners)
{
    corner c = corner::top_left;
    // Each result feeds the next call; the fourth step has to come back to the starting corner.
    for (corner want : {corner::top_right, corner::bottom_right, corner::bottom_left, corner::top_left}) {
        c = readout_place::next(c);
        EXPECT_EQ(c, want);
    }
}

TEST(ReadoutPlace, FullscreenTypeIsAThirtiethOfTheHeight)
{
    EXPECT_EQ(readout_place::least_type_height(1080, true), 36);
    // The division rounds up: 1081 / 30 is just over 36 and gives 37. Outside fullscreen the
    // answer is 0, which sets no minimum.
    EXPECT_EQ(readout_place::least_type_height(1081, true), 37);
    EXPECT_EQ(readout_place::least_type_height(480, true), 16);
    EXPECT_EQ(readout_place::least_type_height(1080, false), 0);
}

} // namespace
