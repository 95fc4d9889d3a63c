// Arguments quoted in messages: whatever was typed, the message stays one line; an unknown
// option's message names the options nearest to it.
#include <gtest/gtest.h>

#include <string>

#include "device/common/message.h"
#include "tests/allocation_counter.h"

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

TEST(MessageNearest, NamesTheOptionsATypingSlipAway)
{
    static const struct {
        const char *typed, *hint;
    } cases[] = {
        {"--pols", "; did you mean --polls?"},              // a letter left out
        {"--polsl", "; did you mean --polls?"},             // two letters swapped
        {"--gfi", "; did you mean --gif?"},
        {"--tracee", "; did you mean --trace?"},            // a letter added
        {"--tarce", "; did you mean --trace?"},
        {"--POLLS", "; did you mean --polls?"},             // case aside
        {"-polls", "; did you mean --polls?"},              // one dash
        {"--nomouse", "; did you mean --no-mouse?"},
        {"--no-grafics", "; did you mean --no-graphics?"},  // two slips in eleven letters
        {"--no", "; did you mean --no-mouse or --no-graphics?"}, // the start of two
        {"--ver", "; did you mean --version?"},
        {"--pgn", "; did you mean --png?"},
        {"--pn", "; did you mean --png?"},
        {"--lag", "; did you mean --lab?"},
        {"--p", ""},                                        // one letter begins too many
        {"--bogus", ""},
        {"--frob", ""},
        {"--polka", ""},                                    // two slips in five letters
        {"--", ""},
        {"-x", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(message::did_you_mean(c.typed, {"--key", "--mouse", "--no-mouse", "--no-graphics", "--polls",
                                                  "--trace", "--png", "--gif", "--lab", "--version"}),
                  c.hint)
            << c.typed;
}

// A word as long as a session file may be is far from every name, found so without a table
// of its length by theirs.
TEST(MessageNearest, ALongWordIsNearNothingAndCheap)
{
    const std::string typed = "--" + std::string(size_t{8} << 20, 'p');
    allocation_counter::reset_most_held();
    const long long before = allocation_counter::held();
    EXPECT_EQ(message::did_you_mean(typed, {"--polls", "--png", "--p"}), "");
    EXPECT_LT(allocation_counter::most_held() - before, 1 << 20) << "bytes at the most";
}

} // namespace
