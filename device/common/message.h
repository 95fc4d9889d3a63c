// SPDX-License-Identifier: MIT
// Arguments as messages show them: quoted, and always on one line.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace message {

// text with control characters and backslashes escaped (\n, \t, \r, \\, \xHH), so that
// whatever a user typed, the message that names it stays one line
std::string escaped(std::string_view text);
// 'text', escaped
std::string quoted(std::string_view text);

// What an unknown option's message ends with: "; did you mean --polls?", naming the known
// options nearest to typed ("--png or --polls" where two are as near), or "" where none is
// near. Near is a letter or two typed wrong, left out, added or swapped, a third of the
// letters at most, in any case; or the beginning of a longer name, two letters or more.
// The same for any other names, a program's among them ("; did you mean swarm2d?").
std::string did_you_mean(std::string_view typed, std::span<const std::string_view> known);
std::string did_you_mean(std::string_view typed, std::initializer_list<std::string_view> known);

} // namespace message
