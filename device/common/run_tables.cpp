// SPDX-License-Identifier: MIT
#include "device/common/run_tables.h"

#include "core/lab.h"
#include "device/common/input_latch.h"
#include "device/common/lab_tables.h"

namespace run_tables {

namespace {

struct taken {
    bool on = false;
    streams out;
    int64_t last = 0;
    int64_t written = 0; // the last row written, numbered as the recorder numbers them
    int64_t impacts = 0; // the lab's count at that row
};

taken t;

// An impact is in the frame that the next poll ends; past the last row it has none.
void impact_row(const lab::hit &h)
{
    const int64_t frame = input::live().polls() + 1;
    if (t.on && t.out.impacts && frame <= t.last)
        lab_tables::write_impact(t.out.impacts, frame, h);
}

} // namespace

void begin(const streams &out, int64_t last)
{
    t = taken{true, out, last, 0, 0};
    if (out.lab)
        std::fputs(lab_tables::totals_header, out.lab);
    if (out.balls)
        std::fputs(lab_tables::balls_header, out.balls);
    if (out.impacts) {
        std::fputs(lab_tables::impacts_header, out.impacts);
        lab::listen(impact_row);
    }
}

void at_poll(int64_t polls)
{
    const int64_t frame = polls + 1;
    if (!t.on || frame > t.last || frame <= t.written)
        return;
    t.written = frame;
    const lab::reading r = lab::read();
    if (t.out.lab)
        lab_tables::write_totals(t.out.lab, frame, r, r.impacts - t.impacts);
    t.impacts = r.impacts;
    if (t.out.balls && frame > t.last - balls_span)
        for (int i = 0; i < r.balls; ++i)
            lab_tables::write_ball(t.out.balls, frame, i, lab::ball(i));
}

void end()
{
    if (t.on && t.out.impacts)
        lab::listen(nullptr);
    t = taken{};
}

bool taking() { return t.on; }

} // namespace run_tables
