// Test code run under the recorder, and a recorded trace read as its lines.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/device.h"
#include "device/record/recorder.h"
#include "testing/recorder_testing.h"

// Opens the detected 640 x 480 mode, for tests that run device calls of their own.
inline void open_vga()
{
    // driver 0 asks for detection; initgraph reads both only while it opens the mode
    int16_t driver = 0, mode = 0;
    dev::initgraph(&driver, &mode, "../bgi");
}

// Runs body under the recorder with the options o; returns the trace of its device calls.
inline std::string traced(const std::function<void()> &body, const record::options &o = {})
{
    return record::trace_entry(
        [&] {
            body();
            return 0;
        },
        o);
}

// The same with the screen opened first, so that body may draw.
inline std::string traced_on_screen(const std::function<void()> &body, const record::options &o = {})
{
    return traced(
        [&] {
            open_vga();
            body();
        },
        o);
}

inline std::vector<std::string> trace_lines(const std::string &trace)
{
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The lines that begin with prefix, e.g. every "int33" call.
inline std::vector<std::string> starting(const std::vector<std::string> &lines, const std::string &prefix)
{
    std::vector<std::string> out;
    for (const std::string &line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    return out;
}

inline std::vector<std::string> starting(const std::string &trace, const std::string &prefix)
{
    return starting(trace_lines(trace), prefix);
}

// The calls of each frame, from its setactivepage to the next; calls before the first
// frame are left out.
inline std::vector<std::vector<std::string>> frames(const std::string &trace)
{
    std::vector<std::vector<std::string>> out;
    for (const std::string &line : trace_lines(trace)) {
        if (line.compare(0, 13, "setactivepage") == 0)
            out.emplace_back();
        if (!out.empty())
            out.back().push_back(line);
    }
    return out;
}
