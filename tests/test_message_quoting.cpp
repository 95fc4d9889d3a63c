// Arguments quoted in messages: whatever was typed, the message stays one line.
#include <gtest/gtest.h>

#include <string>

#include "device/common/message.h"

namespace {

TEST(MessageQuoting, ControlCharactersAreEscaped)
{
    static const struct {
        std::string text;
        const char *quoted;
    } cases[] = {
        {"duo2d", "'duo2d'"},
        {"1:\n5", "'1:\\n5'"},
        {"a\tb\rc", "'a\\tb\\rc'"},
        {std::string("nul\0byte", 8), "'nul\\x00byte'"},
        {"\x1b[31mred\x7f", "'\\x1b[31mred\\x7f'"},
        {"back\\slash", "'back\\\\slash'"}, // so that an escape is never ambiguous
        {"caf\xc3\xa9 it's", "'caf\xc3\xa9 it's'"},
        {"", "''"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(message::quoted(c.text), c.quoted);
}

} // namespace
