// SPDX-License-Identifier: MIT
#include "device/common/message.h"

namespace message {

std::string escaped(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char c : text) {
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

} // namespace message
