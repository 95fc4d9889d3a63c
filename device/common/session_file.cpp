// SPDX-License-Identifier: MIT
#include "device/common/session_file.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/version.h"
#include "device/common/message.h"

namespace session_file {

using arguments::argument;
using arguments::where;

namespace {

enum class read_result { read, unreadable, too_large };

// The whole file, up to max_bytes: a regular file past it is refused by its size, unread;
// anything else is read up to max_bytes + 1 bytes, so that a device or a pipe without end
// is refused too. Unreadable with errno set.
read_result read_bounded(const std::string &path, std::string *text)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return read_result::unreadable;
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return read_result::unreadable;
    }
    const bool regular = known && S_ISREG(st.st_mode);
    if (regular && static_cast<uintmax_t>(st.st_size) > max_bytes) {
        close(fd);
        return read_result::too_large;
    }
    // A regular file comes in one read of its size and a byte more, which finds its end;
    // anything else in blocks that double.
    size_t size = 0;
    text->resize(regular ? static_cast<size_t>(st.st_size) + 1 : size_t{1} << 16);
    for (;;) {
        if (size == text->size()) {
            if (size > max_bytes)
                break;
            text->resize(std::min(size * 2, max_bytes + 1));
        }
        ssize_t n = read(fd, text->data() + size, text->size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int code = errno;
            close(fd);
            errno = code;
            return read_result::unreadable;
        }
        if (n == 0)
            break;
        size += static_cast<size_t>(n);
    }
    close(fd);
    if (size > max_bytes)
        return read_result::too_large;
    text->resize(size);
    text->shrink_to_fit();
    return read_result::read;
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Calls on_word(word, line) for each word of a session file's text, lines counted from 1,
// until one is false.
template <class F> bool each_word(std::string_view text, F on_word)
{
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark) // as some editors begin UTF-8
        text.remove_prefix(byte_order_mark.size());
    int line = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find('\n', at), text.size());
        std::string_view content = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (!content.empty() && content.back() == '\r') // a line ended as DOS ends them
            content.remove_suffix(1);
        size_t first = content.find_first_not_of(' ');
        if (first == std::string_view::npos || content[first] == '#')
            continue;
        for (size_t start = first; start < content.size();) {
            size_t space = std::min(content.find(' ', start), content.size());
            std::string_view word = content.substr(start, space - start);
            start = space + 1;
            if (!word.empty() && !on_word(word, line))
                return false;
        }
    }
    return true;
}

// The arguments a word stands for: two for an "--option=value".
size_t arguments_in(std::string_view word)
{
    std::string_view option, value;
    return arguments::split_option(word, &option, &value) ? 2 : 1;
}

// The arguments of a session file's text, counted before they are listed, so that the
// list of a file of millions takes its room once.
size_t arguments_in_text(std::string_view text)
{
    size_t count = 0;
    each_word(text, [&count](std::string_view word, int) {
        count += arguments_in(word);
        return true;
    });
    return count;
}

// One word, or the two of an "--option=value".
void push_word(argument word, std::vector<argument> *out)
{
    std::string_view option, value;
    if (!arguments::split_option(word.text, &option, &value)) {
        out->push_back(word);
        return;
    }
    argument attached = word;
    attached.text = value;
    attached.first = false;
    attached.attached = true;
    word.text = option;
    out->push_back(word);
    out->push_back(attached);
}

// The arguments of text, appended to out, which holds text and name already.
bool split_held(std::string_view text, const std::string &name, arguments::list *out, std::string *error)
{
    std::vector<argument> &items = out->items;
    const size_t before = items.size();
    const bool good = each_word(text, [&](std::string_view word_text, int line) {
        argument word{word_text, &name, line};
        if (word_text[0] == '@') {
            *error = where(word) + message::quoted(word_text) + ": a session file cannot read another";
            return false;
        }
        word.first = items.size() == before;
        push_word(word, &items);
        return true;
    });
    if (good && items.size() == before) {
        *error = "session file " + message::quoted(name) + " holds no arguments, only empty lines and comments";
        return false;
    }
    return good;
}

} // namespace

std::string too_large(std::string_view name)
{
    return "session file " + message::quoted(name) + " is over " + std::to_string(max_bytes >> 20) +
           " MiB, the most a session file may hold";
}

bool split(std::string text, std::string_view name, arguments::list *out, std::string *error)
{
    if (text.size() > max_bytes) {
        *error = too_large(name);
        return false;
    }
    const std::string &held = out->hold(std::move(text));
    out->items.reserve(out->items.size() + arguments_in_text(held));
    return split_held(held, out->hold(std::string(name)), out, error);
}

namespace {

// A whole decimal number in [low, high], read by its value: any number of leading zeros,
// a sign only where negatives are allowed.
bool whole_number(std::string_view text, long long low, long long high, long long *out)
{
    const bool negative = low < 0 && !text.empty() && text[0] == '-';
    const size_t start = negative ? 1 : 0;
    if (text.size() == start)
        return false;
    // Past the limit the digits still count as digits, but the value stays past it.
    const unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(low)
                                              : static_cast<unsigned long long>(std::max(high, 0LL));
    unsigned long long value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        if (value <= limit)
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (value > limit)
        return false;
    const long long n = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    if (n < low || n > high)
        return false;
    *out = n;
    return true;
}

bool same_letters(std::string_view text, const char *name)
{
    size_t i = 0;
    for (; i < text.size() && name[i]; ++i)
        if ((text[i] | 0x20) != name[i])
            return false;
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
    if (text.size() == 1 && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'))) {
        *out = static_cast<uint8_t>(text[0]);
        return true;
    }
    long long code = 0;
    if (!whole_number(text, 0, 255, &code))
        return false;
    *out = static_cast<uint8_t>(code);
    return true;
}

// Splits "a:b:c" at its colons.
std::vector<std::string> fields(std::string_view text)
{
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
    std::stable_sort(events->begin(), events->end(), [](const event &a, const event &b) { return a.poll < b.poll; });
}

} // namespace

bool parse_key(std::string_view value, key_event *out, std::string *error)
{
    std::vector<std::string> f = fields(value);
    long long poll = 0;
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

bool parse_number(std::string_view option, std::string_view value, long long low, long long high, long long *out,
                  std::string *error)
{
    if (whole_number(value, low, high, out))
        return true;
    *error = "bad " + std::string(option) + " " + message::quoted(value) + ": expected a whole number from " +
             std::to_string(low) + " to " + std::to_string(high);
    return false;
}

bool read_run(const std::vector<argument> &args, const std::string &program, log *out, std::string *error)
{
    *out = log{};
    out->program = program;
    out->polls = default_polls;
    const argument *named = nullptr;
    size_t keys = 0, motion = 0;
    for (const argument &a : args) {
        keys += a.text == "--key";
        motion += a.text == "--mouse";
    }
    out->keys.reserve(keys);
    out->motion.reserve(motion);
    for (size_t i = 0; i < args.size(); ++i) {
        const argument &a = args[i];
        if (a.text.size() < 2 || a.text[0] != '-') {
            if (!arguments::program_in_place(a, error))
                return false;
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
            good = parse_number(a.text, value, 0, time ? 4294967295LL : poll_max, &n, error);
            if (good && time)
                out->time = static_cast<uint32_t>(n);
            else if (good)
                out->polls = static_cast<int64_t>(n);
        }
        if (!good) {
            *error = where(a) + *error;
            return false;
        }
    }
    in_arrival_order(&out->keys);
    in_arrival_order(&out->motion);
    return true;
}

bool expand(int argc, const char *const *argv, arguments::list *out, std::string *error)
{
    // The files first, each read whole and its arguments counted, so that the list takes
    // its room once; then the arguments in the order written.
    struct file_read {
        const std::string *text, *name;
    };
    std::vector<file_read> files;
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '@') {
            count += arguments_in(argv[i]);
            continue;
        }
        const std::string &name = out->hold(argv[i] + 1);
        std::string text;
        switch (read_bounded(name, &text)) {
        case read_result::unreadable:
            *error = "cannot read session file " + message::quoted(name) + ": " + std::strerror(errno);
            return false;
        case read_result::too_large:
            *error = too_large(name);
            return false;
        case read_result::read:
            break;
        }
        files.push_back({&out->hold(std::move(text)), &name});
        count += arguments_in_text(*files.back().text);
    }
    out->items.reserve(out->items.size() + count);
    auto file = files.begin();
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '@')
            push_word({out->hold(argv[i])}, &out->items);
        else if (!split_held(*file->text, *file->name, out, error))
            return false;
        else
            ++file;
    }
    return true;
}

bool write(std::FILE *out, const log &run)
{
    std::fprintf(out, "# ballsim %s session\n%s\n--time %" PRIu32 "\n", BALLSIM_VERSION, run.program.c_str(), run.time);
    if (run.no_mouse)
        std::fputs("--no-mouse\n", out);
    in_poll_order(
        run, [out](const key_event &k) { std::fprintf(out, "--key %" PRId64 ":%d\n", k.poll, k.code); },
        [out](const mouse_event &m) { std::fprintf(out, "--mouse %" PRId64 ":%d:%d\n", m.poll, m.dx, m.dy); });
    std::fprintf(out, "--polls %" PRId64 "\n", run.polls);
    return !std::ferror(out);
}

bool write_text(const log &run, std::string *out)
{
    char *bytes = nullptr;
    size_t length = 0;
    std::FILE *text = open_memstream(&bytes, &length);
    if (!text)
        return false;
    bool ok = write(text, run);
    ok = std::fclose(text) == 0 && ok;
    if (ok)
        out->assign(bytes, length);
    std::free(bytes);
    return ok;
}

} // namespace session_file
