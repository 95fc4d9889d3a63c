// SPDX-License-Identifier: MIT
// Each event is a header, the poll's distance from the last event's poll shifted left once
// with the low bit set for motion, then a key's code as one byte or the motion's two
// counts zigzagged; every number is written seven bits a byte, low bits first.
#include "device/common/history.h"

#include <algorithm>
#include <cstdint>

#include "device/common/session_file.h"

namespace input {

namespace {

constexpr size_t reserved = 64 * 1024; // some 30 000 keys before the first growth

uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

bool read_number(const std::vector<uint8_t> &bytes, size_t *at, uint64_t *out)
{
    uint64_t value = 0;
    for (int shift = 0; *at < bytes.size() && shift < 64; shift += 7) {
        uint8_t b = bytes[(*at)++];
        value |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            *out = value;
            return true;
        }
    }
    return false;
}

// The event at *at, whose poll counts on from poll; *at moves past it.
bool decode(const std::vector<uint8_t> &bytes, size_t *at, int64_t poll, event *out)
{
    uint64_t head = 0, dx = 0, dy = 0;
    if (!read_number(bytes, at, &head))
        return false;
    out->poll = poll + static_cast<int64_t>(head >> 1);
    out->motion = head & 1;
    if (!out->motion) {
        if (*at >= bytes.size())
            return false;
        out->code = bytes[(*at)++];
        return true;
    }
    if (!read_number(bytes, at, &dx) || !read_number(bytes, at, &dy))
        return false;
    out->dx = static_cast<int>(unzigzag(dx));
    out->dy = static_cast<int>(unzigzag(dy));
    return true;
}

} // namespace

history::history() { bytes_.reserve(reserved); }

bool history::assign(const uint8_t *bytes, size_t size)
{
    clear();
    bytes_.assign(bytes, bytes + size);
    size_t at = 0;
    int64_t poll = 0;
    while (at < bytes_.size()) {
        // Checked before decode() adds them up: no poll past a session's, no count past an int.
        size_t head_at = at;
        uint64_t head = 0, count = 0;
        bool whole = read_number(bytes_, &at, &head) && (head >> 1) <= static_cast<uint64_t>(session_file::poll_max - poll);
        for (int i = 0; whole && (head & 1) && i < 2; ++i)
            whole = read_number(bytes_, &at, &count) && count <= 0xFFFFFFFFu;
        event e{};
        at = head_at;
        if (!whole || !decode(bytes_, &at, poll, &e)) {
            clear();
            return false;
        }
        poll = e.poll;
    }
    last_poll_ = poll;
    return true;
}

void history::assign_start(const history &from, size_t bytes, int64_t last_poll)
{
    bytes_.assign(from.bytes_.begin(), from.bytes_.begin() + static_cast<std::ptrdiff_t>(bytes));
    last_poll_ = last_poll;
}

void history::clear()
{
    bytes_.clear();
    last_poll_ = 0;
}

void history::number(uint64_t value)
{
    while (value >= 0x80) {
        bytes_.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(value));
}

void history::header(int64_t poll, bool motion)
{
    int64_t distance = std::max<int64_t>(poll - last_poll_, 0);
    last_poll_ += distance;
    number(static_cast<uint64_t>(distance) << 1 | (motion ? 1 : 0));
}

void history::key(int64_t poll, uint8_t code)
{
    header(poll, false);
    bytes_.push_back(code);
}

void history::motion(int64_t poll, int dx, int dy)
{
    header(poll, true);
    number(zigzag(dx));
    number(zigzag(dy));
}

int64_t history::reader::next_poll() const
{
    size_t at = at_;
    event e{};
    return decode(from_->bytes_, &at, poll_, &e) ? e.poll : INT64_MAX;
}

bool history::reader::next(event *out)
{
    size_t at = at_;
    if (!decode(from_->bytes_, &at, poll_, out))
        return false;
    at_ = at;
    poll_ = out->poll;
    return true;
}

void history::to(session_file::log *out) const
{
    out->keys.clear();
    out->motion.clear();
    reader r(*this);
    for (event e{}; r.next(&e);) {
        if (e.motion)
            out->motion.push_back({e.poll, e.dx, e.dy});
        else
            out->keys.push_back({e.poll, e.code});
    }
}

void history::from(const session_file::log &in)
{
    clear();
    session_file::in_poll_order(
        in, [this](const session_file::key_event &k) { key(k.poll, k.code); },
        [this](const session_file::mouse_event &m) { motion(m.poll, m.dx, m.dy); });
}

} // namespace input
