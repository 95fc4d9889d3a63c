// SPDX-License-Identifier: MIT
#include "device/common/session_file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>

#include "core/version.h"
#include "device/common/message.h"

namespace session_file {

using arguments::argument;
using arguments::where;

namespace {

// A whole decimal number in [low, high], read by its value: any number of leading zeros,
// a sign only where negatives are allowed.
bool whole_number(std::string_view text, long long low, long long high, long long *out)
{
    // A minus sign counts only where low is below zero. Elsewhere it meets the digit test and is
    // refused, so even "-0" is no poll number.
    const bool negative = low < 0 && !text.empty() && text[0] == '-';
    const size_t start = negative ? 1 : 0;
    // Empty text and a lone "-" hold no digits and are refused here, since the loop below would
    // let them pass as 0.
    if (text.size() == start)
        return false;
    // Past the limit the digits still count as digits, but the value stays past it.
    const unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(low)
                                              : static_cast<unsigned long long>(std::max(high, 0LL));
    unsigned long long value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // Growth stops at the first value past the limit, so a long run of digits cannot wrap
        // round into range. With a limit of 255, "25599" goes 2, 25, 255, 2559 and stays at 2559,
        // while its last digit is still checked.
        if (value <= limit)
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (value > limit)
        return false;
    // For low -32768 the limit is 32768, so "-32768" is read as 32768 and negated here.
    const long long n = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    // The limit guards only the side the sign points to. A "0" where low is 1 gets this far and is
    // refused here.
    if (n < low || n > high)
        return false;
    *out = n;
    return true;
}

// Setting bit 0x20 turns a capital letter into its small one, so name must be given in small
// letters: "ESC" matches "esc".
bool same_letters(std::string_view text, const char *name)
{
    size_t i = 0;
    for (; i < text.size() && name[i]; ++i)
        if ((text[i] | 0x20) != name[i])
            return false;
    // Both must end together: "escap" runs past "esc" and falls short of "escape", so it matches
    // neither.
    return i == text.size() && !name[i];
}

bool key_code(std::string_view text, uint8_t *out)
{
    static const struct {
        const char *name;
        uint8_t code;
    } named[] = {{"esc", 27},   {"escape", 27}, {"enter", 13},    {"return", 13},
                 {"space", 32}, {"tab", 9},     {"backspace", 8}};
    for (const auto &n : named)
        if (same_letters(text, n.name)) {
            *out = n.code;
            return true;
        }
    // A letter stands for its own character code and keeps its case: "a" is 97 and "A" is 65.
    if (text.size() == 1 && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'))) {
        *out = static_cast<uint8_t>(text[0]);
        return true;
    }
    // A lone digit is a code, not a character: "1" gives 1, not 49.
    long long code = 0;
    if (!whole_number(text, 0, 255, &code))
        return false;
    *out = static_cast<uint8_t>(code);
    return true;
}

// Splits "a:b:c" at its colons.
std::vector<std::string> fields(std::string_view text)
{
    // There is one field more than there are colons, so empty text gives one empty field and "5:"
    // gives "5" and an empty one, which the readers of the fields then refuse.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ':')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

template <class event> void in_arrival_order(std::vector<event> *events)
{
    // The sort must be stable: events of the same poll compare equal and have to keep the order
    // they were written in.
    std::stable_sort(events->begin(), events->end(), [](const event &a, const event &b) { return a.poll < b.poll; });
}

} // namespace

bool parse_key(std::string_view value, key_event *out, std::string *error)
{
    std::vector<std::string> f = fields(value);
    long long poll = 0;
    // The count is tested first, so f[0] and f[1] are looked at only when both exist.
    if (f.size() != 2 || !whole_number(f[0], 1, poll_max, &poll)) {
        *error =
            "bad --key " + message::quoted(value) + ": expected P:CODE with P from 1 to " + std::to_string(poll_max);
        return false;
    }
    uint8_t code = 0;
    if (!key_code(f[1], &code)) {
        *error = "bad --key " + message::quoted(value) +
                 ": CODE is a number 0 to 255, esc, escape, enter, return, space, tab, backspace or a letter";
        return false;
    }
    *out = {static_cast<int64_t>(poll), code};
    return true;
}

bool parse_mouse(std::string_view value, mouse_event *out, std::string *error)
{
    std::vector<std::string> f = fields(value);
    long long poll = 0, dx = 0, dy = 0;
    if (f.size() != 3 || !whole_number(f[0], 1, poll_max, &poll) || !whole_number(f[1], -32768, 32767, &dx) ||
        !whole_number(f[2], -32768, 32767, &dy)) {
        *error = "bad --mouse " + message::quoted(value) +
                 ": expected P:DX:DY with P from 1 to " + std::to_string(poll_max) + " and DX, DY in -32768..32767";
        return false;
    }
    *out = {static_cast<int64_t>(poll), static_cast<int>(dx), static_cast<int>(dy)};
    return true;
}

// On success *out is set and *error is left alone; on failure it is the other way round.
bool parse_number(std::string_view option, std::string_view value, long long low, long long high, long long *out,
                  std::string *error)
{
    if (whole_number(value, low, high, out))
        return true;
    *error = "bad " + std::string(option) + " " + message::quoted(value) + ": expected a whole number from " +
             std::to_string(low) + " to " + std::to_string(high);
    return false;
}

// On false, *out may hold the part of the run read before the argument at fault, so callers must
// not use it.
bool read_run(const std::vector<argument> &args, const std::string &program, log *out, std::string *error)
{
    *out = log{};
    out->program = program;
    out->polls = default_polls;
    const argument *named = nullptr;
    size_t keys = 0, motion = 0;
    for (const argument &a : args) {
        // This first pass only counts, so that the lists of a long session take their room once.
        keys += a.text == "--key";
        motion += a.text == "--mouse";
    }
    out->keys.reserve(keys);
    out->motion.reserve(motion);
    for (size_t i = 0; i < args.size(); ++i) {
        const argument &a = args[i];
        // Anything without a leading dash is taken for a program's name, as are an empty text and
        // a lone "-".
        if (a.text.size() < 2 || a.text[0] != '-') {
            if (!arguments::program_in_place(a, error))
                return false;
            // A second name is refused even when it repeats the first.
            if (named) {
                *error = where(a) + "one program only: " + message::quoted(named->text) + " and " +
                         message::quoted(a.text);
                return false;
            }
            if (a.text != program) {
                *error = where(a) + "a session of " + message::quoted(a.text) + ": " + program +
                         " plays only its own";
                return false;
            }
            named = &a;
            continue;
        }
        if (a.text == "--no-mouse") {
            if (!arguments::no_value(args, i, error))
                return false;
            out->no_mouse = true;
            continue;
        }
        const bool key = a.text == "--key", mouse = a.text == "--mouse", time = a.text == "--time",
                   polls = a.text == "--polls";
        if (!key && !mouse && !time && !polls) {
            *error = where(a) + message::quoted(a.text) +
                     " is not for a window: a session holds --time, --key, --mouse, --polls and --no-mouse";
            return false;
        }
        if (!arguments::has_value(args, i)) {
            *error = where(a) + std::string(a.text) +
                     (key ? " needs P:CODE" : mouse ? " needs P:DX:DY" : " needs a number");
            return false;
        }
        // Stepping i here keeps the value from being read as an option on the next round. A
        // repeated --time or --polls replaces the earlier one, while --key and --mouse add up.
        const std::string_view value = args[++i].text;
        bool good = true;
        if (key) {
            key_event k{};
            if ((good = parse_key(value, &k, error)))
                out->keys.push_back(k);
        } else if (mouse) {
            mouse_event m{};
            if ((good = parse_mouse(value, &m, error)))
                out->motion.push_back(m);
        } else {
            long long n = 0;
            // The upper bounds make the casts below exact: 4294967295 is the most a uint32_t
            // holds. Zero polls is allowed, though an event's poll starts at 1.
            good = parse_number(a.text, value, 0, time ? 4294967295LL : poll_max, &n, error);
            if (good && time)
                out->time = static_cast<uint32_t>(n);
            else if (good)
                out->polls = static_cast<int64_t>(n);
        }
        // The parsers know nothing of files, so the place is put before their message here, taken
        // from the option rather than its value.
        if (!good) {
            *error = where(a) + *error;
            return false;
        }
    }
    // A file may list its events in any order, but in_poll_order merges the two lists by comparing
    // their heads and needs both sorted.
    in_arrival_order(&out->keys);
    in_arrival_order(&out->motion);
    return true;
}

bool write(std::FILE *out, const log &run)
{
    // The version line begins with #, so the reader of session files skips it.
    std::fprintf(out, "# ballsim %s session\n%s\n--time %" PRIu32 "\n", BALLSIM_VERSION, run.program.c_str(), run.time);
    if (run.no_mouse)
        std::fputs("--no-mouse\n", out);
    // Codes go out as numbers, never as names: escape at poll 5 becomes "--key 5:27", which
    // parse_key reads back to the same event.
    in_poll_order(
        run, [out](const key_event &k) { std::fprintf(out, "--key %" PRId64 ":%d\n", k.poll, k.code); },
        [out](const mouse_event &m) { std::fprintf(out, "--mouse %" PRId64 ":%d:%d\n", m.poll, m.dx, m.dy); });
    std::fprintf(out, "--polls %" PRId64 "\n", run.polls);
    // The stream's error mark stays set once a write fails, so one test at the end covers the
    // calls above. Bytes still in the buffer can fail later, which the caller learns from closing
    // the stream.
    return !std::ferror(out);
}

// Runs write() on a stream in memory, so both forms hold the same text. *out is changed only on
// success.
bool write_text(const log &run, std::string *out)
{
    char *bytes = nullptr;
    size_t length = 0;
    std::FILE *text = open_memstream(&bytes, &length);
    if (!text)
        return false;
    bool ok = write(text, run);
    // The stream is closed even after a failed write, and before bytes and length are used,
    // because open_memstream settles them only on a flush or close.
    ok = std::fclose(text) == 0 && ok;
    if (ok)
        out->assign(bytes, length);
    // The buffer belongs to the caller of open_memstream and outlives the stream, so it is freed
    // on success and failure alike.
    std::free(bytes);
    return ok;
}

} // namespace session_file
