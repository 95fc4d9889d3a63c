// SPDX-License-Identifier: MIT
#include "core/trace.h"

#include <charconv>
#include <stdio.h> // putc_unlocked

namespace {

std::FILE *sink = nullptr;
char file_buffer[1 << 18];

// Only this thread writes the trace, so the stream is not locked character by character.
void put(const char *text)
{
    for (; *text; ++text)
        putc_unlocked(*text, sink);
}

} // namespace

namespace trace {

void attach(std::FILE *out)
{
    flush();
    sink = out;
    if (fileno(out) >= 0)
        std::setvbuf(out, file_buffer, _IOFBF, sizeof file_buffer);
}

void detach()
{
    flush();
    sink = nullptr;
}

bool on() { return sink != nullptr; }

void emit(const char *name, std::initializer_list<int32_t> values, const char *text)
{
    if (!sink)
        return;
    put(name);
    for (int32_t v : values) {
        char digits[12];
        std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, v);
        putc_unlocked(' ', sink);
        for (const char *c = digits; c != end.ptr; ++c)
            putc_unlocked(*c, sink);
    }
    if (text) {
        putc_unlocked(' ', sink);
        put(text);
    }
    putc_unlocked('\n', sink);
}

void flush()
{
    if (sink)
        std::fflush(sink);
}

} // namespace trace
