// SPDX-License-Identifier: MIT
// The trace of device calls: one line per call, written through a buffer.
// Off unless the recorder attaches a stream.
#pragma once

#include <cstdio>

namespace trace {

void attach(std::FILE *out); // later calls are traced to out
void detach();               // flushes; later calls are not traced
void emit(const char *format, ...) __attribute__((format(printf, 1, 2)));
void flush();

} // namespace trace
