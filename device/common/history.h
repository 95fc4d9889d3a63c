// SPDX-License-Identifier: MIT
// The input of a run as it reached the program: each key code and each poll's mouse
// motion with the poll it arrived at, packed into bytes (a key in two, a poll's motion in
// about four), so that a run of hours holds a few hundred kilobytes and writes its session
// file from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace session_file {
struct log;
}

namespace input {

struct event {
    int64_t poll;     // arrives just before this kbhit call (counted from 1)
    bool motion;      // mouse motion, or else a key
    uint8_t code = 0; // a key's code
    int dx = 0, dy = 0;
};

class history {
public:
    history(); // room for a long run, taken once: adding grows it only past that
    void clear();
    void swap(history &other) { bytes_.swap(other.bytes_), std::swap(last_poll_, other.last_poll_); }

    // Events come in arrival order: a poll never before the last one added.
    void key(int64_t poll, uint8_t code);
    void motion(int64_t poll, int dx, int dy);
    size_t size_in_bytes() const { return bytes_.size(); }
    int64_t last_poll() const { return last_poll_; }
    // The first bytes of from, to the end of an event whose poll was last_poll: what this
    // history held at that point of the same run. Allocates only past its room.
    void assign_start(const history &from, size_t bytes, int64_t last_poll);

    // The packed bytes, and back: false, leaving the history empty, for bytes that end
    // inside an event or hold a poll past any run's or a count past an int.
    const std::vector<uint8_t> &bytes() const { return bytes_; }
    bool assign(const uint8_t *bytes, size_t size);

    // The events in the order they were added.
    class reader {
    public:
        explicit reader(const history &from) : from_(&from) {}
        void rewind() { at_ = 0, poll_ = 0; }
        // The poll of the next event; INT64_MAX at the end.
        int64_t next_poll() const;
        bool next(event *out);
        // Where the reader stands: the bytes read and the poll of the last event read.
        size_t at() const { return at_; }
        int64_t poll() const { return poll_; }
        void seek(size_t at, int64_t poll) { at_ = at, poll_ = poll; }

    private:
        const history *from_;
        size_t at_ = 0;
        int64_t poll_ = 0;
    };

    // The keys and motion as a session file lists them; and back, merged in poll order
    // with a poll's keys before its motion.
    void to(session_file::log *out) const;
    void from(const session_file::log &in);

private:
    void header(int64_t poll, bool motion);
    void number(uint64_t value);

    std::vector<uint8_t> bytes_;
    int64_t last_poll_ = 0;
};

} // namespace input
