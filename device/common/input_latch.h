// SPDX-License-Identifier: MIT
// Input as a program sees it, for the backends that take live input (the window's and the
// web page's go through it). Key presses and mouse motion arrive whenever the backend's events come;
// they wait here and join the 16-code key buffer and the mouse driver's motion counters
// together when a keyboard poll returns, as arriving just before the next poll, the way
// the recorder's scripted input arrives. The typematic repeats a held key at the start of a poll, once the program has
// taken the codes the last poll found, as arriving at that poll. What joined is kept in
// the run's history by poll, so the run can be written as a session and made again; a
// run can instead play a script up to its last poll: input that arrives meanwhile waits
// until the runs cut the script where the program stands (cut()), and joins after that.
#pragma once

#include <cstdint>
#include <string>

#include "device/common/history.h"
#include "device/common/keyboard.h"
#include "device/common/session_file.h"

namespace input {

class latch {
public:
    latch() = default;
    latch(const latch &) = delete; // the script's reader points into it
    latch &operator=(const latch &) = delete;

    // From the backend's events, at any time; while a script plays they wait for a cut. The
    // meanings are keyboard::buffer's: codes and holds take effect when the next poll
    // returns, a release at once.
    void put(int key, const uint8_t *codes, int length);
    void hold(int key, const uint8_t *codes, int length);
    void press(int key, const uint8_t *codes, int length)
    {
        put(key, codes, length);
        hold(key, codes, length);
    }
    void release(int key);
    void release_all();
    void move(double dx, double dy); // in the driver's counts; fractions are carried over

    // How the next run begins, each time before the program's entry: each starts the
    // poll count and lets the input for the first poll join.
    void start_live(uint32_t time);                  // new input, this clock reading, a driver
    void start_replay(const session_file::log &run); // run's input up to its polls, then live
    void start_again(); // this run's input so far, and any of its script still to play; input
                        // waiting for a cut still waits

    // The run's state at a keyboard poll, for a checkpoint: the 16-code buffer, the driver's
    // counters, the polls answered and where the history stands; the history itself stays
    // one and is not copied. Input still pending belongs to no poll yet and is not part of it.
    struct mark {
        keyboard::buffer buffer;
        int count_x, count_y;
        int64_t polls;
        size_t history_bytes;
        int64_t history_poll;
    };
    mark kept() const;
    // Right after start_again(), the run as it stood at a mark of its own: the history up to
    // there, and the script read on from there.
    void resume(const mark &m);

    // At each keyboard poll, once it may be answered: the held key repeats if none of its
    // codes waits, the answer is whether a code waits, then what arrived since the last
    // poll joins, logged as arriving at the next.
    bool poll();
    bool waiting() const { return buffer_.waiting(); }
    int take() { return buffer_.take(); }
    void motion(int *dx, int *dy); // the driver's counters, then cleared
    // No code waits, the counters are empty, no key is held and nothing arrived.
    void clear();

    // A script plays and input arrived that would join the run: codes or whole counts.
    bool arrived_while_playing() const;
    // The script ends where the program stands: the polls after this one are the live
    // input's, and the script's frames ahead are no longer the run's.
    void cut();
    // Presses dropped since the last call because pending_size of them waited already.
    int take_dropped() { int n = dropped_; dropped_ = 0; return n; }

    int64_t polls() const { return polls_; } // answered in this run
    // The last poll of the run: while a script plays, the script's end, ahead of the polls
    // answered so far.
    int64_t reached() const { return playing_ && script_polls_ > polls_ ? script_polls_ : polls_; }
    bool playing() const { return playing_; }
    uint32_t time() const { return time_; }
    bool no_mouse() const { return no_mouse_; }
    // The run as a session file holds it, up to reached(): while a script plays, the
    // script (this run's own input, or the session replayed), whatever poll the program
    // stands at. Allocates, so only for writing one.
    session_file::log session(const std::string &program) const;

    // A press is a put and a hold, and no more than 16 codes join at one poll: presses
    // past this many between two polls are dropped.
    static constexpr int pending_size = 4 * keyboard::buffer_size;

private:
    void start(bool keep_pending);
    void join(int64_t poll);
    void join_live(int64_t poll);
    void join_script(int64_t poll);
    void add_motion(int64_t poll, int dx, int dy);

    struct pending_input {
        int key;
        uint8_t codes[2];
        int length;
        bool hold; // a hold, or else a put
    };
    void queue(int key, const uint8_t *codes, int length, bool hold);

    pending_input pending_[pending_size] = {};
    int pending_count_ = 0;
    int dropped_ = 0;
    double pending_x_ = 0, pending_y_ = 0;

    keyboard::buffer buffer_;
    int count_x_ = 0, count_y_ = 0; // the driver's counters, 16 bits that wrap
    int64_t polls_ = 0;
    uint32_t time_ = 0;
    bool no_mouse_ = false;
    history log_;

    history script_;
    history::reader script_at_{script_};
    int64_t script_polls_ = 0;
    bool playing_ = false;
};

// The one latch of a backend that takes live input (the window's, the web page's): its key
// and mouse events go in here, and its keyboard polls and the mouse driver read it.
latch &live();

} // namespace input
