// SPDX-License-Identifier: MIT
#include "device/common/arguments.h"

#include "device/common/message.h"

namespace arguments {

bool split_option(std::string_view word, std::string_view *option, std::string_view *value)
{
    // "--=x" names no option: it stays one word, an unknown option
    size_t equals = word.find('=');
    // The first '=' splits the word, so "--a=b=c" gives "--a" and "b=c". On false the outputs are
    // left untouched.
    if (word.compare(0, 2, "--") != 0 || equals == std::string_view::npos || equals < 3)
        return false;
    *value = word.substr(equals + 1);
    *option = word.substr(0, equals);
    return true;
}

bool split_option(const std::string &word, std::string *option, std::string *value)
{
    std::string_view o, v;
    if (!split_option(std::string_view(word), &o, &v))
        return false;
    std::string name(o); // word may be *option itself
    *value = v;
    *option = std::move(name);
    return true;
}

std::string where(const argument &a)
{
    return a.file ? message::escaped(*a.file) + ":" + std::to_string(a.line) + ": " : std::string();
}

// Files are compared by pointer, not by name, so arguments of one file must share the same held
// string.
bool same_line(const argument &a, const argument &b) { return a.file == b.file && a.line == b.line; }

bool program_in_place(const argument &a, std::string *error)
{
    if (!a.file || a.first)
        return true;
    *error = where(a) + message::quoted(a.text) + " is not the file's first argument: a session file names its "
                                                   "program first, or not at all";
    return false;
}

bool has_value(const std::vector<argument> &args, size_t option)
{
    size_t i = option + 1;
    // An attached value counts even if it starts with "--"; "--polls=" leaves an empty one, which
    // is a value missing.
    if (i < args.size() && args[i].attached)
        return !args[i].text.empty();
    // A separate word must not be empty or start with "--", but one dash is allowed: "-5" is a
    // value.
    return i < args.size() && same_line(args[i], args[option]) && !args[i].text.empty() &&
           args[i].text.compare(0, 2, "--") != 0;
}

bool no_value(const std::vector<argument> &args, size_t option, std::string *error)
{
    size_t i = option + 1;
    // A separate word after the option is no error here, since only an attached one was written as
    // its value.
    if (i == args.size() || !args[i].attached)
        return true;
    // Joined again with '=', the two parts show the word as it was written.
    const std::string option_text(args[option].text);
    *error = where(args[option]) + option_text + " takes no value: " +
             message::quoted(option_text + "=" + std::string(args[i].text));
    return false;
}

} // namespace arguments
