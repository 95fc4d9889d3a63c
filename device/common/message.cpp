// SPDX-License-Identifier: MIT
#include "device/common/message.h"

#include <algorithm>
#include <vector>

namespace message {

namespace {

// Makes typed arguments fit for one-line messages and proposes known options near a mistyped one.
// Quoting wraps the escaped text; a suggestion ignores leading dashes on both sides, measures the
// known names by edit distance and keeps those tied for the smallest. Nothing is kept between
// calls, and case is ignored for A to Z alone.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string_view without_dashes(std::string_view name)
{
    while (!name.empty() && name.front() == '-')
        name.remove_prefix(1);
    return name;
}

// Letters to change, insert, delete or swap with their neighbour to turn a into b, case
// aside (the optimal string alignment distance).
size_t edits(std::string_view a, std::string_view b)
{
    const size_t w = b.size() + 1;
    // Cell i * w + j holds the distance between the first i letters of a and the first j of b, so
    // the last cell is the answer.
    std::vector<size_t> d((a.size() + 1) * w);
    for (size_t i = 0; i <= a.size(); ++i)
        for (size_t j = 0; j <= b.size(); ++j) {
            size_t &here = d[i * w + j];
            if (i == 0 || j == 0) {
                here = i + j;
                continue;
            }
            const size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            here = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1, d[(i - 1) * w + j - 1] + change});
            // Two neighbours swapped cost one edit, where changing both would cost two: pn against
            // np gives 1.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                here = std::min(here, d[(i - 2) * w + j - 2] + 1);
        }
    return d.back();
}

bool begins(std::string_view name, std::string_view start)
{
    return start.size() <= name.size() && edits(name.substr(0, start.size()), start) == 0;
}

} // namespace

std::string escaped(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; as unsigned they go out unchanged.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else if (byte < 0x20 || byte == 0x7F)
            out += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
        else
            out += c;
    }
    return out;
}

std::string quoted(std::string_view text)
{
    std::string out(1, '\'');
    out += escaped(text);
    out += '\'';
    return out;
}

std::string did_you_mean(std::string_view typed, std::span<const std::string_view> known)
{
    const std::string_view letters = without_dashes(typed);
    if (letters.empty())
        return {};
    const size_t most = std::max<size_t>(1, letters.size() / 3);
    size_t best = most + 1;
    std::vector<std::string_view> nearest;
    for (std::string_view name : known) {
        // No fewer edits than the lengths differ, and no longer word begins a name: a word
        // read from a session file, megabytes long, is no near miss and is not compared.
        if (letters.size() > without_dashes(name).size() + most)
            continue;
        size_t d = edits(letters, without_dashes(name));
        if (d > most && letters.size() >= 2 && begins(without_dashes(name), letters))
            d = most; // the start of a longer name is as near as a typing slip
        if (d > most)
            continue;
        if (d < best) {
            nearest.clear();
            best = d;
        }
        if (d == best)
            nearest.push_back(name);
    }
    if (nearest.empty())
        return {};
    std::string out = "; did you mean ";
    for (size_t i = 0; i < nearest.size(); ++i)
        out += std::string(i == 0 ? "" : i + 1 == nearest.size() ? " or " : ", ") + std::string(nearest[i]);
    return out + "?";
}

std::string did_you_mean(std::string_view typed, std::initializer_list<std::string_view> known)
{
    return did_you_mean(typed, std::span<const std::string_view>(known.begin(), known.size()));
}

} // namespace message
