// SPDX-License-Identifier: MIT
#include "core/trace.h"

#include <cstdarg>

namespace {

std::FILE *sink = nullptr;
char buffer[1 << 16];
size_t used = 0;
constexpr size_t longest_line = 256;

} // namespace

namespace trace {

void attach(std::FILE *out)
{
    flush();
    sink = out;
}

void detach()
{
    flush();
    sink = nullptr;
}

void emit(const char *format, ...)
{
    if (!sink)
        return;
    if (used + longest_line > sizeof buffer)
        flush();
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer + used, longest_line - 1, format, args);
    va_end(args);
    if (n < 0)
        return;
    used += static_cast<size_t>(n) < longest_line - 1 ? static_cast<size_t>(n) : longest_line - 2;
    buffer[used++] = '\n';
}

void flush()
{
    if (sink && used)
        std::fwrite(buffer, 1, used, sink);
    if (sink)
        std::fflush(sink);
    used = 0;
}

} // namespace trace
