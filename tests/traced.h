// A recorded trace as its lines, for tests that read whole runs.
#pragma once

#include <sstream>
#include <string>
#include <vector>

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
