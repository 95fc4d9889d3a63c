// SPDX-License-Identifier: MIT
// The headless backend: a screen nobody sees, keys and mouse motion that arrive by
// kbhit count, a clock that advances by the pauses, a speaker that stays silent.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/canvas.h"
#include "core/lab.h"
#include "core/platform.h"
#include "core/run.h"
#include "device/common/images.h"
#include "device/common/lab_tables.h"
#include "device/record/run_state.h"

namespace {

constexpr int64_t never = INT64_MAX;

// The GIF's clock counts in sixthousandths of a second, in which a refresh of the window
// (1/60 s), a millisecond and a hundredth are all whole.
constexpr int64_t per_refresh = 100, per_ms = 6, per_hundredth = 60;
constexpr int64_t shortest_image = 2; // hundredths: viewers slow shorter images down
constexpr int64_t longest_image = 65535; // hundredths: the most a GIF's delay holds

struct state {
    bool running = false;
    bool graphics = true;
    bool mouse = true;
    uint32_t time = 0;
    int64_t limit = never; // the last kbhit call that is answered

    // Scripted keys in order of arrival; those in [taken, arrived) wait in the buffer.
    std::vector<record::key_event> keys;
    size_t taken = 0, arrived = 0;
    std::vector<record::mouse_event> motion;
    size_t motion_arrived = 0;
    int64_t next_arrival = never; // the poll for which the next scripted event is due

    int64_t polls = 0;
    uint64_t clock_ms = 0;
    int count_x = 0, count_y = 0; // the driver's motion counters

    images::gif_stream *gif = nullptr;
    int64_t every = 1;
    std::FILE *lab = nullptr;
    std::FILE *balls = nullptr;
    std::FILE *hits = nullptr;
    int64_t impacts = 0; // the lab's count at the row before
    int64_t to_next_image = 1;
    uint64_t clock_at_poll = 0; // the clock when the last poll was answered
    int64_t polls_end = 0;      // where the answered polls end on the GIF's clock
    int64_t shown = 0;          // hundredths given to the images kept so far
};

state s;

void arrive(int64_t poll)
{
    while (s.arrived < s.keys.size() && s.keys[s.arrived].poll <= poll)
        ++s.arrived;
    while (s.motion_arrived < s.motion.size() && s.motion[s.motion_arrived].poll <= poll) {
        // the driver counts in 16 bits and wraps
        s.count_x = static_cast<int16_t>(s.count_x + s.motion[s.motion_arrived].dx);
        s.count_y = static_cast<int16_t>(s.count_y + s.motion[s.motion_arrived].dy);
        ++s.motion_arrived;
    }
    s.next_arrival = never;
    if (s.arrived < s.keys.size())
        s.next_arrival = s.keys[s.arrived].poll;
    if (s.motion_arrived < s.motion.size())
        s.next_arrival = std::min(s.next_arrival, s.motion[s.motion_arrived].poll);
}

// Events by poll; a stable sort keeps the order given within a poll.
template <class event> std::vector<event> in_arrival_order(std::vector<event> events)
{
    std::stable_sort(events.begin(), events.end(), [](const event &a, const event &b) { return a.poll < b.poll; });
    return events;
}

// One row of the lab readout per answered poll, with the impacts since the row before (for
// the first, since the start).
void lab_row(int64_t poll)
{
    lab::reading r = lab::read();
    char row[lab_tables::row_size];
    lab_tables::put(s.lab, row, lab_tables::totals(row, poll, r, r.impacts - s.impacts));
    s.impacts = r.impacts;
}

// A row per watched ball per answered poll, in the order the program watches them.
void ball_rows(int64_t poll)
{
    const int count = lab::read().balls;
    char row[lab_tables::row_size];
    for (int i = 0; i < count; ++i)
        lab_tables::put(s.balls, row, lab_tables::ball(row, poll, i, lab::ball(i)));
}

// An impact belongs to the row of the poll that ends its frame; one in the frame whose
// poll is not answered has no row, and so none of its own.
void hit_row(const lab::hit &h)
{
    char row[lab_tables::row_size];
    if (s.running && s.hits && s.polls < s.limit)
        lab_tables::put(s.hits, row, lab_tables::impact(row, s.polls + 1, h));
}

// The GIF plays at the window's pace: a poll lasts a refresh, or the pauses the program
// made since the poll before where they are longer, and each kept image is shown until
// its polls end, rounded half up to hundredths, less what the images before it were given.
void gif_image()
{
    const int64_t paused = static_cast<int64_t>(s.clock_ms - s.clock_at_poll);
    s.clock_at_poll = s.clock_ms;
    s.polls_end += std::max(per_refresh, paused * per_ms);
    if (--s.to_next_image != 0)
        return;
    s.to_next_image = s.every;
    const int64_t ends = (s.polls_end + per_hundredth / 2) / per_hundredth;
    const int64_t delay = std::max(shortest_image, ends - s.shown);
    s.shown += delay;
    const canvas::mode &m = canvas::current();
    const int shown_for = static_cast<int>(std::min(delay, longest_image));
    s.gif->add(canvas::page(canvas::visual_page()), m.width, m.height, shown_for);
}

// Outside a recorded run (a test drawing straight through the device calls) there is
// nobody to hand the end of the program to, so it ends the process as a program would.
[[noreturn]] void end_run(int status)
{
    if (s.running)
        throw core::stop{status};
    std::fflush(stdout);
    std::exit(status);
}

} // namespace

namespace record::run_state {

void begin(const options &opts, images::gif_stream *gif, const tables &t)
{
    s = state{};
    s.running = true;
    s.graphics = !opts.no_graphics;
    s.mouse = !opts.no_mouse;
    s.time = opts.time;
    s.limit = opts.polls;
    s.keys = in_arrival_order(opts.keys);
    s.motion = in_arrival_order(opts.mouse);
    s.gif = gif;
    s.lab = t.lab;
    s.balls = t.balls;
    s.hits = t.impacts;
    if (s.lab)
        std::fputs(lab_tables::totals_header, s.lab);
    if (s.balls)
        std::fputs(lab_tables::balls_header, s.balls);
    if (s.hits) {
        std::fputs(lab_tables::impacts_header, s.hits);
        lab::listen(hit_row);
    }
    s.every = opts.every > 0 ? opts.every : 1;
    s.to_next_image = s.every;
    arrive(1);
}

void end()
{
    if (s.hits)
        lab::listen(nullptr);
    int64_t polls = polls_answered();
    uint64_t clock = s.clock_ms;
    s = state{};
    s.polls = polls;
    s.clock_ms = clock;
}

int64_t polls_answered() { return s.polls < s.limit ? s.polls : s.limit; }
// Asked by the tests alone: tests/include/testing/run_state_testing.h declares them.
bool active() { return s.running; }
uint64_t clock_ms() { return s.clock_ms; }

} // namespace record::run_state

namespace platform {

bool open_screen(int, int) { return s.graphics; }
void close_screen() {}
void present(const uint8_t *, int, int) {}

void fail(int status) { end_run(status); }

int key_waiting()
{
    int64_t poll = ++s.polls;
    if (poll > s.limit)
        end_run(0);
    if (s.lab)
        lab_row(poll);
    if (s.balls)
        ball_rows(poll);
    if (s.gif)
        gif_image();
    int waiting = s.taken < s.arrived ? 1 : 0;
    if (poll + 1 >= s.next_arrival)
        arrive(poll + 1);
    return waiting;
}

int read_key()
{
    if (s.taken < s.arrived)
        return s.keys[s.taken++].code;
    // No key can come while the program waits: keys arrive only with kbhit calls.
    if (!s.running) {
        std::fputs("getch would wait for ever: no key is waiting\n", stderr);
        std::abort();
    }
    end_run(0);
}

// Keys that arrived and were not read are gone; those scripted for later polls still come.
void reset_input()
{
    s.taken = s.arrived;
    s.count_x = s.count_y = 0;
}

void pause(unsigned ms) { s.clock_ms += ms; }
uint32_t clock_seconds() { return s.time; }
void tone(unsigned) {}
void tone_off() {}

bool mouse_installed() { return s.mouse; }
int mouse_buttons() { return 2; }
void mouse_show(bool) {}

void mouse_state(int *x, int *y, int *buttons)
{
    *x = 320;
    *y = 175;
    *buttons = 0;
}

void mouse_motion(int *dx, int *dy)
{
    *dx = s.count_x;
    *dy = s.count_y;
    s.count_x = s.count_y = 0;
}

} // namespace platform
