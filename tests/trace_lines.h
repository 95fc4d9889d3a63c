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
