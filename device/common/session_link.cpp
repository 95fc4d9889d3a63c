// SPDX-License-Identifier: MIT
// The bytes: "BS" and format 1, then the program's name as its length and its letters,
// then the clock reading, the polls, the frame, the flags (1: no mouse driver) and the
// length of the history, each a number written seven bits a byte, low bits first, as
// input::history writes its numbers; then the history's bytes, which end the link.
#include "device/common/session_link.h"

#include <cinttypes>
#include <cstdio>

#include "device/common/history.h"

namespace session_link {

namespace {

constexpr uint8_t mark[] = {'B', 'S', 1};
constexpr uint64_t no_mouse_flag = 1;

void number(std::vector<uint8_t> *out, uint64_t value)
{
    while (value >= 0x80) {
        out->push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out->push_back(static_cast<uint8_t>(value));
}

struct cursor {
    const uint8_t *at, *end;
    bool number(uint64_t *out)
    {
        uint64_t value = 0;
        for (int shift = 0; at < end && shift < 64; shift += 7) {
            uint8_t b = *at++;
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                *out = value;
                return true;
            }
        }
        return false;
    }
};

bool damaged(std::string *error, const char *why)
{
    *error = std::string("the link is damaged: ") + why;
    return false;
}

} // namespace

std::vector<uint8_t> pack(const session_file::log &run, int64_t frame)
{
    std::vector<uint8_t> out(mark, mark + sizeof mark);
    number(&out, run.program.size());
    out.insert(out.end(), run.program.begin(), run.program.end());
    number(&out, run.time);
    number(&out, static_cast<uint64_t>(run.polls));
    number(&out, static_cast<uint64_t>(frame));
    number(&out, run.no_mouse ? no_mouse_flag : 0);
    input::history events;
    events.from(run);
    number(&out, events.bytes().size());
    out.insert(out.end(), events.bytes().begin(), events.bytes().end());
    return out;
}

bool unpack(const uint8_t *bytes, size_t size, const std::string &program, session_file::log *run, int64_t *frame,
            std::string *error)
{
    cursor c{bytes, bytes + size};
    for (uint8_t m : mark)
        if (c.at == c.end || *c.at++ != m)
            return damaged(error, "it is no ballsim link of this version");
    uint64_t name_length = 0, time = 0, polls = 0, shown = 0, flags = 0, length = 0;
    if (!c.number(&name_length) || name_length > static_cast<uint64_t>(c.end - c.at))
        return damaged(error, "its program's name is cut short");
    std::string name(reinterpret_cast<const char *>(c.at), name_length);
    c.at += name_length;
    if (!c.number(&time) || !c.number(&polls) || !c.number(&shown) || !c.number(&flags) || !c.number(&length))
        return damaged(error, "its numbers are cut short");
    input::history events;
    if (length != static_cast<uint64_t>(c.end - c.at) || !events.assign(c.at, static_cast<size_t>(length)))
        return damaged(error, "its keys and motion are not whole");

    // The text of the session file it holds, with the numbers as they came, for the reader
    // to hold against its ranges.
    session_file::log held;
    events.to(&held);
    std::string text = name + "\n--time " + std::to_string(time) + "\n";
    if (flags & no_mouse_flag)
        text += "--no-mouse\n";
    char line[64];
    session_file::in_poll_order(
        held,
        [&](const session_file::key_event &k) {
            std::snprintf(line, sizeof line, "--key %" PRId64 ":%d\n", k.poll, k.code);
            text += line;
        },
        [&](const session_file::mouse_event &m) {
            std::snprintf(line, sizeof line, "--mouse %" PRId64 ":%d:%d\n", m.poll, m.dx, m.dy);
            text += line;
        });
    text += "--polls " + std::to_string(polls) + "\n";
    arguments::list args;
    if (!session_file::split(std::move(text), "link", &args, error) ||
        !session_file::read_run(args.items, program, run, error))
        return false;
    if (flags & ~no_mouse_flag)
        return damaged(error, "it holds flags of a later version");
    if (shown > polls)
        return damaged(error, "its frame is past the session's end");
    *frame = static_cast<int64_t>(shown);
    return true;
}

} // namespace session_link
