// SPDX-License-Identifier: MIT
// Arguments as messages show them: quoted, and always on one line.
#pragma once

#include <string>
#include <string_view>

namespace message {

// text with control characters and backslashes escaped (\n, \t, \r, \\, \xHH), so that
// whatever a user typed, the message that names it stays one line
std::string escaped(std::string_view text);
// 'text', escaped
std::string quoted(std::string_view text);

} // namespace message
