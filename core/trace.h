// SPDX-License-Identifier: MIT
// The trace of device calls: one line per call, the call's name and its integer
// arguments, written straight into the stream. Off unless the recorder attaches one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace trace {

// Later calls are traced to out. A stream with no buffer yet, one that nothing was written
// to (a file, a device or standard output just opened), is given the trace's own large
// buffer with setvbuf: the recorder attaches each stream before it writes to it, and closes
// it, or writes nothing more to it, before it attaches another. Other streams, a memory
// stream among them, keep their own buffers.
void attach(std::FILE *out);
void detach(); // flushes; later calls are not traced

// The line of one call: its name, the numbers in decimal and then text if given, each
// after one space. The line is formatted on the stack and handed to the stream in one write.
void emit(const char *name, std::initializer_list<int32_t> values = {}, const char *text = nullptr);
void flush();

} // namespace trace
