// SPDX-License-Identifier: MIT
// Text wrapping: lines cut at spaces and as full as the next word allows, words longer
// than a line cut, two-column tables, and the --help layout a terminal shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/common/text_wrap.h"

namespace {

// Each line in brackets, so that no line and one empty line differ.
std::string bracketed(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &line : lines)
        out += "[" + line + "]";
    return out;
}

std::vector<std::string> words(const std::string &text)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

TEST(TextWrap, LinesCutAtSpacesAndLongWordsCut)
{
    static const struct {
        const char *text;
        int width;
        const char *want;
    } cases[] = {
        {"", 10, "[]"}, // one empty line, so that an empty effect still takes a row
        {"word", 10, "[word]"},
        {"one two three", 7, "[one two][three]"}, // "one two" fits exactly
        {"one two three", 6, "[one][two][three]"},
        {"one two three", 13, "[one two three]"},
        {"  one   two  ", 20, "[one two]"},                      // runs of spaces are one
        {"abcdefghijklmnop qr", 7, "[abcdefg][hijklmn][op qr]"}, // the cut word's rest goes on
        {"ab abcdefghij", 4, "[ab][abcd][efgh][ij]"},            // a long word starts a line of its own
        {"x abcdefgh", 4, "[x][abcd][efgh]"},                    // and leaves no empty line behind
        {"abc", 0, "[a][b][c]"},                                 // a width below 1 is 1, never a hang
        {"a b", -3, "[a][b]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bracketed(text_wrap::lines(c.text, c.width)), c.want) << "'" << c.text << "' in " << c.width;
}

// On ordinary text at every width from its longest word's up: no line too long, no word
// lost or split, and each line as full as it can be: the next line's first word would not
// have fitted on it.
TEST(TextWrap, LinesAreFullAndKeepEveryWord)
{
    static const char *const texts[] = {
        "show, hide the lab readout over the picture: frame, kinetic energy, momentum, charts of the last 600 frames",
        ("Nine balls on a table with cushions, gravity and friction, seen through an orbiting camera: shoot the "
         "white ball along the view."),
        "a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh",
    };
    for (const char *text : texts) {
        size_t longest = 0;
        for (const std::string &w : words(text))
            longest = std::max(longest, w.size());
        for (int width = static_cast<int>(longest); width <= 80; ++width) {
            SCOPED_TRACE(testing::Message() << "'" << text << "' in " << width);
            std::vector<std::string> lines = text_wrap::lines(text, width);
            std::vector<std::string> found;
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_LE(static_cast<int>(lines[i].size()), width) << lines[i];
                EXPECT_FALSE(lines[i].empty());
                if (i + 1 < lines.size()) {
                    EXPECT_GT(lines[i].size() + 1 + words(lines[i + 1]).front().size(), static_cast<size_t>(width))
                        << "'" << lines[i + 1] << "' could have started on '" << lines[i] << "'";
                }
                for (const std::string &w : words(lines[i]))
                    found.push_back(w);
            }
            EXPECT_EQ(found, words(text));
        }
    }
}

TEST(TextWrap, KeyAndExplanationSideBySide)
{
    static const struct {
        const char *key;
        int key_width;
        const char *text;
        int text_width;
        std::vector<text_wrap::cells> want;
    } cases[] = {
        {"Esc", 5, "ends it", 10, {{"Esc", "ends it"}}},
        {"Esc", 5, "ends the program now", 10, {{"Esc", "ends the"}, {"", "program"}, {"", "now"}}},
        {"Ctrl+F11, Ctrl+F12", 9, "slower", 10, {{"Ctrl+F11,", "slower"}, {"Ctrl+F12", ""}}},
        {"F1", 4, "", 10, {{"F1", ""}}},
        {"", 4, "", 10, {{"", ""}}},
    };
    for (const auto &c : cases) {
        std::vector<text_wrap::cells> got = text_wrap::beside(c.key, c.key_width, c.text, c.text_width);
        ASSERT_EQ(got.size(), c.want.size()) << c.key << " | " << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, c.want[i].key) << c.key << " | " << c.text << ", line " << i;
            EXPECT_EQ(got[i].text, c.want[i].text) << c.key << " | " << c.text << ", line " << i;
        }
    }
}

TEST(TextWrap, KeyColumnLeavesTheExplanationsAThird)
{
    static const struct {
        int widest, columns, want;
    } cases[] = {
        {18, 77, 18}, {49, 77, 49}, {50, 77, 49}, // 77 * 2 / 3 - 2
        {1, 10, 1},   {9, 10, 4},   {0, 10, 0},   // no keys, no column
        {5, 3, 1},                                // never below one character
    };
    for (const auto &c : cases)
        EXPECT_EQ(text_wrap::key_column(c.widest, c.columns), c.want) << c.widest << " in " << c.columns;
}

TEST(TextWrap, TerminalParagraphsAndTables)
{
    static const struct {
        const char *why, *text;
        int width;
        const char *want;
    } cases[] = {
        {"a paragraph wrapped, an empty line kept",
         "Usage: duo2d [OPTION]\nTwo balls meet once in a perfectly elastic impact.\n\nend\n", 24,
         "Usage: duo2d [OPTION]\nTwo balls meet once in a\nperfectly elastic\nimpact.\n\nend\n"},
        {"a table: keys indented, explanations wrapped under themselves",
         "Keys:\nEsc\tends it\nEnter\tscatters the balls anew\n", 24,
         "Keys:\n  Esc    ends it\n  Enter  scatters the\n         balls anew\n"},
        {"each run of keys has its own column", "Keys:\na\tone\n\nWindow:\nCtrl+F5\ttwo\n", 40,
         "Keys:\n  a  one\n\nWindow:\n  Ctrl+F5  two\n"},
        {"a key with no effect ends without spaces, a last line gets its newline", "F1\t\nx\ty", 40, "  F1\n  x   y\n"},
        {"a key wider than two thirds wraps in its column", "Alt+Enter, F11, Ctrl+F\ttoggle\n", 20,
         "  Alt+Enter,  toggle\n  F11,\n  Ctrl+F\n"},
        {"nothing", "", 40, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text_wrap::for_terminal(c.text, c.width), c.want) << c.why;
}

} // namespace
