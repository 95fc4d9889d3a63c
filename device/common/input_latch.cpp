// SPDX-License-Identifier: MIT
#include "device/common/input_latch.h"

#include <cmath>

namespace input {

namespace {

// Scripted codes belong to no key the backends name, so no repeat takes them for its own.
constexpr int script_key = -2;

// The whole counts toward zero that one poll takes, as many as one event can carry.
int take_whole(double *counts)
{
    double whole = std::trunc(*counts);
    whole = std::fmax(-32768.0, std::fmin(32767.0, whole));
    *counts -= whole;
    return static_cast<int>(whole);
}

} // namespace

void latch::queue(int key, const uint8_t *codes, int length, bool hold)
{
    if (length < 0 || length > 2)
        return;
    if (pending_count_ == pending_size) {
        ++dropped_;
        return;
    }
    pending_input &p = pending_[pending_count_++];
    p.key = key;
    p.length = length;
    p.hold = hold;
    for (int i = 0; i < length; ++i)
        p.codes[i] = codes[i];
}

void latch::put(int key, const uint8_t *codes, int length)
{
    if (length > 0)
        queue(key, codes, length, false);
}

void latch::hold(int key, const uint8_t *codes, int length) { queue(key, codes, length, true); }

// A key that went up repeats no more from now on, and a hold of it still waiting keeps no
// codes: it still ends the repeat of the key held before it, as its press did.
void latch::release(int key)
{
    buffer_.release(key);
    for (int i = 0; i < pending_count_; ++i)
        if (pending_[i].hold && pending_[i].key == key)
            pending_[i].length = 0;
}

void latch::release_all()
{
    buffer_.release_all();
    for (int i = 0; i < pending_count_; ++i)
        if (pending_[i].hold)
            pending_[i].length = -1;
}

void latch::move(double dx, double dy)
{
    pending_x_ += dx;
    pending_y_ += dy;
}

void latch::start_live(uint32_t time)
{
    script_.clear();
    script_polls_ = 0;
    time_ = time;
    no_mouse_ = false;
    playing_ = false;
    start(false);
}

void latch::start_replay(const session_file::log &run)
{
    script_.from(run);
    script_polls_ = run.polls;
    time_ = run.time;
    no_mouse_ = run.no_mouse;
    playing_ = true;
    start(false);
}

void latch::start_again()
{
    // Still playing, the script holds all this run has had and more; otherwise the run's
    // own input is the script, up to the poll it has reached.
    if (!playing_) {
        script_.swap(log_);
        script_polls_ = polls_;
    }
    playing_ = true;
    start(true);
}

void latch::start(bool keep_pending)
{
    if (keep_pending) {
        buffer_.clear();
        count_x_ = count_y_ = 0;
    } else {
        clear();
    }
    polls_ = 0;
    log_.clear();
    script_at_.rewind();
    join(1);
}

latch::mark latch::kept() const
{
    return mark{buffer_, count_x_, count_y_, polls_, log_.size_in_bytes(), log_.last_poll()};
}

void latch::resume(const mark &m)
{
    // As a replay has them: the codes waiting, all the script's, and no key held.
    buffer_.clear();
    keyboard::buffer waiting = m.buffer;
    while (waiting.waiting()) {
        auto code = static_cast<uint8_t>(waiting.take());
        buffer_.put(script_key, &code, 1);
    }
    count_x_ = m.count_x;
    count_y_ = m.count_y;
    polls_ = m.polls;
    log_.assign_start(script_, m.history_bytes, m.history_poll);
    script_at_.seek(m.history_bytes, m.history_poll);
    // A live run logs a held key's repeats when the poll after the mark is answered, and a
    // replay reads them with the arrivals for that poll: those still unread join here.
    join_script(polls_ + 1);
}

bool latch::poll()
{
    ++polls_;
    // The codes the last poll found have been taken by now: a held key repeats if none waits.
    uint8_t repeated[2];
    int n = buffer_.repeat(repeated);
    for (int i = 0; i < n; ++i)
        log_.key(polls_, repeated[i]);
    bool answer = buffer_.waiting();
    join(polls_ + 1);
    return answer;
}

void latch::motion(int *dx, int *dy)
{
    *dx = count_x_;
    *dy = count_y_;
    count_x_ = count_y_ = 0;
}

void latch::clear()
{
    buffer_.clear();
    count_x_ = count_y_ = 0;
    pending_count_ = 0;
    pending_x_ = pending_y_ = 0;
}

bool latch::arrived_while_playing() const
{
    if (!playing_)
        return false;
    for (int i = 0; i < pending_count_; ++i)
        if (!pending_[i].hold && pending_[i].length > 0)
            return true;
    return std::trunc(pending_x_) != 0 || std::trunc(pending_y_) != 0;
}

void latch::cut()
{
    // The script's arrivals for the next poll have joined already: they stay the run's.
    script_.clear();
    script_polls_ = polls_;
    playing_ = false;
}

session_file::log latch::session(const std::string &program) const
{
    session_file::log run;
    run.program = program;
    run.time = time_;
    run.no_mouse = no_mouse_;
    (playing_ ? script_ : log_).to(&run);
    run.polls = reached();
    return run;
}

void latch::join(int64_t poll)
{
    if (playing_)
        join_script(poll);
    else
        join_live(poll);
}

void latch::add_motion(int64_t poll, int dx, int dy)
{
    // the driver counts in 16 bits and wraps, as the recorder's does
    count_x_ = static_cast<int16_t>(count_x_ + dx);
    count_y_ = static_cast<int16_t>(count_y_ + dy);
    log_.motion(poll, dx, dy);
}

void latch::join_live(int64_t poll)
{
    for (int i = 0; i < pending_count_; ++i) {
        const pending_input &p = pending_[i];
        if (p.hold && p.length >= 0)
            buffer_.hold(p.key, p.codes, p.length);
        else if (!p.hold && buffer_.put(p.key, p.codes, p.length))
            for (int c = 0; c < p.length; ++c)
                log_.key(poll, p.codes[c]);
    }
    pending_count_ = 0;
    int dx = take_whole(&pending_x_), dy = take_whole(&pending_y_);
    if (dx != 0 || dy != 0)
        add_motion(poll, dx, dy);
}

void latch::join_script(int64_t poll)
{
    event e{};
    while (script_at_.next_poll() <= poll && script_at_.next(&e)) {
        if (e.motion)
            add_motion(poll, e.dx, e.dy);
        else if (buffer_.put(script_key, &e.code, 1))
            log_.key(poll, e.code);
    }
    // The script's last arrivals, those for the poll after its end, are in: live from here.
    if (poll > script_polls_)
        playing_ = false;
}

latch &live()
{
    static latch the_latch;
    return the_latch;
}

} // namespace input
