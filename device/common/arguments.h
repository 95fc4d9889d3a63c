// SPDX-License-Identifier: MIT
// A command line's arguments: "--option=value" split in two, where each argument was written,
// and whether an option has the value it takes.
#pragma once

#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

namespace arguments {

// One argument and where it was written, so that a message about it can say. Its text and
// its file's name are held by the list it belongs to: a session file of millions of lines
// costs a few words a line, and its name is kept once.
struct argument {
    std::string_view text;
    const std::string *file = nullptr; // the session file it was read from; none for the command line
    int line = 0;
    bool first = false; // the first argument of its session file
    bool attached = false; // the value of the option before it, written "--option=value"
};

// Arguments with the texts they view: the command line's words and the session files'
// texts and names, each held once and never moved, so the list is not copied.
struct list {
    std::vector<argument> items;
    std::forward_list<std::string> held;

    list() = default;
    list(const list &) = delete;
    list &operator=(const list &) = delete;
    // text, held for as long as the list is
    const std::string &hold(std::string text) { return held.emplace_front(std::move(text)); }
};

// "--option=value" as the option and its value, as GNU programs take it; false for any
// other word. The value may be empty ("--polls="), which is then a value missing.
bool split_option(std::string_view word, std::string_view *option, std::string_view *value);
// The same for a word of one's own: option may be word itself.
bool split_option(const std::string &word, std::string *option, std::string *value);

// "FILE:LINE: " for an argument read from a file, "" for one from the command line.
std::string where(const argument &a);
// true when both were written on one line of one file, or both on the command line
bool same_line(const argument &a, const argument &b);

// A word that is no option and no option's value names the program. In a session file only
// the first argument may: false with a one-line *error for a word anywhere else there.
bool program_in_place(const argument &a, std::string *error);

// A value is the next word of the same line, and never an option itself, or the one
// written after '=', which may be anything but empty.
bool has_value(const std::vector<argument> &args, size_t option);
// An option that takes no value and was written with one ("--no-mouse=1"): false with
// a one-line *error that says so.
bool no_value(const std::vector<argument> &args, size_t option, std::string *error);

} // namespace arguments
