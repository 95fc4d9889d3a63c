// SPDX-License-Identifier: MIT
#include "device/common/text_wrap.h"

#include <algorithm>

namespace text_wrap {

namespace {

constexpr int margin = 2; // a terminal table's indent

// Appends line and its newline, without the spaces a short last cell leaves.
void append(std::string *out, std::string_view line)
{
    // A line of spaces alone gives npos and comes out as a bare newline, while spaces inside a
    // line stay.
    size_t end = line.find_last_not_of(' ');
    *out += line.substr(0, end == std::string_view::npos ? 0 : end + 1);
    *out += '\n';
}

} // namespace

std::vector<std::string> lines(std::string_view text, int width)
{
    // At least 1: with a room of 0 the loop that cuts long words would take nothing off and never
    // end.
    const size_t room = static_cast<size_t>(std::max(width, 1));
    std::vector<std::string> out;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        // For the last word find() gives npos, so end becomes the text's size, and the step past
        // it ends the loop.
        size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        at = end + 1;
        // At width 4, "ab abcdefghi" gives "ab", "abcd" and "efgh"; the rest, "i", goes on as an
        // ordinary word that the next one may join.
        while (word.size() > room) { // no room for it whole on any line
            if (!line.empty())
                out.push_back(line);
            line.clear();
            out.emplace_back(word.substr(0, room));
            word.remove_prefix(room);
        }
        // Two spaces in a row, or one at the start, leave an empty word between them.
        if (word.empty())
            continue;
        // The 1 is the joining space: "abc" and "def" share a line of 7, since 3 + 1 + 3 is not
        // over it.
        if (!line.empty() && line.size() + 1 + word.size() > room) {
            out.push_back(line);
            line.clear();
        }
        if (!line.empty())
            line += ' ';
        line += word;
    }
    if (!line.empty() || out.empty())
        out.push_back(line);
    return out;
}

std::vector<cells> beside(std::string_view key, int key_width, std::string_view text, int text_width)
{
    std::vector<std::string> keys = lines(key, key_width), texts = lines(text, text_width);
    std::vector<cells> out(std::max(keys.size(), texts.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        out[i].key = keys[i];
    for (size_t i = 0; i < texts.size(); ++i)
        out[i].text = texts[i];
    return out;
}

int key_column(int widest, int columns)
{
    // For 78 columns the limit is 52 - 2 = 50, so a widest key of 60 gets 50 and the explanations
    // keep 26. The 1 keeps the limit positive in a very narrow table.
    return std::min(widest, std::max(columns * 2 / 3 - gap, 1));
}

std::string for_terminal(std::string_view text, int width)
{
    std::vector<std::string_view> paragraphs;
    for (size_t at = 0; at < text.size();) {
        // A newline at the very end starts no further paragraph, but an empty line in the middle
        // is one: "a\n\nb\n" gives "a", "" and "b".
        size_t end = std::min(text.find('\n', at), text.size());
        paragraphs.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::string out;
    for (size_t i = 0; i < paragraphs.size();) {
        if (paragraphs[i].find('\t') == std::string_view::npos) {
            for (const std::string &line : lines(paragraphs[i], width))
                append(&out, line);
            ++i;
            continue;
        }
        // A table: the run of lines with a key, its column set by the widest of them.
        size_t end = i;
        int widest = 0;
        for (; end < paragraphs.size() && paragraphs[end].find('\t') != std::string_view::npos; ++end)
            widest = std::max(widest, static_cast<int>(paragraphs[end].find('\t')));
        const int columns = width - margin, key_width = key_column(widest, columns);
        // At width 80 with a widest key of 10, the table has 78 columns and the explanations 78 -
        // 10 - 2 = 66, starting after 14 characters.
        const int text_width = std::max(columns - key_width - gap, 1);
        for (; i < end; ++i) {
            std::string_view key = paragraphs[i].substr(0, paragraphs[i].find('\t'));
            // Each line of the run has a tab, so key.size() + 1 is at most the line's length. Only
            // the first tab parts the line; a later one stays in the explanation.
            for (const cells &c : beside(key, key_width, paragraphs[i].substr(key.size() + 1), text_width)) {
                std::string line(static_cast<size_t>(margin), ' ');
                line += c.key;
                // This only pads, never cuts: beside() has wrapped the key to key_width. Where the
                // explanation is empty, append() takes the padding off again.
                line.resize(static_cast<size_t>(margin + key_width + gap), ' ');
                line += c.text;
                append(&out, line);
            }
        }
    }
    return out;
}

} // namespace text_wrap
