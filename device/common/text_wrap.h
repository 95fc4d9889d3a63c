// SPDX-License-Identifier: MIT
// Text cut into lines at its spaces: the one wrapping of the programs' texts, for the
// --help a terminal shows and for the window's list of keys. Widths count bytes, since
// the texts are ASCII.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text_wrap {

constexpr int gap = 2; // spaces between a table's keys and their explanations

// text in lines of at most width characters (at least 1), cut at spaces, each line taking
// every next word that fits; a word longer than a whole line is cut into pieces of width.
// Runs of spaces count as one; an empty text is one empty line.
std::vector<std::string> lines(std::string_view text, int width);

// One line of a two-column table: its part of a key and its part of the explanation.
struct cells {
    std::string key, text;
};

// A key and its explanation side by side, each wrapped in its own column: as many lines
// as the longer of the two needs, the shorter one's cells empty below it.
std::vector<cells> beside(std::string_view key, int key_width, std::string_view text, int text_width);

// The key column of a table columns wide whose widest key is widest: that wide, but never
// more than leaves the explanations a third of the table.
int key_column(int widest, int columns);

// text as a terminal of width columns shows it: each line of text a paragraph, wrapped;
// each run of "KEY<tab>EXPLANATION" lines a table indented by two spaces, its keys in a
// column as wide as the run's widest, its explanations wrapped beside them. Every line of
// the result ends with a newline and none with a space.
std::string for_terminal(std::string_view text, int width);

} // namespace text_wrap
