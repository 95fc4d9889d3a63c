// SPDX-License-Identifier: MIT
#include "core/trace.h"

#include <charconv>
#include <cstddef>
#include <stdio.h>     // fwrite_unlocked
#include <stdio_ext.h> // __fbufsize

namespace {

std::FILE *sink = nullptr;
char file_buffer[1 << 18];

constexpr std::ptrdiff_t longest_line = 255; // its line feed included; a longer one is cut

} // namespace

namespace trace {

void attach(std::FILE *out)
{
    flush();
    sink = out;
    // A stream that has no buffer yet takes this one; a memory stream is its own buffer,
    // and a stream that was written to already keeps the buffer it has.
    if (__fbufsize(out) == 0)
        std::setvbuf(out, file_buffer, _IOFBF, sizeof file_buffer);
}

void detach()
{
    flush();
    sink = nullptr;
}

void emit(const char *name, std::initializer_list<int32_t> values, const char *text)
{
    if (!sink)
        return;
    // The call's name and numbers are formatted in place and go to the stream in one write.
    char line[longest_line];
    char *end = line + longest_line - 1;
    char *p = line;
    for (; *name && p < end; ++name)
        *p++ = *name;
    for (int32_t v : values) {
        if (end - p < 12)
            break;
        *p++ = ' ';
        p = std::to_chars(p, end, v).ptr;
    }
    if (text && p < end)
        *p++ = ' ';
    for (; text && *text && p < end; ++text)
        *p++ = *text;
    *p++ = '\n';
    fwrite_unlocked(line, 1, static_cast<size_t>(p - line), sink);
}

void flush()
{
    if (sink)
        std::fflush(sink);
}

} // namespace trace
