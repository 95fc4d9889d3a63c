// SPDX-License-Identifier: MIT
// table3d's mouse wrapper against the recorder's scripted driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/device.h"
#include "table/mouse.h"
#include "tests/traced.h"

namespace {

// A copy of the wrapper's public fields, so that they can be compared after the run, when the
// wrapper itself is gone.
struct mouse_fields {
    int present, absolutex, absolutey, left, middle, right, shown;
};

mouse_fields fields(const table3d::mouse &m)
{
    return {m.present, m.absolutex, m.absolutey, m.left, m.middle, m.right, m.shown};
}

record::options no_driver()
{
    record::options o;
    o.no_mouse = true;
    return o;
}

// The fields of a wrapper just constructed.
mouse_fields constructed(std::string *trace, const record::options &o = {})
{
    // The wrapper is a temporary that dies inside the traced run, so its fields have to be copied
    // out within the same expression.
    mouse_fields seen{};
    *trace = traced([&] { seen = fields(table3d::mouse()); }, o);
    return seen;
}

// An int33 trace line holds the function asked for, then AX, BX, CX and DX after the call, printed
// as signed 16-bit numbers. Construction makes three calls in a fixed order: reset, show, read.
TEST(TableMouse, ConstructionResetsShowsAndReads)
{
    std::string t;
    mouse_fields seen = constructed(&t);
    // The recorder's driver: AX = -1 and two buttons on reset, none held, pointer at (320, 175).
    std::vector<std::string> want = {"int33 0 -1 2 0 0", "int33 1 1 2 0 0", "int33 3 3 0 320 175"};
    EXPECT_EQ(trace_lines(t), want);
    EXPECT_EQ(seen.present, 1);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.absolutex, 320);
    EXPECT_EQ(seen.absolutey, 175);
    EXPECT_EQ(seen.left + seen.middle + seen.right, 0);
}

// The reset comes back with AX still 0, so the wrapper sets present to 0 and issues neither the
// show nor the read. Its shown field is 1 all the same, so it does not tell whether a driver is
// there.
TEST(TableMouse, WithoutDriverOnlyTheResetIsIssued)
{
    std::string t;
    mouse_fields seen = constructed(&t, no_driver());
    EXPECT_EQ(trace_lines(t), std::vector<std::string>{"int33 0 0 0 0 0"});
    EXPECT_EQ(seen.present, 0);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.absolutex, 0); // the block starts zero and nothing replied
    EXPECT_EQ(seen.absolutey, 0);
}

struct motion {
    int moved, x, y;
};

// Four readings, one per keyboard poll so that scripted motion arrives between them,
// after the pointer is hidden.
struct motion_run {
    motion motions[4]{};
    // They start at -1, which no check expects, so a run that ended early could not pass for one
    // that read 0.
    int hidden_shown = -1, repeat_x = -1;
    std::string trace;

    explicit motion_run(const record::options &o)
    {
        trace = traced(
            [&] {
                table3d::mouse m;
                m.set_off();
                hidden_shown = m.shown;
                for (motion &r : motions) {
                    // Motion scripted for poll n can be read once poll n - 1 has been answered.
                    // With events at polls 2 and 4, the first reading (after poll 1) gets 10, -3
                    // and the third (after poll 3) gets -7, 0; the second and fourth find nothing.
                    dev::kbhit();
                    r.moved = m.move();
                    r.x = m.get_relativex();
                    r.y = m.get_relativey();
                }
                repeat_x = m.get_relativex();
            },
            o);
    }
};

TEST(TableMouse, MoveReadsAndClearsTheCounts)
{
    record::options o;
    o.mouse = {{2, 10, -3}, {4, -7, 0}};
    const motion_run run(o);
    const motion want[4] = {{1, 10, -3}, {0, 0, 0}, {1, -7, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(run.motions[i].moved, want[i].moved) << i;
        EXPECT_EQ(run.motions[i].x, want[i].x) << i;
        EXPECT_EQ(run.motions[i].y, want[i].y) << i;
    }
    EXPECT_EQ(run.repeat_x, 0);
    EXPECT_EQ(run.hidden_shown, 0);
    std::vector<std::string> calls = starting(run.trace, "int33");
    // Three calls from construction, one to hide the pointer and four from move make eight, so the
    // get_relative methods issue no interrupt of their own. The hide is therefore calls[3], and
    // the readings with motion are calls[4] and calls[6].
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[3], "int33 2 2 0 320 175");
    EXPECT_EQ(calls[4], "int33 11 11 0 10 -3");
    EXPECT_EQ(calls[6], "int33 11 11 0 -7 0");

    o.no_mouse = true; // no driver: the counts read 0 whatever the mouse does
    const motion_run blind(o);
    for (const motion &r : blind.motions) {
        EXPECT_EQ(r.moved, 0);
        EXPECT_EQ(r.x, 0);
        EXPECT_EQ(r.y, 0);
    }
    // The one call is the constructor's reset; set_off and move issue nothing when no driver
    // answered it.
    EXPECT_EQ(starting(blind.trace, "int33").size(), 1u);
}

// Each button field holds its masked bit of BX, not 0 or 1: left is 1, right is 2 and middle is 4,
// so BX = 7 gives 1, 4, 2 in the table's order. The bits above these are ignored, as 0xFFF8 shows.
TEST(TableMouse, ButtonsReadAsTheirBits)
{
    struct button_case {
        uint16_t bx;
        int left, middle, right;
    };
    static const button_case cases[] = {
        {0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 2}, {4, 0, 4, 0}, {7, 1, 4, 2}, {6, 0, 4, 2}, {0xFFF8, 0, 0, 0},
    };
    for (const button_case &c : cases) {
        // No driver answers, so aktual copies the block as it is written here.
        mouse_fields seen{};
        std::string t = traced(
            [&] {
                table3d::mouse m;
                m.regs.bx = c.bx;
                m.regs.cx = 12;
                // Coordinates are taken as signed 16-bit values, so 0xFFFF must come out as -1 and
                // not 65535.
                m.regs.dx = 0xFFFF;
                m.aktual();
                seen = fields(m);
            },
            no_driver());
        EXPECT_EQ(starting(t, "int33").size(), 1u);
        EXPECT_EQ(seen.left, c.left) << c.bx;
        EXPECT_EQ(seen.middle, c.middle) << c.bx;
        EXPECT_EQ(seen.right, c.right) << c.bx;
        EXPECT_EQ(seen.absolutex, 12);
        EXPECT_EQ(seen.absolutey, -1);
    }
}

} // namespace
