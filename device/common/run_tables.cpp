// SPDX-License-Identifier: MIT
#include "device/common/run_tables.h"

#include <cstring>

#include "core/lab.h"
#include "device/common/input_latch.h"
#include "device/common/lab_tables.h"

namespace run_tables {

namespace {

struct taken {
    writer write = nullptr;
    int64_t last = 0;
    int64_t written = 0; // the last row written, numbered as the recorder numbers them
    int64_t impacts = 0; // the lab's count at that row
};

taken t;

void header(table which, const char *text) { t.write(which, text, static_cast<int>(std::strlen(text))); }

// An impact is in the frame that the next poll ends; past the last row it has none.
void impact_row(const lab::hit &h)
{
    const int64_t frame = input::live().polls() + 1;
    char row[lab_tables::row_size];
    if (t.write && frame <= t.last)
        t.write(table::impacts, row, lab_tables::impact(row, frame, h));
}

} // namespace

void begin(writer write, int64_t last)
{
    t = taken{write, last, 0, 0};
    header(table::lab, lab_tables::totals_header);
    header(table::impacts, lab_tables::impacts_header);
    header(table::balls, lab_tables::balls_header);
    lab::listen(impact_row);
}

void at_poll(int64_t polls)
{
    const int64_t frame = polls + 1;
    if (!t.write || frame > t.last || frame <= t.written)
        return;
    t.written = frame;
    const lab::reading r = lab::read();
    char row[lab_tables::row_size];
    t.write(table::lab, row, lab_tables::totals(row, frame, r, r.impacts - t.impacts));
    t.impacts = r.impacts;
    if (frame > t.last - balls_span)
        for (int i = 0; i < r.balls; ++i)
            t.write(table::balls, row, lab_tables::ball(row, frame, i, lab::ball(i)));
}

void end()
{
    if (t.write)
        lab::listen(nullptr);
    t = taken{};
}

bool taking() { return t.write != nullptr; }

} // namespace run_tables
